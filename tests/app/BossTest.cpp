// SPDX-License-Identifier: MIT
// The boss screen: the Score Pad hidden and given back, the counters, the chart's wrap, the poll.
#include "app/Boss.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "app/DialogHooks.h"
#include "tests/app/DialogTestSupport.h"

namespace {

class BossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTestApp();
    gDialogHooks = StandaloneDialogHooks();
    gDialogHooks.scorePadVisible = [this] { return scorePadShown; };
    gDialogHooks.setScorePadVisible = [this](bool shown) { scorePadShown = shown; };
    gDialogHooks.pollNetwork = [this] { ++polls; };
    boss = std::make_unique<TfrmBoss>();
  }
  void TearDown() override {
    // The window goes first, while the hooks it may still call and the fixture they capture are
    // intact.
    boss.reset();
    gDialogHooks = StandaloneDialogHooks();
  }
  std::unique_ptr<TfrmBoss> boss;
  bool scorePadShown = false;
  int polls = 0;
};

TEST_F(BossTest, ScorePadHiddenWhileShownAndBackAfter) {
  scorePadShown = true;
  boss->show();
  EXPECT_FALSE(scorePadShown);
  EXPECT_TRUE(boss->Timer1->isActive());
  boss->Button1Click();
  EXPECT_TRUE(scorePadShown);
  EXPECT_FALSE(boss->Timer1->isActive());
}

// The flag starts false, so closing the boss screen must not open a pad that was never up.
TEST_F(BossTest, ClosedScorePadStaysClosed) {
  boss->show();
  boss->Button1Click();
  EXPECT_FALSE(scorePadShown);
}

TEST_F(BossTest, TicksRaiseCountersDrawAndPoll) {
  boss->show();
  const int start[] = {5000, 4000, 5000, 400};
  for (int i = 0; i < 50; ++i) boss->Timer1Timer();
  const QLabel* numbers[] = {boss->Label7, boss->Label8, boss->Label9, boss->Label10};
  // The largest rise per tick of each counter. After 50 ticks the first may reach 5000 + 50 * 29 =
  // 6450 and the last 400 + 50 * 3 = 550.
  const int most[] = {29, 29, 29, 3};
  for (int i = 0; i < 4; ++i) {
    const int value = numbers[i]->text().toInt();
    EXPECT_GE(value, start[i]);
    EXPECT_LE(value, start[i] + 50 * most[i]);
  }
  EXPECT_EQ(polls, 50);
  EXPECT_EQ(boss->PenX(), 50);
  EXPECT_EQ(boss->ProgressBar1->value(), 50);
  EXPECT_GE(boss->PenY(), 0);
  EXPECT_LT(boss->PenY(), boss->Chart().height());
}

TEST_F(BossTest, ChartStartsAgainAtTheLeftEdge) {
  boss->show();
  const int width = boss->Chart().width();
  // The pen moves one column per tick, so this leaves it at width - 2; the next tick wraps it to
  // 0.
  for (int i = 0; i < width - 2; ++i) boss->Timer1Timer();
  EXPECT_EQ(boss->PenX(), width - 2);
  boss->Timer1Timer();
  EXPECT_EQ(boss->PenX(), 0);
  // The cleared chart holds only the one point just drawn at the left edge.
  const QImage& chart = boss->Chart();
  // Two points away from the left edge must have the same colour, which a leftover curve in the
  // middle would break.
  EXPECT_EQ(chart.pixel(width / 2, chart.height() / 2), chart.pixel(width - 1, 0));
}

TEST(BossRandomTest, StaysBelowItsBound) {
  EXPECT_EQ(BossRandom(0), 0);
  for (int i = 0; i < 200; ++i) {
    const int r = BossRandom(3);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
  }
}

}  // namespace
