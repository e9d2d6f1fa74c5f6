// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <array>
#include <utility>

#include "app/Animation.h"
#include "app/Gamehelpers.h"
#include "app/Settings.h"
#include "engine/Utilities.h"
#include "scene/Location.h"
#include "scene/Players.h"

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

namespace {

// The scheduler on its own: no table or puppets loaded, a clock the test moves.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ms_ = 1'000'000;
    SetMillisecondClock([this] { return ms_; });
    gSoundEffects = 0;
    gTalkingPuppets = 0;
    gGameSpeed = 0;
    gFlashScore = 1;
    // Other tests of this program may have left a table or puppets behind.
    savedLocation_ = std::exchange(frmLocation, nullptr);
    savedPlayers_ = std::exchange(frmPlayers, nullptr);
  }
  void TearDown() override {
    SetMillisecondClock({});
    frmLocation = savedLocation_;
    frmPlayers = savedPlayers_;
  }
  TfrmLocation* savedLocation_ = nullptr;
  TfrmPlayers* savedPlayers_ = nullptr;
  void Advance(int ticks) { ms_ += std::uint64_t(ticks) * 1000 / 60 + 1; }
  // Steps once per tick until the animation ends; the number of ticks it took.
  int RunToEnd(int limit = 2000) {
    for (int t = 0; t < limit; ++t) {
      if (helpers.AnimationDone()) return t;
      helpers.AnimationStep();
      Advance(1);
    }
    return -1;
  }
  int argc = 1;
  char name[10] = "app_tests";
  char* argv[1] = {name};
  QApplication application{argc, argv};
  TfrmGameHelpers helpers;
  std::uint64_t ms_ = 0;
};

}  // namespace

TEST_F(SchedulerTest, DealRunsThirteenCardsAfterTheDealSound) {
  THand cards = kEmptyHand;
  for (int i = 0; i < 13; ++i) cards[i] = TCard(i * 4);
  helpers.StartDeal(cards, true);
  EXPECT_FALSE(helpers.AnimationDone());
  EXPECT_EQ(helpers.DealCards, cards);
  // 60 ticks after the deal sound, then 13 cards 5 ticks apart at speed 0.
  const int ticks = RunToEnd();
  EXPECT_GE(ticks, 60 + 13 * 5 - 2);
  EXPECT_LE(ticks, 60 + 13 * 5 + 20);
  EXPECT_EQ(helpers.AnimationKind, kAnimNone);
  // A hand with a byte that is not a card is not taken.
  cards[3] = TCard(77);
  helpers.StartDeal(cards, false);
  EXPECT_EQ(helpers.DealCards[3], TCard(12));
}

TEST_F(SchedulerTest, GestureWithoutVoiceEndsAfterFiveSteps) {
  helpers.StartPuppetGesture(3, 60, 1);
  EXPECT_EQ(helpers.AnimationKind, kAnimGesture3);
  const int ticks = RunToEnd();
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 5 * 6);
  EXPECT_EQ(helpers.GesturePhrase, -1);
}

TEST_F(SchedulerTest, PreviousTrickAndGameOverEndOnAClick) {
  helpers.ShowPreviousTrick(kEmptyTrick);
  EXPECT_FALSE(helpers.AnimationDone());
  EXPECT_TRUE(helpers.IsAnimating());
  EXPECT_FALSE(helpers.HandleTableClick(false));
  EXPECT_TRUE(helpers.HandleTableClick(true));
  EXPECT_TRUE(helpers.AnimationDone());
  EXPECT_FALSE(helpers.HandleTableClick(true));  // nothing left to end

  helpers.StartGameOver(true);
  EXPECT_EQ(helpers.AnimationKind, kAnimGameOver);
  EXPECT_EQ(helpers.AnimationFrame, 300);
  // The flow may go on under the scene while nobody talks.
  EXPECT_TRUE(helpers.AnimationDone());
  EXPECT_TRUE(helpers.IsAnimating());
  for (int i = 0; i < 200; ++i) {
    helpers.AnimationStep();
    Advance(1);
  }
  EXPECT_GE(helpers.AnimationFrame, 300);
  EXPECT_LE(helpers.AnimationFrame, 303);
  EXPECT_TRUE(helpers.HandleTableClick(true));
  EXPECT_FALSE(helpers.IsAnimating());
}

TEST_F(SchedulerTest, AStepTimeFarAheadIsDropped) {
  helpers.StartScoreAnimation(std::array<std::int16_t, 2>{10, 20}.data(),
                              std::array<std::int16_t, 2>{10, 20}.data());
  helpers.NextStepTick = TickCount60b() + 1000;
  EXPECT_FALSE(helpers.AnimationDone());
  EXPECT_EQ(helpers.NextStepTick, 0u);
  // Neither total changed: the figure stays 52 ticks and the roll ends.
  const int ticks = RunToEnd();
  EXPECT_GE(ticks, 52);
  EXPECT_LE(ticks, 56);
}
