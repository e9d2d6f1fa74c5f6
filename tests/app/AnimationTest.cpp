// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Animation.h"

namespace {

// The frames of a whole roll as "us/them wave wait", blanks as "_".
std::vector<std::string> Roll(std::int16_t oldUs, std::int16_t newUs, std::int16_t oldThem,
                              std::int16_t newThem) {
  const std::int16_t before[2] = {oldUs, oldThem}, after[2] = {newUs, newThem};
  std::vector<std::string> frames;
  int frame = 0;
  for (int guard = 0; guard < 20; ++guard) {
    const TScoreRollStep step = ScoreRollFrame(frame, before, after);
    if (step.done) return frames;
    auto shown = [](std::int16_t v) {
      return v == kBlankScore ? std::string("_") : std::to_string(v);
    };
    frames.push_back(shown(step.shown[0]) + "/" + shown(step.shown[1]) + " " +
                     std::to_string(step.wave) + " " + std::to_string(step.wait));
    frame = step.nextFrame;
  }
  ADD_FAILURE() << "the roll never ended";
  return frames;
}

}  // namespace

TEST(ScoreRoll, BothSidesBlinkInTurnThenTheTotalsStay) {
  EXPECT_EQ(Roll(100, 170, 50, 20),
            (std::vector<std::string>{"100/50 0 12", "_/50 9135 12", "100/50 0 12", "_/50 0 12",
                                      "170/50 0 12", "170/_ 9134 12", "170/50 0 12", "170/_ 0 12",
                                      "170/20 0 52"}));
}

TEST(ScoreRoll, AnUnchangedSideIsNotRolled) {
  EXPECT_EQ(Roll(100, 100, 50, 80),
            (std::vector<std::string>{"100/50 0 12", "100/_ 9135 12", "100/50 0 12", "100/_ 0 12",
                                      "100/80 0 52"}));
  EXPECT_EQ(Roll(-20, -70, 50, 50),
            (std::vector<std::string>{"-20/50 0 12", "_/50 9134 12", "-20/50 0 12", "_/50 0 12",
                                      "-70/50 0 52"}));
  // Nothing changed: the totals once, for 52 ticks.
  EXPECT_EQ(Roll(100, 100, 50, 50), (std::vector<std::string>{"100/50 0 52"}));
}
