// SPDX-License-Identifier: MIT
// The main window's 50 ms timer: button hovers, the ornament's idle cycle, the puppets' eyes
// following the pointer, the game step, the keep-alive clip and the occasional idle remark.
#include <QApplication>
#include <QCursor>

#include "app/Gamehelpers.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "platform/waits/Waits.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/SoundEffects.h"

namespace {

// A near-silent clip played while other sounds play, at most every 5 ticks.
constexpr std::uint32_t kKeepAliveWave = 9666;

// State that outlives a timer tick. TimerHoverStep owns the ornament and hover fields,
// TimerGameStep the keep-alive and idle-talk times; the times are TickCount60 values.
struct THoverState {
  std::uint64_t keepAliveTime = 0;
  std::int64_t ornament[4] = {0, 0, 0, 0};  // t1 < t2 < t3 < t4; t1 = 0: none scheduled
  // Is -1 while no seat is hovered, so it must be tested before it indexes the seat array.
  int hoverSeat = -1;
  std::uint64_t hoverSince = 0;
  bool hovering = false;
  bool blinksScheduled = false;
  std::uint64_t idleTalkTime = 0;
};
THoverState gHover;

// The hover point lies within the main window's outer size.
bool InsideWindow(const Tfrmmain& w, int x, int y) {
  const QRect r = w.WindowRectInTablePixels();
  // QRect's right and bottom name the last pixel inside, so one is added to get the outer edges.
  return HitRect(TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, x, y);
}

// The eye code moves only seats that pass this test, so it does not disturb a puppet that is
// talking or showing an expression.
bool SeatIsFree(int seat) {
  return frmPlayers && frmPlayers->GetExpression(seat) == 0 && !frmPlayers->IsTalking(seat);
}

}  // namespace

