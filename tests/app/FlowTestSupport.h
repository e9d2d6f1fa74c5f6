// SPDX-License-Identifier: MIT
// A scripted stand-in for everything the game flow calls: a tick clock for its timers, hit
// rectangles laid out on a grid, animations that last a few ticks, and records of what was
// said, shown and written to the Score Pad.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/FlowServices.h"

// Every service doing nothing, so a stand-in overrides only what it watches.
class TFlowServicesDefaults : public TFlowServices {
 public:
  TFlowMessage LastMessage() override { return {}; }
  TFlowPoint TrackBidButton(int /*button*/, TFlowPoint pressed) override { return pressed; }
  bool TrackPassButton() override { return true; }
  void Beep() override {}
  // With no clock behind it, a wait ends the first time it is asked about, so a flow on these
  // defaults never stalls on a timer.
  bool TimerElapsed(int /*slot*/, int /*ticks*/) override { return true; }
  void ResetTimer(int /*slot*/) override {}
  void ResetTimers() override {}
  void WaitTicks(int /*ticks*/) override {}
  // TScriptedServices keeps this value, so the computer bid delays measured in the tests start
  // from 4 ticks.
  int ThinkingDelay() override { return 4; }
  void PlaySound(int /*wave*/) override {}
  void PlaySoundOnChannel0(int /*wave*/) override {}
  void ShowGameMessage(const std::string& /*text*/) override {}
  // The tutor slot, the bid panel and the pass button keep real state even here, because the flow
  // and the tests read back what was last set. Slot 0 is a real card, so -1 stands for no
  // highlight.
  std::int16_t TutorCardSlot() override { return tutorCardSlot_; }
  void SetTutorCardSlot(std::int16_t slot) override { tutorCardSlot_ = slot; }
  void ClearCardHighlight() override { tutorCardSlot_ = -1; }
  void ClearHandCards() override {}
  bool HandleTableClick() override { return false; }
  // This has to agree with IsAnimating below: nothing ever runs, so a flow waiting for an
  // animation goes on at once.
  bool AnimationDone() override { return true; }
  bool IsAnimating() override { return false; }
  void StopAnimation() override {}
  void StartDeal(const THand& /*cards*/, bool /*withSound*/) override {}
  void StartDealFaceDown() override {}
  void StartNilAnimation(int /*count*/) override {}
  void StartScoreAnimation(const std::int16_t* /*oldScores*/,
                           const std::int16_t* /*newScores*/) override {}
  void StartGameOver(bool /*won*/) override {}
  void StartPuppetGesture(TSeat /*seat*/, int /*group*/, int /*mood*/) override {}
  void PuppetSpeak(TSeat /*seat*/, int /*group*/, int /*mood*/) override {}
  void ScheduleBlink(TSeat /*seat*/) override {}
  int GetExpression(TSeat /*seat*/) override { return 0; }
  void SetExpression(TSeat /*seat*/, int /*expression*/) override {}
  std::string SeatName(TSeat seat) override {
    static const char* const kNames[5] = {"", "You", "Left", "Partner", "Right"};
    // Seats count from 1, which is why entry 0 is empty. A seat above 4 gets an empty name instead
    // of a read past the array.
    return seat <= 4 ? kNames[seat] : "";
  }
  void RedrawTable() override {}
  void PlayLocationSound(int /*n*/) override {}
  void ShowStatusText(const std::string& /*text*/) override {}
  void HideStatusText() override {}
  void ForgetStatusText() override {}
  void ShowBidTally() override {}
  void ShowOrnamentFrame(int /*frame*/) override {}
  void SetScorePadPlace(int /*place*/) override {}
  void HideScorePad() override {}
  TRect HandSlotRect(int /*slot*/) override { return {}; }
  void ShowHandCard(TCard /*card*/, int /*slot*/) override {}
  void HideHandCard(int /*slot*/) override {}
  void SetAllHandSlotsVisible(bool /*visible*/) override {}
  void HighlightHandCard(int /*slot*/) override {}
  void ShowCardAt(TCard /*card*/, int /*x*/, int /*y*/) override {}
  void EraseCardAt(int /*x*/, int /*y*/) override {}
  void ShowPlayedCard(TSeat /*seat*/, TCard /*card*/) override {}
  void RedrawPlayedCardAreas() override {}
  void RedrawAllTrickPiles() override {}
  void EraseAllTrickPiles() override {}
  void ShowBlindNilPrompt(int /*state*/) override {}
  void HideBlindNilPrompt() override {}
  TRect BlindNilPromptRect(int /*state*/) override { return {}; }
  bool IsBidPanelShown() override { return bidPanelShown_; }
  void SetBidPanelShown(bool shown) override { bidPanelShown_ = shown; }
  // Redrawing also marks the panel as shown, so a test polling IsBidPanelShown sees it whichever
  // of the two calls the flow used.
  void RedrawBidPanel() override { bidPanelShown_ = true; }
  void HideBidPanel() override { bidPanelShown_ = false; }
  TRect BidPanelRect() override { return {}; }
  TRect BidButtonHitRect(int /*button*/) override { return {}; }
  TRect PassCardSlotRect(int /*place*/) override { return {}; }
  void ShowPassCards(const TPass& /*cards*/, int /*count*/, bool /*withSound*/) override {}
  void ErasePassCards(int /*count*/) override {}
  int GetPassButtonState() override { return passButtonState_; }
  void ShowPassButton(int state) override { passButtonState_ = state; }
  void HidePassButton() override { passButtonState_ = 0; }
  TRect PassButtonRect() override { return {}; }
  void SetTeamScore(int /*team*/, std::int16_t /*value*/) override {}
  void SetTeamSandbags(int /*team*/, std::int16_t /*value*/) override {}
  void SetPlayerBid(TSeat /*seat*/, TBid /*bid*/) override {}
  void SetPlayerTricks(TSeat /*seat*/, std::int16_t /*tricks*/) override {}
  void UpdateScorePad() override {}
  void ClearScoreHistory() override {}
  bool ScoreHistoryEmpty() override { return true; }
  void AddScoreHistoryLine(int /*us*/, int /*them*/) override {}
  void AddScoreHistoryRule() override {}
  void AddScoreHistoryDoubleRule() override {}
  void LayoutWithoutChat() override {}
  void LayoutWithChat() override {}
  void ShowChatWindow() override {}
  void ShowTableMessage(const std::string& /*text*/) override {}
  void RefreshPlugInList(int /*which*/) override {}

