// SPDX-License-Identifier: MIT
// Card memory of the computer players.
#include "engine/CardMemory.h"

#include <iterator>

#include "engine/Bidding.h"
#include "engine/CardLookup.h"
#include "engine/Passing.h"
#include "engine/Rules.h"
#include "engine/Tables.h"

namespace {
// Keeps the computer players' shared record of the hand and runs their bids and passes on the
// global tables. A completed trick is folded into gCardMemory; a push saves that whole record on a
// fixed stack and a pop restores it. A bid gathers one seat's hand, levels and team scores for
// ComputerBid, while a pass chooses cards, takes them from the hand and records them. Updates
// build on what is already there, so a new hand needs a reset first.
constexpr int kStackSize = static_cast<int>(std::size(gCardMemoryStack));
bool IsPlayingSeat(TSeat seat) { return seat >= 1 && seat <= 4; }
}  // namespace

// Emptying the stack together with the record keeps a later pop from bringing back tricks of an
// earlier hand.
void ResetCardMemory() {
  gCardMemoryDepth = 0;
  gCardMemory = kResetCardMemory;
  for (int seat = 1; seat <= 4; ++seat) gPassedCards[seat] = kEmptyPass;
  ClearThoughtFlags();
}

void UpdateCardMemory(const TTrick& trick, TSeat leader, TSeat /*winner*/) {
  ClearThoughtFlags();
  std::uint64_t bits = 0;
  for (int seat = 1; seat <= 4; ++seat)
    if (SuitOf(trick[seat]) >= 0) bits |= std::uint64_t{1} << trick[seat];
  gCardMemory.playedCards |= bits;
  gCardMemory.recentCards[0] = gCardMemory.recentCards[1];
  gCardMemory.recentCards[1] = bits;
  ++gCardMemory.tricksRecorded;
  // Without a valid leader nobody's duty to follow suit can be judged, so the trick enters
  // playedCards but yields no voids, discards or suit counts.
  if (!IsPlayingSeat(leader)) return;
  const int led = SuitOf(trick[leader]);
  if (led < 0) return;
  // Seat order, not playing order: the run test depends on it.
  for (int seat = 1; seat <= 4; ++seat) {
    const TCard card = trick[seat];
    const int suit = SuitOf(card);
    if (suit < 0) continue;
    const int rank = RankOf(card);
    ++gCardMemory.playedCount[suit];
    // A card off the led suit proves the seat void in it. One from kRuvezo is a ruff, so it marks
    // the void but is not remembered as a discard.
    if (seat != leader && suit != led) {
      gCardMemory.isVoid[seat][led] = 1;
      if (suit != kRuvezo) {
        gCardMemory.lastDiscard[seat] = card;
        if (gBids[seat] < 1)
          gCardMemory.nilDiscardRank[seat][suit] = static_cast<std::uint8_t>(rank);
      }
    }
    // The run grows downward one rank at a time: from 11, a 10 then a 9 in seat order bring it to
    // 9, but a 9 then a 10 stop at 10.
    if (rank >= gCardMemory.topRunRank[suit] - 1)
      gCardMemory.topRunRank[suit] = static_cast<std::uint8_t>(rank);
  }
}

void PushCardMemory() {
  if (gCardMemoryDepth < 0 || gCardMemoryDepth >= kStackSize) return;
  gCardMemoryStack[gCardMemoryDepth++] = gCardMemory;
}

void PopCardMemory() {
  if (gCardMemoryDepth <= 0 || gCardMemoryDepth > kStackSize) return;
  gCardMemory = gCardMemoryStack[--gCardMemoryDepth];
}

void RecordPassedCards(TSeat seat, const TPass& pass) {
  if (IsPlayingSeat(seat)) gPassedCards[seat] = pass;
}

void ClearThoughtFlags() { gThoughtReady[2] = gThoughtReady[3] = gThoughtReady[4] = 0; }

void MarkThoughtReady(TSeat seat) {
  if (IsPlayingSeat(seat)) gThoughtReady[seat] = 1;
}

namespace {

TBid BidForSeat(TSeat seat, TSeat firstOpponent, TSeat secondOpponent) {
  const int team = TeamOf(seat);
  // TeamOf yields 0 or 1, so 1 - team indexes the other side.
  return ComputerBid(gHands[seat], gSeatLevels.skill[seat], gSeatLevels.style[seat],
                     gBids[PartnerOf(seat)], gBids[firstOpponent], gBids[secondOpponent],
                     gTeamScores[team], gTeamScores[1 - team]);
}

}  // namespace

TBid ComputerBidPlayer1() { return BidForSeat(1, 2, 4); }
TBid ComputerBidPlayer2() { return BidForSeat(2, 1, 3); }
TBid ComputerBidPlayer3() { return BidForSeat(3, 2, 4); }
TBid ComputerBidPlayer4() { return BidForSeat(4, 1, 3); }

TBid ComputerBidForSeat(TSeat seat) {
  switch (seat) {
    case 1:
      return ComputerBidPlayer1();
    case 2:
      return ComputerBidPlayer2();
    case 3:
      return ComputerBidPlayer3();
    case 4:
      return ComputerBidPlayer4();
    default:
      return kBidNone;
  }
}

namespace {

void PassForSeat(TSeat seat, TPass& out, std::int16_t count) {
  ClearPass(out);
  // The choice is made from the full hand, so the cards are removed only afterwards.
  ChooseCardsToPass(seat, gHands[seat], gSeatLevels.skill[seat], gBids[seat] > 0, out, count);
  RemovePassedCards(gHands[seat], out);
  RecordPassedCards(seat, out);
}

}  // namespace

void ComputerPassPlayer2(TPass& out, std::int16_t count) { PassForSeat(2, out, count); }
void ComputerPassPlayer3(TPass& out, std::int16_t count) { PassForSeat(3, out, count); }
void ComputerPassPlayer4(TPass& out, std::int16_t count) { PassForSeat(4, out, count); }

void ComputerPassForSeat(TSeat seat, TPass& out, std::int16_t count) {
  if (IsPlayingSeat(seat))
    PassForSeat(seat, out, count);
  else
    ClearPass(out);
}
