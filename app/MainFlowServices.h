// SPDX-License-Identifier: MIT
// The game flow's services bound to the real program: the main window's last message and
// layout, the table painter, the puppets and the Score Pad figures. What has no home yet keeps
// the flow's default.
#pragma once

#include "app/FlowServices.h"

// Connects the abstract services of the game flow to the live windows, so that the flow itself
// needs no knowledge of the forms. Tfrmmain records each event it routes and then runs the game
// step, and LastMessage gives that step the event it is for. Drawing, scoring and layout calls
// return at once to the flow after forwarding, while the two button trackers and WaitTicks are the
// calls that may hold it up.
class Tfrmmain;

class TMainFlowServices : public TFlowServices {
 public:
  // Keeps a reference and takes no ownership, so the window must outlive this object.
  explicit TMainFlowServices(Tfrmmain& window) : window_(window) {}

  TFlowMessage LastMessage() override;
  void Beep() override;

  void ScheduleBlink(TSeat seat) override;
  int GetExpression(TSeat seat) override;
  void SetExpression(TSeat seat, int expression) override;
  std::string SeatName(TSeat seat) override;

  void RedrawTable() override;
  void PlayLocationSound(int n) override;
  void ShowStatusText(const std::string& text) override;
  void HideStatusText() override;
  void ForgetStatusText() override;
  void ShowBidTally() override;
  void ShowOrnamentFrame(int frame) override;
  void SetScorePadPlace(int place) override;
  void HideScorePad() override;
  TRect HandSlotRect(int slot) override;
  void ShowHandCard(TCard card, int slot) override;
  void HideHandCard(int slot) override;
  void SetAllHandSlotsVisible(bool visible) override;
  void HighlightHandCard(int slot) override;
  void ShowCardAt(TCard card, int x, int y) override;
  void EraseCardAt(int x, int y) override;
  void ShowPlayedCard(TSeat seat, TCard card) override;
  void RedrawPlayedCardAreas() override;
  void RedrawAllTrickPiles() override;
  void EraseAllTrickPiles() override;
  void ShowBlindNilPrompt(int state) override;
  void HideBlindNilPrompt() override;
  TRect BlindNilPromptRect(int state) override;
  bool IsBidPanelShown() override;
  void SetBidPanelShown(bool shown) override;
  void RedrawBidPanel() override;
  void HideBidPanel() override;
  TRect BidPanelRect() override;
  TRect BidButtonHitRect(int button) override;
  TRect PassCardSlotRect(int place) override;
  void ShowPassCards(const TPass& cards, int count, bool withSound) override;
  void ErasePassCards(int count) override;
  int GetPassButtonState() override;
  void ShowPassButton(int state) override;
  void HidePassButton() override;
  TRect PassButtonRect() override;

  void SetTeamScore(int team, std::int16_t value) override;
  void SetTeamSandbags(int team, std::int16_t value) override;
  void SetPlayerBid(TSeat seat, TBid bid) override;
  void SetPlayerTricks(TSeat seat, std::int16_t tricks) override;
  void UpdateScorePad() override;
  void ClearScoreHistory() override;
  bool ScoreHistoryEmpty() override;
  void AddScoreHistoryLine(int us, int them) override;
  void AddScoreHistoryRule() override;
  void AddScoreHistoryDoubleRule() override;

  void LayoutWithoutChat() override;
  void LayoutWithChat() override;
  void ShowChatWindow() override;
  void ShowTableMessage(const std::string& text) override;
  void RefreshPlugInList(int which) override;

  // --- Services form, animation scheduler and button tracking (MainFlowBinding.cpp) -----------
  TFlowPoint TrackBidButton(int button, TFlowPoint pressed) override;
  // Does not return until the mouse button is released or the 30000 ms bound ends the wait. The
  // result is true when the pointer's last position is on the button, and also when there is no
  // location form.
  bool TrackPassButton() override;
  // Answers true without frmGameHelpers, so that a step waiting for a timer goes on instead of
  // waiting for ever.
  bool TimerElapsed(int slot, int ticks) override;
  void ResetTimer(int slot) override;
  void ResetTimers() override;
  void WaitTicks(int ticks) override;
  int ThinkingDelay() override;
  void PlaySound(int wave) override;
  void PlaySoundOnChannel0(int wave) override;
  void ShowGameMessage(const std::string& text) override;
  std::int16_t TutorCardSlot() override;
  void SetTutorCardSlot(std::int16_t slot) override;
  void ClearCardHighlight() override;
  void ClearHandCards() override;
  // Tells frmGameHelpers whether the last message was a left button press, so it has to run before
  // another message replaces that one.
  bool HandleTableClick() override;
  // Without frmGameHelpers this is true and IsAnimating is false, so both agree that nothing is
  // running.
  bool AnimationDone() override;
  bool IsAnimating() override;
  void StopAnimation() override;
  void StartDeal(const THand& cards, bool withSound) override;
  void StartDealFaceDown() override;
  void StartNilAnimation(int count) override;
  // The arrays travel as bare pointers with no length, so both must hold as many scores as the
  // animation reads.
  void StartScoreAnimation(const std::int16_t* oldScores, const std::int16_t* newScores) override;
  void StartGameOver(bool won) override;
  void StartPuppetGesture(TSeat seat, int group, int mood) override;
  void PuppetSpeak(TSeat seat, int group, int mood) override;
  // --- End of the services form and the animation scheduler -----------------------------------

 private:
  Tfrmmain& window_;
};
