// SPDX-License-Identifier: MIT
// Hand scoring of a partnership and the nil and contract questions asked during and after a hand.
// Reads the bids, the tricks taken and the rules in force; writes nothing. The game flow adds the
// points and bags to the totals and applies the sandbag penalty.
#pragma once

#include <cstdint>

#include "engine/Cards.h"
#include "engine/Tables.h"

std::int16_t BidScore(std::int16_t bid, std::int16_t tricks);
std::int16_t Overtricks(std::int16_t bid, std::int16_t tricks);
// a and b are the two partners' seats.
std::int16_t TeamHandScore(TSeat a, TSeat b);
std::int16_t TeamBags(TSeat a, TSeat b);
bool TeamHandScoreNegative(TSeat a, TSeat b);
bool TeamMadeNil(TSeat a, TSeat b);
bool TenForTwoMade(TSeat a, TSeat b);
bool TenForTwoShort(TSeat a, TSeat b);  // contract of exactly ten, fewer than ten tricks so far
// Bid nil or blind nil and no trick taken yet. Inline: every card decision asks these.
inline bool NilAlive(TSeat seat) {
  return seat >= 1 && seat <= 4 && gBids[seat] < 1 && gTricksTaken[seat] == 0;
}
inline bool OpponentNilAlive(TSeat seat) {
  if (seat == 1 || seat == 3) return NilAlive(2) || NilAlive(4);
  if (seat == 2 || seat == 4) return NilAlive(1) || NilAlive(3);
  return false;
}
