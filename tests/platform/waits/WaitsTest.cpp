// SPDX-License-Identifier: MIT
// Holds of the user-interface thread: bounds, conditions, the guard and the button follower.
#include "platform/waits/Waits.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

// Qt keeps referring to argc and argv for as long as the application object lives, so they are
// globals and not locals of the set-up.
int argc = 1;
char arg0[] = "waits_tests";
char* argv[] = {arg0, nullptr};

class Waits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Timers and windows need an application object, and a process can have only one, so an
    // existing one is reused. It is never deleted here.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
};

TEST_F(Waits, EndsAtTheBoundWhenNothingComes) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(HoldThreadUntil([] { return false; }, 120ms), THoldEnd::Bound);
  // The lower limit is exact, since a hold may not end early; the upper one leaves room for a busy
  // machine.
  EXPECT_GE(clock.elapsed(), 120);
  EXPECT_LT(clock.elapsed(), 400);
}

TEST_F(Waits, EndsWhenTheConditionComesTrue) {
  QElapsedTimer clock;
  clock.start();
  // The bound is far beyond the time allowed below, so a hold that missed the condition would fail
  // on both the result and the clock.
  EXPECT_EQ(HoldThreadUntil([&] { return clock.elapsed() >= 40; }, 5000ms), THoldEnd::Done);
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(Waits, TimersKeepRunningAndSeeTheGuard) {
  // A game timer fires during the hold, but must see the guard and skip its step.
  int fired = 0, heldWhenFired = 0;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++fired;
    heldWhenFired += ThreadIsHeld() ? 1 : 0;
  });
  timer.start();
  EXPECT_FALSE(ThreadIsHeld());
  HoldThreadFor(100ms);
  EXPECT_FALSE(ThreadIsHeld());
  EXPECT_GT(fired, 2);
  // Equal counts mean that no tick ran outside the hold: the timer is only served while the hold
  // processes events.
  EXPECT_EQ(heldWhenFired, fired);
}

TEST_F(Waits, NestedHoldsKeepTheGuardUntilTheOuterEnds) {
  bool innerRan = false, heldAfterInner = false;
  // This callback runs from within the outer hold, which makes its own hold a nested one. A guard
  // that was a plain flag, cleared when the inner hold ends, would leave heldAfterInner false.
  QTimer::singleShot(10, [&] {
    HoldThreadFor(20ms);
    innerRan = true;
    heldAfterInner = ThreadIsHeld();
  });
  HoldThreadUntil([&] { return innerRan; }, 2000ms);
  EXPECT_TRUE(innerRan);
  EXPECT_TRUE(heldAfterInner);
  EXPECT_FALSE(ThreadIsHeld());
}

TEST_F(Waits, FollowsTheButtonUntilItIsReleased) {
  QWindow window;
  window.resize(100, 100);
  window.show();
  QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(10, 10));
  // If the press had not registered, the hold below would end at once, as in the next test.
  ASSERT_TRUE(PrimaryButtonDown());

  QTimer::singleShot(50, [&] { QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(10, 10)); });
  THoldOptions options;
  options.bound = 3000ms;
  options.untilButtonUp = true;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(HoldThread(options), THoldEnd::ButtonUp);
  // The release comes after 50 ms; the limit of 40 leaves a little slack for the timer.
  EXPECT_GE(clock.elapsed(), 40);
  EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(Waits, ButtonAlreadyUpEndsAtOnce) {
  THoldOptions options;
  options.bound = 3000ms;
  options.untilButtonUp = true;
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(HoldThread(options), THoldEnd::ButtonUp);
  EXPECT_LT(clock.elapsed(), 500);
}

}  // namespace
