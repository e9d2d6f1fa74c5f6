// SPDX-License-Identifier: MIT
// Suit and rank of any card byte by table lookup, for the computer players' inner loops, which
// ask them thousands of times per hand. Answers exactly as CardSuit and CardRank do for every
// byte (a test holds them together), invalid bytes and the empty marker included.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Cards.h"

namespace card_lookup {

struct SuitRank {
  std::int8_t suit, rank;
};

constexpr std::array<SuitRank, 256> MakeTable() {
  std::array<SuitRank, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const int value = b < 128 ? b : b - 256;
    table[b] = value >= 0 && value < 52 ? SuitRank{static_cast<std::int8_t>(value / 13),
                                                   static_cast<std::int8_t>(value % 13)}
                                        : SuitRank{-1, -1};
  }
  return table;
}

inline constexpr std::array<SuitRank, 256> kTable = MakeTable();

}  // namespace card_lookup

inline int SuitOf(TCard card) { return card_lookup::kTable[static_cast<std::uint8_t>(card)].suit; }
inline int RankOf(TCard card) { return card_lookup::kTable[static_cast<std::uint8_t>(card)].rank; }
