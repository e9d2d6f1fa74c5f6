// SPDX-License-Identifier: MIT
// Nested event loop for waits that hold the thread.
#include "platform/waits/Waits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <thread>

namespace {

// A count and not a flag, so the end of an inner hold does not release the outer one.
int gHoldDepth = 0;

// The window system already maps swapped buttons, so Qt's left button is the primary one.
constexpr Qt::MouseButton PrimaryButton() { return Qt::LeftButton; }

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

// Watches the button and keeps every user input from reaching the program during a hold that
// follows the button.
class ButtonFollower : public QObject {
 public:
  explicit ButtonFollower(bool down) : down_(down) {}
  bool down() const { return down_; }

 protected:
  // Installed on the application, it sees events before their receivers do. The button state is
  // noted first, then the event is swallowed by returning true.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonPress) {
      // Each press reaches both the window and the widget: read the buttons, not the count.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Holds the buttons still down after the event, so releasing the right button while the left
      // is held does not end the wait.
      down_ = mouse->buttons().testFlag(PrimaryButton());
    }
    if (IsUserInput(type)) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  bool down_;
};

// Lowers the count on every way out of HoldThread, including an exception thrown by the done
// callback.
struct DepthGuard {
  DepthGuard() { ++gHoldDepth; }
  ~DepthGuard() { --gHoldDepth; }
};

}  // namespace

bool ThreadIsHeld() { return gHoldDepth > 0; }

bool PrimaryButtonDown() {
  // The mouse state belongs to the GUI application; with a console application, or none, the
  // button counts as up.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QGuiApplication::mouseButtons().testFlag(PrimaryButton());
}

THoldEnd HoldThread(const THoldOptions& options) {
  DepthGuard guard;
  QElapsedTimer clock;
  clock.start();
  // A poll of zero would keep the thread spinning.
  const auto poll = std::max(options.poll, std::chrono::milliseconds(1));

  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    for (;;) {
      if (options.done && options.done()) return THoldEnd::Done;
      // Without an application no release could ever be seen, so following the button ends at
      // once.
      if (options.untilButtonUp) return THoldEnd::ButtonUp;
      const auto left = options.bound - std::chrono::milliseconds(clock.elapsed());
      if (left <= std::chrono::milliseconds(0)) return THoldEnd::Bound;
      // The last sleep is shortened to meet the bound: 25 ms with a poll of 10 sleeps about 10, 10
      // and 5.
      std::this_thread::sleep_for(std::min(left, poll));
    }
  }

  ButtonFollower follower(PrimaryButtonDown());
  if (options.untilButtonUp) app->installEventFilter(&follower);

  THoldEnd result = THoldEnd::Bound;
  // The order decides ties: a condition that is true wins over a released button, and both win
  // over the bound. Even a bound of zero asks the condition once.
  auto finished = [&] {
    if (options.done && options.done()) {
      result = THoldEnd::Done;
      return true;
    }
    if (options.untilButtonUp && !follower.down()) {
      result = THoldEnd::ButtonUp;
      return true;
    }
    if (clock.elapsed() >= options.bound.count()) {
      result = THoldEnd::Bound;
      return true;
    }
    return false;
  };

  // Checked before the loop starts, so a wait that is already over returns without running any
  // events.
  if (!finished()) {
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(poll);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
      if (finished()) loop.quit();
    });
    // The last poll may fall short of the bound: end exactly there.
    QTimer boundTimer;
    boundTimer.setTimerType(Qt::PreciseTimer);
    boundTimer.setSingleShot(true);
    QObject::connect(&boundTimer, &QTimer::timeout, &loop, [&] {
      // A last look records Done or ButtonUp if either came true since the last poll. The loop
      // quits whatever it finds, and the result otherwise stays Bound.
      finished();
      loop.quit();
    });
    ticker.start();
    // Time already spent, for instance in the first check, is taken off: a bound of 100 ms with 30
    // gone leaves 70.
    boundTimer.start(std::max<qint64>(0, options.bound.count() - clock.elapsed()));
    // Excluding user input would also keep the release from the follower, so that mode lets all
    // events in and relies on the filter to swallow them.
    loop.exec(options.untilButtonUp || options.acceptInput ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
  }

  if (options.untilButtonUp) app->removeEventFilter(&follower);
  return result;
}

void HoldThreadFor(std::chrono::milliseconds duration) {
  THoldOptions options;
  options.bound = duration;
  // With no condition and no button to follow, Bound is the only possible result, so it is
  // dropped.
  HoldThread(options);
}

THoldEnd HoldThreadUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
                         std::chrono::milliseconds poll) {
  THoldOptions options;
  options.bound = bound;
  options.done = done;
  options.poll = poll;
  return HoldThread(options);
}
