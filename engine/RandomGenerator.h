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
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
  }

 private:
  constexpr void Step() { state_ = state_ * 6364136223846793005ULL + increment_; }

  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 1;
};
