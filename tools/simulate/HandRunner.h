// SPDX-License-Identifier: MIT
// Plays whole hands and games with four computer players through the engine's own entry points,
// the way the game flow drives them: deal, bids in turn, the exchange after a nil, thirteen
// tricks, scoring with the sandbag penalty. Used by the simulator, the soak test and the
// benchmarks; not part of the game.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

// Sees every card before it moves into the trick and every completed trick.
class HandObserver {
 public:
  virtual ~HandObserver() = default;
  // The tables are as they stand before the card leaves the hand; gCurrentPlayer is the seat.
  virtual void BeforePlay(TSeat seat, int slot) = 0;
  // After the trick has been taken (gTrickNumber already counts it).
  virtual void AfterTrick(const TTrick& trick, TSeat leader, TSeat winner) = 0;
  // After the two partners of a team have exchanged their cards.
  virtual void AfterExchange(TSeat /*a*/, TSeat /*b*/) {}
};

struct HandResult {
  TBid bids[5];             // [seat] as bid
  std::int16_t tricks[5];   // [seat] tricks taken
  std::int16_t points[2];   // [team] hand points before the sandbag penalty
  std::int16_t bags[2];     // [team] bags of this hand
  std::int16_t penalty[2];  // [team] sandbag penalty, 0 or negative
  std::int16_t passed[2];   // [team] cards each partner gave
  TSeat dealer;
};

struct RunnerOptions {
  // Percent chance that seat 1, when the rules allow it, bids blind nil before looking at its
  // cards (the computer players never do); exercises the blind-nil exchange.
  int blindNilPercent = 0;
  HandObserver* observer = nullptr;
};

// Both sides can keep going set for ever, and the totals are 16-bit: callers start a new game
// after this many hands, long before the totals could run out of range.
inline constexpr int kMaxHandsPerGame = 150;

// The engine's share of a new game (totals, bags, dealer 1).
void StartGame();
// One hand from the shuffle to the score; the totals and bags in the tables move on and the deal
// passes to the next seat.
void PlayHand(HandResult& result, const RunnerOptions& options = {});
// A team has reached the target and the totals differ.
bool GameIsOver();
// The first leader of the hand by the lead style.
TSeat FirstLeader();
