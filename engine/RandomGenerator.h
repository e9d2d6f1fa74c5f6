// SPDX-License-Identifier: MIT
// The program's random generator: PCG32 (a 64-bit linear congruential state, its output permuted
// by an xorshift and a rotation), giving for a seed and stream exactly the published reference
// sequence (a test holds it to a known one). The shuffle alone draws some 2,000 numbers a hand and
// the computer players hundreds more: one multiply-add and a few shifts a draw, 16 bytes of
// state, and a constexpr constructor so that the generator is constant initialised and can sit
// at namespace scope, read without a guard by inline callers.
#pragma once

#include <cstdint>

class TRandomGenerator {
 public:
  static constexpr std::uint64_t kDefaultStream = 0x14057b7ef767814fULL;  // an odd increment

  constexpr TRandomGenerator() { Seed(0); }

  // The reference seeding: the stream picks the increment, and two steps mix the seed in.
  constexpr void Seed(std::uint64_t seed, std::uint64_t stream) {
    state_ = 0;
    increment_ = (stream << 1) | 1u;
    Step();
    state_ += seed;
    Step();
  }
  constexpr void Seed(std::uint64_t seed) { Seed(seed, kDefaultStream >> 1); }

  // 0..2^32-1.
  constexpr std::uint32_t Next() {
    const std::uint64_t old = state_;
    Step();
    return Output(old);
  }

 private:
  friend class TRandomPairs;
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

  static constexpr std::uint32_t Output(std::uint64_t state) {
    const auto shifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
    const auto rotation = static_cast<std::uint32_t>(state >> 59);
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
  }
  constexpr void Step() { state_ = state_ * kMultiplier + increment_; }

  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 1;
};

// The same sequence as Next() on the generator it borrows, for a loop that draws thousands of
// numbers in a row: two states, each stepped two places at a time, so that each multiply-add
// waits for the one two draws back rather than the last. The generator is handed back, stepped
// past every number drawn, when the object goes.
class TRandomPairs {
 public:
  explicit constexpr TRandomPairs(TRandomGenerator& generator)
      : generator_(generator),
        multiplier2_(TRandomGenerator::kMultiplier * TRandomGenerator::kMultiplier),
        increment2_(TRandomGenerator::kMultiplier * generator.increment_ + generator.increment_),
        now_(generator.state_),
        next_(generator.state_ * TRandomGenerator::kMultiplier + generator.increment_) {}
  TRandomPairs(const TRandomPairs&) = delete;
  TRandomPairs& operator=(const TRandomPairs&) = delete;
  constexpr ~TRandomPairs() { generator_.state_ = now_; }

  constexpr std::uint32_t Next() {
    const std::uint64_t old = now_;
    now_ = next_;
    next_ = old * multiplier2_ + increment2_;
    return TRandomGenerator::Output(old);
  }

 private:
  TRandomGenerator& generator_;
  std::uint64_t multiplier2_, increment2_;
  std::uint64_t now_, next_;
};
