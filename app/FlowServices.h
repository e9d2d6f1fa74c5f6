// SPDX-License-Identifier: MIT
// What the game flow asks of the rest of the program: the table painter, the services form's
// timers, sounds and messages, the animation scheduler, the puppets and the Score Pad. The
// program binds these to the real windows; tests drive the flow with a scripted stand-in.
// Every default does nothing, so a stand-in overrides only what it watches.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Cards.h"
#include "engine/Utilities.h"

// The last message the input hook saw, as the flow reads it.
enum : int { kMsgNone = 0, kMsgKeyDown = 256, kMsgLeftButtonDown = 513 };
struct TFlowMessage {
  int kind = kMsgNone;  // kMsgLeftButtonDown a click, kMsgKeyDown a key, anything else a tick
  int x = 0, y = 0;     // client point of a click
  int key = 0;          // key code of a key press (upper-case letter codes)
};

struct TFlowPoint {
  int x = 0, y = 0;
};

class TFlowServices {
 public:
  virtual ~TFlowServices() = default;

  // --- Input ---------------------------------------------------------------------------------
  virtual TFlowMessage LastMessage() { return {}; }
  // Follows a pressed button while the mouse button stays down (highlighting it while the pointer
  // is over it) and answers where the pointer was when it came up.
  virtual TFlowPoint TrackBidButton(int /*button*/, TFlowPoint pressed) { return pressed; }
  // The same for the pass button: true when the button came up over it.
  virtual bool TrackPassButton() { return true; }
  virtual void Beep() {}

  // --- Services form: timers, sounds, messages ------------------------------------------------
  virtual bool TimerElapsed(int /*slot*/, int /*ticks*/) { return true; }
  virtual void ResetTimer(int /*slot*/) {}
  virtual void ResetTimers() {}
  virtual void WaitTicks(int /*ticks*/) {}
  virtual int ThinkingDelay() { return 4; }
  virtual void PlaySound(int /*wave*/) {}
  virtual void PlaySoundOnChannel0(int /*wave*/) {}
  virtual void ShowGameMessage(const std::string& /*text*/) {}
  virtual std::int16_t TutorCardSlot() { return tutorCardSlot_; }
  virtual void SetTutorCardSlot(std::int16_t slot) { tutorCardSlot_ = slot; }
  virtual void ClearCardHighlight() { tutorCardSlot_ = -1; }
  virtual void ClearHandCards() {}

  // --- Animation scheduler --------------------------------------------------------------------
  virtual bool HandleTableClick() { return false; }
  virtual bool AnimationDone() { return true; }
  virtual bool IsAnimating() { return false; }
  virtual void StopAnimation() {}
  virtual void StartDeal(const THand& /*cards*/, bool /*withSound*/) {}
  virtual void StartDealFaceDown() {}
  virtual void StartNilAnimation(int /*count*/) {}
  virtual void StartScoreAnimation(const std::int16_t* /*oldScores*/,
                                   const std::int16_t* /*newScores*/) {}
  virtual void StartGameOver(bool /*won*/) {}
  virtual void StartPuppetGesture(TSeat /*seat*/, int /*group*/, int /*mood*/) {}
  virtual void PuppetSpeak(TSeat /*seat*/, int /*group*/, int /*mood*/) {}

  // --- Puppets ---------------------------------------------------------------------------------
  virtual void ScheduleBlink(TSeat /*seat*/) {}
  virtual int GetExpression(TSeat /*seat*/) { return 0; }
  virtual void SetExpression(TSeat /*seat*/, int /*expression*/) {}
  virtual std::string SeatName(TSeat seat) {
    static const char* const kNames[5] = {"", "You", "Left", "Partner", "Right"};
    return seat <= 4 ? kNames[seat] : "";
  }

  // --- Table painter ---------------------------------------------------------------------------
  virtual void RedrawTable() {}
  virtual void PlayLocationSound(int /*n*/) {}
  virtual void ShowStatusText(const std::string& /*text*/) {}
  virtual void HideStatusText() {}
  virtual void ForgetStatusText() {}
  virtual void ShowBidTally() {}
  virtual void ShowOrnamentFrame(int /*frame*/) {}
  virtual void SetScorePadPlace(int /*place*/) {}
  virtual void HideScorePad() {}
  virtual TRect HandSlotRect(int /*slot*/) { return {}; }
  virtual void ShowHandCard(TCard /*card*/, int /*slot*/) {}
  virtual void HideHandCard(int /*slot*/) {}
  virtual void SetAllHandSlotsVisible(bool /*visible*/) {}
  virtual void HighlightHandCard(int /*slot*/) {}
  virtual void ShowCardAt(TCard /*card*/, int /*x*/, int /*y*/) {}
  virtual void EraseCardAt(int /*x*/, int /*y*/) {}
  virtual void ShowPlayedCard(TSeat /*seat*/, TCard /*card*/) {}
  virtual void RedrawPlayedCardAreas() {}
  virtual void RedrawAllTrickPiles() {}
  virtual void EraseAllTrickPiles() {}
  virtual void ShowBlindNilPrompt(int /*state*/) {}
  virtual void HideBlindNilPrompt() {}
  virtual TRect BlindNilPromptRect(int /*state*/) { return {}; }
  virtual bool IsBidPanelShown() { return bidPanelShown_; }
  virtual void SetBidPanelShown(bool shown) { bidPanelShown_ = shown; }
  virtual void RedrawBidPanel() { bidPanelShown_ = true; }
  virtual void HideBidPanel() { bidPanelShown_ = false; }
  virtual TRect BidPanelRect() { return {}; }
  virtual TRect BidButtonHitRect(int /*button*/) { return {}; }
  virtual TRect PassCardSlotRect(int /*place*/) { return {}; }
  virtual void ShowPassCards(const TPass& /*cards*/, int /*count*/, bool /*withSound*/) {}
  virtual void ErasePassCards(int /*count*/) {}
  virtual int GetPassButtonState() { return passButtonState_; }
  virtual void ShowPassButton(int state) { passButtonState_ = state; }
  virtual void HidePassButton() { passButtonState_ = 0; }
  virtual TRect PassButtonRect() { return {}; }

  // --- Score Pad -------------------------------------------------------------------------------
  virtual void SetTeamScore(int /*team*/, std::int16_t /*value*/) {}
  virtual void SetTeamSandbags(int /*team*/, std::int16_t /*value*/) {}
  virtual void SetPlayerBid(TSeat /*seat*/, TBid /*bid*/) {}
  virtual void SetPlayerTricks(TSeat /*seat*/, std::int16_t /*tricks*/) {}
  virtual void UpdateScorePad() {}
  virtual void ClearScoreHistory() {}
  virtual bool ScoreHistoryEmpty() { return true; }
  virtual void AddScoreHistoryLine(int /*us*/, int /*them*/) {}
  virtual void AddScoreHistoryRule() {}
  virtual void AddScoreHistoryDoubleRule() {}

  // --- Main window -----------------------------------------------------------------------------
  virtual void LayoutWithoutChat() {}
  virtual void RefreshPlugInList(int /*which*/) {}

 private:
  std::int16_t tutorCardSlot_ = -1;
  bool bidPanelShown_ = false;
  int passButtonState_ = 0;
};
