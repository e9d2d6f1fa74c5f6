// SPDX-License-Identifier: MIT
// Talk bubble geometry on a real X display: the tail's tip lands on the anchor, and a bubble
// that would leave the top of the screen drops its oldest lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "scene/Formbubble.h"

namespace {

class BubbleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "bubble_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    gBubbleHooks = StandaloneBubbleHooks();
    gBubbleHooks.tableToScreen = [](QPoint p) { return p + QPoint(100, 200); };
  }
  void TearDown() override { gBubbleHooks = StandaloneBubbleHooks(); }
  TfrmBubble bubble;
};

TEST_F(BubbleTest, TipsLieOnTheirCorners) {
  const QString word = "Hi";
  QPoint tip;
  bubble.MakeBubbleRegion(&word, tip, 0);
  EXPECT_GE(bubble.width(), 85);  // the label's least width and both margins
  EXPECT_EQ(tip, QPoint(bubble.width() - 35, bubble.height()));
  bubble.MakeBubbleRegion(&word, tip, 2);
  EXPECT_EQ(tip, QPoint(bubble.width() - 30, bubble.height()));
  EXPECT_EQ(bubble.height(), 10 + 38 + bubble.Contents1->height());
  const QString longText(400, 'w');
  bubble.MakeBubbleRegion(&longText, tip, 0);
  EXPECT_LE(bubble.width(), 200);
}

TEST_F(BubbleTest, TheTipTouchesTheAnchor) {
  bubble.ShowBubbleText(300, 250, "Well played, partner!", 0, 0);
  ASSERT_TRUE(bubble.isVisible());
  QPoint tip;
  bubble.MakeBubbleRegion(nullptr, tip, 0);
  EXPECT_EQ(bubble.pos() + tip, QPoint(100 + 300, 200 + 250));
  EXPECT_TRUE(bubble.Timer1->isActive());
  // shown at 0, long ago: the first timer tick hides it
  bubble.Timer1Timer();
  EXPECT_FALSE(bubble.isVisible());
  EXPECT_FALSE(bubble.Timer1->isActive());
}

TEST_F(BubbleTest, LeadingLinesGoWhenTheTopWouldLeaveTheScreen) {
  gBubbleHooks.tableToScreen = [](QPoint p) { return p; };
  bubble.ShowBubbleText(300, 75, "first\nsecond\nthird\nfourth\nfifth", 0, 0);
  const QString shown = bubble.Contents1->text();
  EXPECT_TRUE(QString("first\nsecond\nthird\nfourth\nfifth").endsWith(shown));
  EXPECT_FALSE(shown.startsWith("first"));
  EXPECT_TRUE(bubble.pos().y() >= 0 || !shown.contains('\n'));
  bubble.ShowBubbleText(300, 5, "one\ntwo\nthree", 0, 0);
  EXPECT_EQ(bubble.Contents1->text(), "three");  // the last line always stays
}

TEST_F(BubbleTest, NothingShowsWhileTheMainWindowIsInactive) {
  gBubbleHooks.mainWindowActive = [] { return false; };
  bubble.ShowBubbleText(300, 250, "Psst", 0, 2);
  EXPECT_FALSE(bubble.isVisible());
  EXPECT_FALSE(bubble.Timer1->isActive());
  EXPECT_EQ(bubble.Contents1->textFormat(), Qt::PlainText);
}

}  // namespace
