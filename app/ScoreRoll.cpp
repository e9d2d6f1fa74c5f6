// SPDX-License-Identifier: MIT
// The frame rule of the score roll.
#include "app/Animation.h"
#include "scene/SoundEffects.h"

// Works out one frame of the score roll: each side takes four frames (blank, old, blank, new), and
// the caller follows nextFrame until done.
TScoreRollStep ScoreRollFrame(int frame, const std::int16_t oldScores[2],
                              const std::int16_t newScores[2]) {
  TScoreRollStep step;
  const int side = frame == 0 ? 0 : (frame - 1) / 4;
  if (side > 1) {
    step.done = true;
    return step;
  }
  for (int s = 0; s < 2; ++s) step.shown[s] = s < side ? newScores[s] : oldScores[s];
  if (frame % 2 == 1)
    step.shown[side] = kBlankScore;
  else if (frame > 0)
    step.shown[side] = (frame - 1) % 4 == 1 ? oldScores[side] : newScores[side];
  if (frame % 4 == 1) step.wave = newScores[side] > oldScores[side] ? kWaveScoreUp : kWaveScoreDown;
  int next = frame + 1;
  step.wait = 12;
  // Sides with unchanged scores are skipped four frames at a time. If neither changed, frame 0
  // leads to 1 + 8 = 9, which is done, after a wait of 52.
  if (frame % 4 == 0) {
    int following = frame == 0 ? 0 : frame / 4;
    while (following <= 1 && oldScores[following] == newScores[following]) {
      ++following;
      next += 4;
    }
    if (following > 1) step.wait += 40;
  }
  step.nextFrame = next;
  return step;
}
