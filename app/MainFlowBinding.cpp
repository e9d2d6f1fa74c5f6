// SPDX-License-Identifier: MIT
// The game flow's timers, sounds, messages and animations bound to the services form, and the
// tracking of the bid and pass buttons while the mouse button is held.
#include <QApplication>
#include <QMouseEvent>
#include <chrono>
#include <functional>

#include "app/Gamehelpers.h"
#include "app/Main.h"
#include "app/MainFlowServices.h"
#include "platform/waits/Waits.h"
#include "scene/Location.h"

namespace {

// A held button is followed at most this long.
constexpr std::chrono::milliseconds kTrackBound{30000};

bool Inside(const QPoint& p, const TRect& r) { return PointInRect(p.x(), p.y(), r); }

}  // namespace

QPoint Tfrmmain::TablePointOf(const QPointF& global) const { return ClientPointOf(global); }

namespace {

// Where the pointer went while a button is held, from the mouse events themselves: the cursor
// position is not what a synthetic or remote pointer moves.
class TPointerWatch : public QObject {
 public:
  explicit TPointerWatch(QPoint start) : last(start) { qApp->installEventFilter(this); }
  ~TPointerWatch() override { qApp->removeEventFilter(this); }
  QPoint last;
  bool moved = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) && frmmain) {
      last = frmmain->TablePointOf(static_cast<QMouseEvent*>(event)->globalPosition());
      moved = true;
    }
    return false;
  }
};

// Runs follow from the press until the button is released: once at the start, at every poll while
// the button is held, and once more at the end so the last position of the pointer counts.
void FollowWhileHeld(const std::function<bool()>& follow) {
  follow();
  THoldOptions options;
  options.bound = kTrackBound;
  options.done = follow;
  options.untilButtonUp = true;
  HoldThread(options);
  follow();
}

}  // namespace

TFlowPoint TMainFlowServices::TrackBidButton(int button, TFlowPoint pressed) {
  if (!frmLocation) return pressed;
  const TRect hit = frmLocation->BidButtonHitRect(button);
  TPointerWatch pointer(QPoint(pressed.x, pressed.y));
  QPoint& last = pointer.last;
  bool lit = false;
  auto follow = [&] {
    const bool over = Inside(last, hit);
    if (over != lit) {
      lit = over;
      if (over)
        frmLocation->HighlightBidButton(button);
      else
        frmLocation->UnhighlightBidButton();
    }
    return false;
  };
  FollowWhileHeld(follow);
  if (lit) frmLocation->UnhighlightBidButton();
  return {last.x(), last.y()};
}

bool TMainFlowServices::TrackPassButton() {
  if (!frmLocation) return true;
  const TRect button = frmLocation->PassButtonRect();
  const TFlowMessage pressed = LastMessage();
  TPointerWatch pointer(QPoint(pressed.x, pressed.y));
  const QPoint& last = pointer.last;
  int state = frmLocation->GetPassButtonState();
  auto follow = [&] {
    const int wanted = Inside(last, button) ? 3 : 2;
    if (wanted != state) frmLocation->ShowPassButton(state = wanted);
    return false;
  };
  FollowWhileHeld(follow);
  return Inside(last, button);
}

// --- The services form -------------------------------------------------------------------------

bool TMainFlowServices::TimerElapsed(int slot, int ticks) {
  return frmGameHelpers ? frmGameHelpers->TimerElapsed(slot, ticks) : true;
}
void TMainFlowServices::ResetTimer(int slot) {
  if (frmGameHelpers) frmGameHelpers->ResetTimer(slot);
}
void TMainFlowServices::ResetTimers() {
  if (frmGameHelpers) frmGameHelpers->ResetTimers();
}
void TMainFlowServices::WaitTicks(int ticks) {
  if (frmGameHelpers) frmGameHelpers->WaitTicks(ticks);
}
int TMainFlowServices::ThinkingDelay() {
  return frmGameHelpers ? frmGameHelpers->ThinkingDelay() : 4;
}
void TMainFlowServices::PlaySound(int wave) {
  if (frmGameHelpers) frmGameHelpers->PlaySound(std::uint32_t(wave));
}
void TMainFlowServices::PlaySoundOnChannel0(int wave) {
  if (frmGameHelpers) frmGameHelpers->PlaySoundOnChannel0(std::uint32_t(wave));
}
void TMainFlowServices::ShowGameMessage(const std::string& text) {
  if (frmGameHelpers) frmGameHelpers->ShowGameMessage(text);
}
std::int16_t TMainFlowServices::TutorCardSlot() { return gTutorCardSlot; }
void TMainFlowServices::SetTutorCardSlot(std::int16_t slot) { gTutorCardSlot = slot; }
void TMainFlowServices::ClearCardHighlight() {
  if (frmGameHelpers) frmGameHelpers->ClearCardHighlight();
}
void TMainFlowServices::ClearHandCards() {
  if (frmGameHelpers) frmGameHelpers->ClearHandCards();
}

// --- The animation scheduler -------------------------------------------------------------------

bool TMainFlowServices::HandleTableClick() {
  return frmGameHelpers &&
         frmGameHelpers->HandleTableClick(LastMessage().kind == kMsgLeftButtonDown);
}
bool TMainFlowServices::AnimationDone() {
  return !frmGameHelpers || frmGameHelpers->AnimationDone();
}
bool TMainFlowServices::IsAnimating() { return frmGameHelpers && frmGameHelpers->IsAnimating(); }
void TMainFlowServices::StopAnimation() {
  if (frmGameHelpers) frmGameHelpers->StopAnimation();
}
void TMainFlowServices::StartDeal(const THand& cards, bool withSound) {
  if (frmGameHelpers) frmGameHelpers->StartDeal(cards, withSound);
}
void TMainFlowServices::StartDealFaceDown() {
  if (frmGameHelpers) frmGameHelpers->StartDealFaceDown();
}
void TMainFlowServices::StartNilAnimation(int count) {
  if (frmGameHelpers) frmGameHelpers->StartNilAnimation(count);
}
void TMainFlowServices::StartScoreAnimation(const std::int16_t* oldScores,
                                            const std::int16_t* newScores) {
  if (frmGameHelpers) frmGameHelpers->StartScoreAnimation(oldScores, newScores);
}
void TMainFlowServices::StartGameOver(bool won) {
  if (frmGameHelpers) frmGameHelpers->StartGameOver(won);
}
void TMainFlowServices::StartPuppetGesture(TSeat seat, int group, int mood) {
  if (frmGameHelpers) frmGameHelpers->StartPuppetGesture(seat, group, mood);
}
void TMainFlowServices::PuppetSpeak(TSeat seat, int group, int mood) {
  if (frmGameHelpers) frmGameHelpers->PuppetSpeak(seat, group, mood);
}
