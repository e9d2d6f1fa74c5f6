// SPDX-License-Identifier: MIT
// Hand scoring.
#include "engine/Scoring.h"

#include "engine/Tables.h"

namespace {

bool IsPlayingSeat(TSeat seat) { return seat >= 1 && seat <= 4; }
// A seat outside 1..4 never indexes gBids; it answers kBidNone, just as Tricks answers 0.
TBid Bid(TSeat seat) { return IsPlayingSeat(seat) ? gBids[seat] : kBidNone; }
std::int16_t Tricks(TSeat seat) { return IsPlayingSeat(seat) ? gTricksTaken[seat] : 0; }
std::int16_t Sum(int a, int b) { return static_cast<std::int16_t>(a + b); }

}  // namespace

// The nil codes are handled first, so the arithmetic below sees only number bids. A bid of 4
// scores 42 with 6 tricks and -40 with 3; under tenForTwo a bid of 10 scores 202 with 12.
std::int16_t BidScore(std::int16_t bid, std::int16_t tricks) {
  if (bid == kBidBlindNil) return tricks == 0 ? 200 : -200;
  if (bid == kBidNil) return tricks == 0 ? 100 : -100;
  if (gGameRules.tenForTwo && bid >= 10) return tricks < bid ? -200 : Sum(200, tricks - bid);
  return tricks < bid ? static_cast<std::int16_t>(-10 * bid) : Sum(10 * bid, tricks - bid);
}

std::int16_t Overtricks(std::int16_t bid, std::int16_t tricks) {
  if (bid <= 0) return tricks;
  return tricks > bid ? static_cast<std::int16_t>(tricks - bid) : 0;
}

std::int16_t TeamHandScore(TSeat a, TSeat b) {
  const TBid bidA = Bid(a), bidB = Bid(b);
  if (bidA < 1 && bidB < 1) {
    // Two made nils earn a flat 200, not the sum of their scores; one failure loses it for both.
    if (BidScore(bidA, Tricks(a)) > 0 && BidScore(bidB, Tricks(b)) > 0) return 200;
    return gGameRules.penalizeDoubleNilFailures ? -200 : 0;
  }
  const std::int16_t both = Sum(Tricks(a), Tricks(b));
  // The bids are joined before scoring, so 4 and 6 count as a ten bid under tenForTwo.
  if (bidA > 0 && bidB > 0) return BidScore(Sum(bidA, bidB), both);
  // A failed nil's tricks still count toward the partner's contract.
  const TSeat nil = bidA < 1 ? a : b;
  const TBid other = bidA < 1 ? bidB : bidA;
  // With nil taking 1 trick and a partner's bid of 4 taking 4, this is -100 + 41 = -59.
  return Sum(BidScore(Bid(nil), Tricks(nil)), BidScore(other, both));
}

std::int16_t TeamBags(TSeat a, TSeat b) {
  const TBid bidA = Bid(a), bidB = Bid(b);
  const std::int16_t both = Sum(Tricks(a), Tricks(b));
  // With no number bid there is no contract to fill, so every trick is a bag.
  if (bidA < 1 && bidB < 1) return both;
  if (bidA < 1 || bidB < 1) return Overtricks(bidA < 1 ? bidB : bidA, both);
  return Overtricks(Sum(bidA, bidB), both);
}

bool TeamHandScoreNegative(TSeat a, TSeat b) { return TeamHandScore(a, b) < 0; }

// The number bidder must make the contract alone here: the nil bidder has to be at zero.
bool TeamMadeNil(TSeat a, TSeat b) {
  const TBid bidA = Bid(a), bidB = Bid(b);
  if (bidA < 1 && bidB < 1) return Tricks(a) == 0 && Tricks(b) == 0;
  if (bidA < 1) return Tricks(a) == 0 && Tricks(b) >= bidB;
  if (bidB < 1) return Tricks(b) == 0 && Tricks(a) >= bidA;
  return false;
}

// Does not read gGameRules.tenForTwo, so the answer is the same whether or not that rule is in
// force.
bool TenForTwoMade(TSeat a, TSeat b) {
  const TBid bidA = Bid(a), bidB = Bid(b);
  const int both = Tricks(a) + Tricks(b);
  if (bidA < 1 && bidB < 1) return false;
  if (bidA < 1 || bidB < 1) return (bidA < 1 ? bidB : bidA) >= 10 && both >= 10;
  return bidA + bidB >= 10 && both >= 10;
}

bool TenForTwoShort(TSeat a, TSeat b) {
  const TBid bidA = Bid(a), bidB = Bid(b);
  int contract;
  if (bidA < 1 && bidB < 1)
    contract = 0;
  else if (bidA < 1 || bidB < 1)
    contract = bidA < 1 ? bidB : bidA;
  else
    contract = bidA + bidB;
  // The zero contract of two nils can never match ten.
  return contract == 10 && Tricks(a) + Tricks(b) < 10;
}
