// SPDX-License-Identifier: MIT
// The program's random generator: the 32-bit Mersenne Twister, giving for every seed exactly the
// sequence of std::mt19937 (a test holds the two together). It exists because the computer
// players draw thousands of numbers a hand: 32-bit state words and a branch-free regeneration
// the compiler can vectorise, and a constexpr constructor so that the generator is constant
// initialised and can sit at namespace scope, read without a guard by inline callers.
#pragma once

#include <cstdint>

class TMersenneTwister {
 public:
  static constexpr std::uint32_t kDefaultSeed = 5489u;  // std::mt19937's default

  constexpr TMersenneTwister() { Seed(kDefaultSeed); }

  constexpr void Seed(std::uint32_t seed) {
    state_[0] = seed;
    for (std::uint32_t i = 1; i < kSize; ++i)
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    index_ = kSize;
  }

  std::uint32_t Next() {
    if (index_ >= kSize) Regenerate();
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  static constexpr std::uint32_t kSize = 624, kShift = 397;

  static constexpr std::uint32_t Twist(std::uint32_t upper, std::uint32_t lower,
                                       std::uint32_t far) {
    const std::uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
  }

  void Regenerate() {
    std::uint32_t i = 0;
    for (; i < kSize - kShift; ++i) state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift]);
    for (; i < kSize - 1; ++i)
      state_[i] = Twist(state_[i], state_[i + 1], state_[i + kShift - kSize]);
    state_[kSize - 1] = Twist(state_[kSize - 1], state_[0], state_[kShift - 1]);
    index_ = 0;
  }

  std::uint32_t state_[kSize] = {};
  std::uint32_t index_ = kSize;
};
