// SPDX-License-Identifier: MIT
// Whole hands with four computer players.
#include "tools/simulate/HandRunner.h"

#include "engine/Bidding.h"
#include "engine/CardMemory.h"
#include "engine/ComputerPlay.h"
#include "engine/Passing.h"
#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// Plays complete hands on the engine's global tables, with the computer choosing at all four
// seats. PlayHand deals, bids, exchanges, plays and scores in that order, because later steps read
// what earlier ones left in the globals. Exchange picks both partners' passes before handing
// either over, so nobody can return a card just received. Team scores, bags and the dealer carry
// over to the next hand, and GameIsOver checks the scores in between.
void Exchange(TSeat a, TSeat b, std::int16_t count, HandObserver* observer) {
  TPass fromA, fromB;
  ComputerPassForSeat(a, fromA, count);
  ComputerPassForSeat(b, fromB, count);
  AddPassedCards(gHands[b], fromA);
  AddPassedCards(gHands[a], fromB);
  if (observer) observer->AfterExchange(a, b);
}

}  // namespace

void StartGame() { ResetGameTables(); }

// Call it after bidding and passing, as it reads the bids and the current hands. In the default
// case a tie goes to the bidder nearest after the dealer: with 3, 4, 4 and 2 in turn, the second
// leads.
TSeat FirstLeader() {
  switch (gGameRules.leadStyle) {
    case kLeadDealersLeft:
      return NextPlayer(gDealer);
    case kLeadTwoOfClubs:
    case kLeadTwoOfClubsLow:
      for (TSeat seat = 1; seat <= 4; ++seat)
        if (HasCard(gHands[seat], kTwoOfClubs)) return seat;
      return NextPlayer(gDealer);
    default: {
      TSeat best = NextPlayer(gDealer);
      for (TSeat seat = NextPlayer(best), i = 1; i < 4; ++i, seat = NextPlayer(seat))
        if (gBids[seat] > gBids[best]) best = seat;
      return best;
    }
  }
}

void PlayHand(HandResult& result, const RunnerOptions& options) {
  ResetHandTables();
  result.dealer = gDealer;
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);

  gGamePhase = kPhaseBidding;
  // Set before the bidding loop, which keeps any bid already made.
  if (options.blindNilPercent > 0 && gGameRules.allowBlindNilBids != 0 &&
      Chance(static_cast<std::int16_t>(options.blindNilPercent)))
    gBids[1] = kBidBlindNil;
  for (int i = 0; i < 4; ++i) {
    const TSeat seat = gCurrentBidder;
    if (gBids[seat] == kBidNone) gBids[seat] = ComputerBidForSeat(seat);
    gCurrentBidder = NextPlayer(seat);
  }

  std::int16_t team13 = 0, team24 = 0;
  PassCounts(team13, team24);
  result.passed[0] = team13;
  result.passed[1] = team24;
  if (team13 > 0 || team24 > 0) {
    gGamePhase = kPhasePassing;
    gPassCount = team13;
    if (team24 > 0) Exchange(2, 4, team24, options.observer);
    if (team13 > 0) Exchange(1, 3, team13, options.observer);
  }

  gGamePhase = kPhasePlay;
  gTrickLeader = gCurrentPlayer = FirstLeader();
  for (int t = 0; t < 13; ++t) {
    TTrick& trick = gTricks[gTrickNumber];
    for (int n = 0; n < 4; ++n) {
      const TSeat seat = gCurrentPlayer;
      const int slot = ComputerPlayForSeat(seat);
      // Called while the card is still in the hand, and also when the slot is out of range.
      if (options.observer != nullptr) options.observer->BeforePlay(seat, slot);
      if (slot >= 0 && slot < 13) {
        trick[seat] = gHands[seat][slot];
        gHands[seat][slot] = kNoCard;
      }
      gCurrentPlayer = NextPlayer(seat);
    }
    PushCardMemory();
    // Saved because gTrickLeader is overwritten before the observer is told.
    const TSeat leader = gTrickLeader;
    const TSeat winner = TrickWinner(trick, leader);
    UpdateCardMemory(trick, leader, winner);
    gTrickLeader = gCurrentPlayer = winner;
    if (TrickHasSuit(trick, kRuvezo)) gSpadesBroken = 1;
    ++gTricksTaken[winner];
    ++gTrickNumber;
    if (options.observer != nullptr) options.observer->AfterTrick(trick, leader, winner);
  }

  for (int seat = 0; seat <= 4; ++seat) {
    result.bids[seat] = gBids[seat];
    result.tricks[seat] = gTricksTaken[seat];
  }
  for (int team = 0; team < 2; ++team) {
    const TSeat a = team == 0 ? 1 : 2;
    const TSeat b = team == 0 ? 3 : 4;
    result.points[team] = TeamHandScore(a, b);
    result.bags[team] = TeamBags(a, b);
    gTeamBags[team] = static_cast<std::int16_t>(gTeamBags[team] + result.bags[team]);
    std::int32_t penalty = 0;
    // A count below one can only come from a damaged rules record; it must not loop forever.
    if (gGameRules.sandbags != 0 && gGameRules.sandbagsCount >= 1) {
      // With a count of 10 and a penalty of 100, 8 carried bags plus 5 new ones leave 3 and cost
      // 100 points.
      while (gTeamBags[team] >= gGameRules.sandbagsCount) {
        gTeamBags[team] = static_cast<std::int16_t>(gTeamBags[team] - gGameRules.sandbagsCount);
        penalty -= gGameRules.sandbagsPenalty;
      }
    }
    result.penalty[team] = static_cast<std::int16_t>(penalty);
    gTeamScores[team] =
        static_cast<std::int16_t>(gTeamScores[team] + result.points[team] + result.penalty[team]);
  }
  // Moved last, since FirstLeader needs this hand's dealer.
  gDealer = NextPlayer(gDealer);
}

// A tie at or above the target plays on: 500 to 500 continues, 510 to 505 ends a game to 500.
bool GameIsOver() {
  return (gTeamScores[0] >= gGameRules.gameTo || gTeamScores[1] >= gGameRules.gameTo) &&
         gTeamScores[0] != gTeamScores[1];
}
