// SPDX-License-Identifier: MIT
// What the game flow asks of the rest of the program: the table painter, the services form's
// timers, sounds and messages, the animation scheduler, the puppets and the Score Pad. The
// program implements every member (TMainFlowServices), so one added here and left out there does
// not compile; tests drive the flow with a scripted stand-in.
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
  virtual TFlowMessage LastMessage() = 0;
  // Follows a pressed button while the mouse button stays down (highlighting it while the pointer
  // is over it) and answers where the pointer was when it came up.
  virtual TFlowPoint TrackBidButton(int button, TFlowPoint pressed) = 0;
  // The same for the pass button: true when the button came up over it.
  virtual bool TrackPassButton() = 0;
  virtual void Beep() = 0;

  // --- Services form: timers, sounds, messages ------------------------------------------------
  virtual bool TimerElapsed(int slot, int ticks) = 0;
  virtual void ResetTimer(int slot) = 0;
  virtual void ResetTimers() = 0;
  virtual void WaitTicks(int ticks) = 0;
  virtual int ThinkingDelay() = 0;
  virtual void PlaySound(int wave) = 0;
  virtual void PlaySoundOnChannel0(int wave) = 0;
  virtual void ShowGameMessage(const std::string& text) = 0;
  virtual std::int16_t TutorCardSlot() = 0;
  virtual void SetTutorCardSlot(std::int16_t slot) = 0;
  virtual void ClearCardHighlight() = 0;
  virtual void ClearHandCards() = 0;

  // --- Animation scheduler --------------------------------------------------------------------
  virtual bool HandleTableClick() = 0;
  virtual bool AnimationDone() = 0;
  virtual bool IsAnimating() = 0;
  virtual void StopAnimation() = 0;
  virtual void StartDeal(const THand& cards, bool withSound) = 0;
  virtual void StartDealFaceDown() = 0;
  virtual void StartNilAnimation(int count) = 0;
  virtual void StartScoreAnimation(const std::int16_t* oldScores,
                                   const std::int16_t* newScores) = 0;
  virtual void StartGameOver(bool won) = 0;
  virtual void StartPuppetGesture(TSeat seat, int group, int mood) = 0;
  virtual void PuppetSpeak(TSeat seat, int group, int mood) = 0;

  // --- Puppets ---------------------------------------------------------------------------------
  virtual void ScheduleBlink(TSeat seat) = 0;
  virtual int GetExpression(TSeat seat) = 0;
  virtual void SetExpression(TSeat seat, int expression) = 0;
  virtual std::string SeatName(TSeat seat) = 0;

  // --- Table painter ---------------------------------------------------------------------------
  virtual void RedrawTable() = 0;
  virtual void PlayLocationSound(int n) = 0;
  virtual void ShowStatusText(const std::string& text) = 0;
  virtual void HideStatusText() = 0;
  virtual void ForgetStatusText() = 0;
  virtual void ShowBidTally() = 0;
  virtual void ShowOrnamentFrame(int frame) = 0;
  virtual void SetScorePadPlace(int place) = 0;
  virtual void HideScorePad() = 0;
  virtual TRect HandSlotRect(int slot) = 0;
  virtual void ShowHandCard(TCard card, int slot) = 0;
  virtual void HideHandCard(int slot) = 0;
  virtual void SetAllHandSlotsVisible(bool visible) = 0;
  virtual void HighlightHandCard(int slot) = 0;
  virtual void ShowCardAt(TCard card, int x, int y) = 0;
  virtual void EraseCardAt(int x, int y) = 0;
  virtual void ShowPlayedCard(TSeat seat, TCard card) = 0;
  virtual void RedrawPlayedCardAreas() = 0;
  virtual void RedrawAllTrickPiles() = 0;
  virtual void EraseAllTrickPiles() = 0;
  virtual void ShowBlindNilPrompt(int state) = 0;
  virtual void HideBlindNilPrompt() = 0;
  virtual TRect BlindNilPromptRect(int state) = 0;
  virtual bool IsBidPanelShown() = 0;
  virtual void SetBidPanelShown(bool shown) = 0;
  virtual void RedrawBidPanel() = 0;
  virtual void HideBidPanel() = 0;
  virtual TRect BidPanelRect() = 0;
  virtual TRect BidButtonHitRect(int button) = 0;
  virtual TRect PassCardSlotRect(int place) = 0;
  virtual void ShowPassCards(const TPass& cards, int count, bool withSound) = 0;
  virtual void ErasePassCards(int count) = 0;
  virtual int GetPassButtonState() = 0;
  virtual void ShowPassButton(int state) = 0;
  virtual void HidePassButton() = 0;
  virtual TRect PassButtonRect() = 0;

  // --- Score Pad -------------------------------------------------------------------------------
  virtual void SetTeamScore(int team, std::int16_t value) = 0;
  virtual void SetTeamSandbags(int team, std::int16_t value) = 0;
  virtual void SetPlayerBid(TSeat seat, TBid bid) = 0;
  virtual void SetPlayerTricks(TSeat seat, std::int16_t tricks) = 0;
  virtual void UpdateScorePad() = 0;
  virtual void ClearScoreHistory() = 0;
  virtual bool ScoreHistoryEmpty() = 0;
  virtual void AddScoreHistoryLine(int us, int them) = 0;
  virtual void AddScoreHistoryRule() = 0;
  virtual void AddScoreHistoryDoubleRule() = 0;

  // --- Main window -----------------------------------------------------------------------------
  virtual void LayoutWithoutChat() = 0;
  virtual void LayoutWithChat() = 0;
  // The floating chat window in place of the chat area.
  virtual void ShowChatWindow() = 0;
  // A network status text on the table; an empty one changes nothing.
  virtual void ShowTableMessage(const std::string& text) = 0;
  virtual void RefreshPlugInList(int which) = 0;
};