 private:
  std::int16_t tutorCardSlot_ = -1;
  bool bidPanelShown_ = false;
  int passButtonState_ = 0;
};

// Turns the flow's calls into state a test can script and read. The usual round is Tick, then at
// most one Click or Key, then one GameStep. Time and animations move in Tick, unless a test
// changes the public fields itself, so repeated steps without a Tick see the same clock and the
// same message.
class TScriptedServices : public TFlowServicesDefaults {
 public:
  // The clock the timers run on; each Tick advances it by one 50 ms timer period.
  std::uint64_t now = 1000;
  // Reading does not use the message up: it stays until the next Tick, Click or Key replaces it.
  TFlowMessage message;
  int animationLeft = 0;  // ticks until the running animation ends
  // Unlike animationLeft this scene does not run out with the ticks; it ends with a click or with
  // StopAnimation.
  bool gameOverScene = false;
  std::vector<std::string> gameMessages, statusTexts, history;
  std::vector<int> sounds, locationSounds;
  std::vector<std::string> reactions;  // "gesture seat group mood" / "speak seat group mood"
  std::map<int, int> expressions;
  int beeps = 0, scoreRolls = 0, gameOvers = 0, redraws = 0, highlights = 0;
  bool lastGameWon = false;

  // Input has to be given after the Tick and before the step, since the old message is wiped here.
  // A wait of 30 ticks takes ten calls, because the clock moves by 3.
  void Tick() {
    now += 3;
    message = {};
    if (animationLeft > 0) --animationLeft;
  }
  void Click(int x, int y) { message = {kMsgLeftButtonDown, x, y, 0}; }
  void Key(int key) { message = {kMsgKeyDown, 0, 0, key}; }

  // Neighbouring slots do not touch: slot 3 covers x 60 to 79 and slot 4 starts at 80, so a click
  // inside one can't hit two cards.
  static TRect SlotRect(int slot) { return {slot * 20, 400, slot * 20 + 19, 480}; }
  static TRect ButtonRect(int n) { return {n * 30, 300, n * 30 + 25, 320}; }
  static TRect PlaceRect(int n) { return {n * 80, 200, n * 80 + 70, 290}; }
  static constexpr TRect kYes{100, 100, 150, 120}, kNo{200, 100, 250, 120};
  static constexpr TRect kPassButton{500, 200, 540, 220};