void Tfrmmain::TimerHoverStep() {
  TfrmLocation* l = frmLocation;
  if (!l) return;
  const int x = LastMessage.x, y = LastMessage.y;
  const bool inside = InsideWindow(*this, x, y);
  // The three button hovers.
  if (gGamePhase == 15 && gCurrentBidder == 1 && l->GetBlindNilPromptState() != 0) {
    int state = 1;
    if (inside) {
      if (HitRect(l->BlindNilPromptRect(3), x, y))
        state = 5;
      else if (HitRect(l->BlindNilPromptRect(2), x, y))
        state = 4;
    }
    if (state != l->GetBlindNilPromptState()) l->ShowBlindNilPrompt(state);
  } else if (gGamePhase == 20 && gCurrentBidder == 1) {
    // Stays -1 when the pointer is outside the window or between buttons, which clears the
    // highlight below.
    int lit = -1;
    if (inside) {
      const TBid partner = gBids[3];
      const bool noNil = partner == -1 || (partner == 0 && !gGameRules.allowBothPartnersToBidNil);
      // Button 0 is left out of the search when noNil holds: with a partner's bid of 0 and the
      // rule off, only 1 to 13 can light up.
      for (int button = noNil ? 1 : 0; button <= 13 && lit < 0; ++button)
        if (HitRect(l->BidButtonHitRect(button), x, y)) lit = button;
    }
    if (lit < 0)
      l->UnhighlightBidButton();
    else
      l->HighlightBidButton(lit);
  } else if (gGamePhase == 25 && l->GetPassButtonState() != 0) {
    int selected = 0;
    for (TCard card : gPassSelection) selected += card != kNoCard;
    // With fewer or more cards selected than gPassCount, the button keeps its present state.
    if (selected == gPassCount) {
      const int state = inside && HitRect(l->PassButtonRect(), x, y) ? 3 : 2;
      if (state != l->GetPassButtonState()) l->ShowPassButton(state);
    }
  }

  // The ornament's cycle of frames 1, 2, 1, 0.
  auto& t = gHover.ornament;
  const std::int64_t now = static_cast<std::int64_t>(TickCount60());
  if (t[0] == 0) {
    // With now = 1000 and draws of 3, 4, 0 and 6 the times are 1300, 1334, 1364 and 1400: frame 1
    // follows 1300, frame 2 follows 1334, frame 1 follows 1364 and frame 0 follows 1400.
    t[0] = now + (RandomRange(0, 22) + 2) * 60;
    t[1] = t[0] + RandomRange(0, 10) + 30;
    t[2] = t[1] + RandomRange(0, 10) + 30;
    t[3] = t[2] + RandomRange(0, 10) + 30;
  }
  if (gGamePhase != 0 && FlowPhaseStep() != 6) {
    if (t[0] < now && now < t[1])
      l->ShowOrnamentFrame(1);
    else if (t[1] < now && now < t[2])
      l->ShowOrnamentFrame(2);
    else if (t[2] < now && now < t[3])
      l->ShowOrnamentFrame(1);
    else if (now > t[3]) {
      l->ShowOrnamentFrame(0);
      // Zero makes the next call draw a new schedule.
      t[0] = 0;
    }
  }

  // Buttons and ornament keep working during an animation; only the eyes wait.
  if (Animating()) return;
  if (!frmPlayers) return;
  // The opponents' eyes follow the pointer.
  bool free[5] = {};
  for (int seat = 2; seat <= 4; ++seat)
    free[seat] = frmPlayers->IsSeatInPlay(seat) && SeatIsFree(seat);
  const int width = OuterWidthInTablePixels();
  // For a width of 900, x up to 299 picks seat 2, 300 to 599 seat 3, and 600 upward seat 4.
  const int target = x < width / 3 ? 2 : x < 2 * (width / 3) ? 3 : 4;
  const std::uint64_t ticks = TickCount60();
  if (frmPlayers->IsSeatInPlay(target) && y < frmPlayers->PuppetEyesRect(target, 2).top) {
    if (target != gHover.hoverSeat) {
      // The seat just left looks ahead again, and the delay starts anew for the next one.
      if (gHover.hoverSeat > 0 && free[gHover.hoverSeat]) frmPlayers->SetEyes(gHover.hoverSeat, 0);
      gHover.hoverSeat = target;
      gHover.hoverSince = ticks;
    }
    if (!gHover.blinksScheduled) {
      for (int seat = 2; seat <= 4; ++seat)
        if (free[seat]) frmPlayers->ScheduleBlink(seat);
      gHover.blinksScheduled = true;
    }
    for (int seat = 2; seat <= 4; ++seat) {
      if (!free[seat]) continue;
      const bool blinked = frmPlayers->AnimateBlink(seat);
      // A blink in progress goes first. The eyes turn once more than 15 ticks have passed, and an
      // Eyes value of 2 already set is not set again.
      if (seat == gHover.hoverSeat && !blinked && ticks - gHover.hoverSince > 15 &&
          frmPlayers->GetPuppetRecord(seat)->Eyes != 2)
        frmPlayers->SetEyes(seat, 2);
    }
    gHover.hovering = true;
  } else if (gHover.hovering) {
    for (int seat = 2; seat <= 4; ++seat)
      if (free[seat]) frmPlayers->ScheduleBlink(seat);
    if (gHover.hoverSeat > 0 && free[gHover.hoverSeat]) frmPlayers->SetEyes(gHover.hoverSeat, 0);
    // Clearing both flags lets the next hover schedule fresh blinks.
    gHover.hovering = gHover.blinksScheduled = false;
    gHover.hoverSeat = -1;
  } else {
    for (int seat = 2; seat <= 4; ++seat)
      if (free[seat]) frmPlayers->AnimateBlink(seat);
    gHover.hoverSeat = -1;
  }
  // Covers busy seats too, which the eye code above skipped.
  for (int seat = 2; seat <= 4; ++seat)
    if (frmPlayers->IsSeatInPlay(seat)) frmPlayers->ExpressionExpired(seat);
}

void Tfrmmain::TimerGameStep() {
  GameStep();
  const std::uint64_t now = TickCount60();
  if (now > gHover.keepAliveTime && AnySoundChannelPlaying()) {
    if (frmGameHelpers) frmGameHelpers->PlaySound(kKeepAliveWave);
    gHover.keepAliveTime = now + 5;
  }
  if (Animating()) return;
  // An occasional remark when the pointer leaves the window upward during play.
  if (gGamePhase != 30 || !frmPlayers) return;
  // The pointer must be more than 15 above the top: -16 passes, -15 does not.
  if (GetPointerPoint().y() >= -15) return;
  if (now <= gHover.idleTalkTime) return;
  if (RandomRange(0, 19) != 1) return;
  if (frmGameHelpers) frmGameHelpers->SpeakAndWait(RandomRange(2, 4), 60);
  // The clock is read again because the call above may have waited, which leaves now out of date.
  gHover.idleTalkTime = TickCount60() + RandomRange(4, 8) * 60;
}
