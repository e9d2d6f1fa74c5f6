// SPDX-License-Identifier: MIT
// The thirteen slots of a hand in one vector register, where the machine has one (SSE2, on every
// x86-64), for the questions each card decision asks of every slot at once: which cards may be
// played, and which slot holds a card. Elsewhere the callers loop over the slots.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Cards.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define RUVEZO_HAND_VECTOR 1

namespace hand_vector {

// Slots 13..15 read as empty. Read and written in pieces of 8, 4 and 1 bytes, as a hand is
// copied: a 16-byte load of bytes just stored in smaller pieces would wait for them to retire.
inline __m128i Load(const THand& hand) {
  std::uint64_t low;
  std::uint32_t middle;
  std::memcpy(&low, hand.data(), 8);
  std::memcpy(&middle, hand.data() + 8, 4);
  const std::uint64_t high =
      middle | std::uint64_t{static_cast<std::uint8_t>(hand[12])} << 32 | 0xffffff0000000000u;
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

inline void Store(__m128i slots, THand& hand) {
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(slots));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(slots, slots)));
  const auto middle = static_cast<std::uint32_t>(high);
  std::memcpy(hand.data(), &low, 8);
  std::memcpy(hand.data() + 8, &middle, 4);
  hand[12] = static_cast<TCard>(high >> 32);
}

// One bit per slot 0..12 whose lane of the comparison is set.
inline unsigned SlotBits(__m128i lanes) {
  return static_cast<unsigned>(_mm_movemask_epi8(lanes)) & 0x1fffu;
}

// Slots whose byte lies in lo..hi (signed).
inline __m128i InRange(__m128i slots, int lo, int hi) {
  return _mm_and_si128(_mm_cmpgt_epi8(slots, _mm_set1_epi8(static_cast<char>(lo - 1))),
                       _mm_cmplt_epi8(slots, _mm_set1_epi8(static_cast<char>(hi + 1))));
}

// The first slot holding the card, 16 when none does.
inline int FirstSlotOf(__m128i slots, TCard card) {
  const unsigned bits = SlotBits(_mm_cmpeq_epi8(slots, _mm_set1_epi8(card)));
  return bits != 0 ? __builtin_ctz(bits) : 16;
}

}  // namespace hand_vector

#endif
