// SPDX-License-Identifier: MIT
// The animation kinds the services form's scheduler runs, and the frame rule of the score roll.
// The scheduler itself is part of TfrmGameHelpers (Gamehelpers.h).
#pragma once

#include <cstdint>

// Kinds 9, 12 and 13 are not used.
enum TAnimationKind : std::uint8_t {
  kAnimNone = 0,
  kAnimTalk2 = 1,  // seat 2, 3, 4 talks (a voice clip)
  kAnimTalk3 = 2,
  kAnimTalk4 = 3,
  kAnimGesture2 = 4,  // seat 2, 3, 4 gestures
  kAnimGesture3 = 5,
  kAnimGesture4 = 6,
  kAnimDeal = 7,          // cards dealt face up
  kAnimDealFaceDown = 8,  // card backs dealt
  kAnimNilExchange = 10,
  kAnimScoreRoll = 11,
  kAnimGameOver = 14,
};

// The score figure draws this value as nothing.
inline constexpr std::int16_t kBlankScore = -32768;

// One frame of the score roll: the two figures shown, the sound (0 none), the frame that
// follows and the ticks until it; done once both sides have rolled.
struct TScoreRollStep {
  std::int16_t shown[2] = {0, 0};
  int wave = 0;
  int nextFrame = 0;
  int wait = 0;
  bool done = false;
};
// Sides roll in the order Us, Them: blank, old, blank, new; a side whose total did not change is
// skipped, and the final totals stay 52 ticks.
TScoreRollStep ScoreRollFrame(int frame, const std::int16_t oldScores[2],
                              const std::int16_t newScores[2]);
