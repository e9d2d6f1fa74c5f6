// SPDX-License-Identifier: MIT
// The thirteen slots of a hand in one vector register, where the machine has one (SSE2, on every
// x86-64), for the questions each card decision asks of every slot at once: which cards may be
// played, and which slot holds a card. Elsewhere the callers loop over the slots.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/Cards.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define RUVEZO_HAND_VECTOR 1

namespace hand_vector {

// Slots 13..15 read as empty.
inline __m128i Load(const THand& hand) {
  alignas(16) TCard bytes[16];
  std::memcpy(bytes, hand.data(), 13);
  bytes[13] = bytes[14] = bytes[15] = kNoCard;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void Store(__m128i slots, THand& hand) {
  alignas(16) TCard bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), slots);
  std::memcpy(hand.data(), bytes, 13);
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