  TFlowMessage LastMessage() override { return message; }
  void Beep() override { ++beeps; }
  // The first call on an idle slot starts the wait, and later calls compare against that deadline
  // whatever ticks they pass. Asked for 30 at clock 1000, it answers false until the clock reaches
  // 1030. Zero marks an idle slot, which works because the clock starts at 1000 and a real
  // deadline is never 0. Zero ticks elapse at once.
  bool TimerElapsed(int slot, int ticks) override {
    if (deadlines_[slot] == 0) deadlines_[slot] = now + static_cast<std::uint64_t>(ticks);
    if (now < deadlines_[slot]) return false;
    // The slot goes idle again, so the next call begins a new wait instead of reporting the old
    // one once more.
    deadlines_[slot] = 0;
    return true;
  }
  void ResetTimer(int slot) override { deadlines_[slot] = 0; }
  void ResetTimers() override { deadlines_[0] = deadlines_[1] = 0; }
  // Lets a test tell whether a wait is pending without starting one, as TimerElapsed would; 0
  // means none.
  std::uint64_t Deadline(int slot) const { return deadlines_[slot]; }
  void PlaySound(int wave) override { sounds.push_back(wave); }
  // Both sound calls share one list, so sounds.back() is the latest sound whichever way it was
  // asked for.
  void PlaySoundOnChannel0(int wave) override { sounds.push_back(wave); }
  void ShowGameMessage(const std::string& text) override {
    // A prompt shown again on step after step is recorded once, so the list counts changes of
    // text: A, A, B, A is kept as A, B, A.
    if (gameMessages.empty() || gameMessages.back() != text) gameMessages.push_back(text);
  }
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void PlayLocationSound(int n) override { locationSounds.push_back(n); }

  // A click is used up only while the game-over scene is up. The scene ends with it, so a second
  // call with the same message returns false.
  bool HandleTableClick() override {
    if (message.kind != kMsgLeftButtonDown || !gameOverScene) return false;
    gameOverScene = false;
    return true;
  }
  // The game-over scene is left out here but counted in IsAnimating. While it is up both return
  // true, so RunUntil can stop at a sub-step that is waiting for the closing click.
  bool AnimationDone() override { return animationLeft == 0; }
  bool IsAnimating() override { return animationLeft > 0 || gameOverScene; }
  void StopAnimation() override {
    animationLeft = 0;
    gameOverScene = false;
  }
  void StartDeal(const THand&, bool) override { animationLeft = 3; }
  void StartDealFaceDown() override { animationLeft = 3; }
  void StartNilAnimation(int) override { animationLeft = 2; }
  void StartScoreAnimation(const std::int16_t*, const std::int16_t*) override {
    ++scoreRolls;
    animationLeft = 2;
  }
  void StartGameOver(bool won) override {
    ++gameOvers;
    lastGameWon = won;
    // This must come before the flag is set, because StopAnimation clears gameOverScene too; the
    // other way round the scene would be gone at once.
    StopAnimation();
    gameOverScene = true;
  }
  void StartPuppetGesture(TSeat seat, int group, int mood) override {
    reactions.push_back("gesture " + std::to_string(seat) + " " + std::to_string(group) + " " +
                        std::to_string(mood));
  }
  void PuppetSpeak(TSeat seat, int group, int mood) override {
    reactions.push_back("speak " + std::to_string(seat) + " " + std::to_string(group) + " " +
                        std::to_string(mood));
  }
  // Reading a seat that has no expression yet adds an entry of 0 to the map, the same answer the
  // default service gives.
  int GetExpression(TSeat seat) override { return expressions[seat]; }
  void SetExpression(TSeat seat, int e) override { expressions[seat] = e; }
  void RedrawTable() override { ++redraws; }
  void HighlightHandCard(int) override { ++highlights; }

  TRect HandSlotRect(int slot) override { return SlotRect(slot); }
  // State 2 is the Yes button; any other state gets the No rectangle.
  TRect BlindNilPromptRect(int state) override { return state == 2 ? kYes : kNo; }
  // Wide enough to hold the buttons 0 to 12: the last one spans x 360 to 385 and y 300 to 320.
  TRect BidPanelRect() override { return {0, 290, 420, 330}; }
  TRect BidButtonHitRect(int n) override { return ButtonRect(n); }
  TRect PassCardSlotRect(int n) override { return PlaceRect(n); }
  TRect PassButtonRect() override { return kPassButton; }

  void AddScoreHistoryLine(int us, int them) override {
    history.push_back(std::to_string(us) + " " + std::to_string(them));
  }
  void AddScoreHistoryRule() override { history.push_back("-"); }
  void AddScoreHistoryDoubleRule() override { history.push_back("="); }
  void ClearScoreHistory() override { history.clear(); }
  bool ScoreHistoryEmpty() override { return history.empty(); }

 private:
  // One deadline for each timer slot. The slot number is used directly as the index, so it must be
  // 0 or 1.
  std::uint64_t deadlines_[2] = {0, 0};
};
