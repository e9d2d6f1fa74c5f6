// SPDX-License-Identifier: MIT
// A scripted stand-in for everything the game flow calls: a tick clock for its timers, hit
// rectangles laid out on a grid, animations that last a few ticks, and records of what was
// said, shown and written to the Score Pad.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/FlowServices.h"

class TScriptedServices : public TFlowServices {
 public:
  // The clock the timers run on; each Tick advances it by one 50 ms timer period.
  std::uint64_t now = 1000;
  TFlowMessage message;
  int animationLeft = 0;  // ticks until the running animation ends
  bool gameOverScene = false;
  std::vector<std::string> gameMessages, statusTexts, history;
  std::vector<int> sounds, locationSounds;
  std::vector<std::string> reactions;  // "gesture seat group mood" / "speak seat group mood"
  std::map<int, int> expressions;
  int beeps = 0, scoreRolls = 0, gameOvers = 0, redraws = 0, highlights = 0;
  bool lastGameWon = false;

  void Tick() {
    now += 3;
    message = {};
    if (animationLeft > 0) --animationLeft;
  }
  void Click(int x, int y) { message = {kMsgLeftButtonDown, x, y, 0}; }
  void Key(int key) { message = {kMsgKeyDown, 0, 0, key}; }

  static TRect SlotRect(int slot) { return {slot * 20, 400, slot * 20 + 19, 480}; }
  static TRect ButtonRect(int n) { return {n * 30, 300, n * 30 + 25, 320}; }
  static TRect PlaceRect(int n) { return {n * 80, 200, n * 80 + 70, 290}; }
  static constexpr TRect kYes{100, 100, 150, 120}, kNo{200, 100, 250, 120};
  static constexpr TRect kPassButton{500, 200, 540, 220};

  TFlowMessage LastMessage() override { return message; }
  void Beep() override { ++beeps; }
  bool TimerElapsed(int slot, int ticks) override {
    if (deadlines_[slot] == 0) deadlines_[slot] = now + static_cast<std::uint64_t>(ticks);
    if (now < deadlines_[slot]) return false;
    deadlines_[slot] = 0;
    return true;
  }
  void ResetTimer(int slot) override { deadlines_[slot] = 0; }
  void ResetTimers() override { deadlines_[0] = deadlines_[1] = 0; }
  std::uint64_t Deadline(int slot) const { return deadlines_[slot]; }
  void PlaySound(int wave) override { sounds.push_back(wave); }
  void PlaySoundOnChannel0(int wave) override { sounds.push_back(wave); }
  void ShowGameMessage(const std::string& text) override {
    if (gameMessages.empty() || gameMessages.back() != text) gameMessages.push_back(text);
  }
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void PlayLocationSound(int n) override { locationSounds.push_back(n); }

  bool HandleTableClick() override {
    if (message.kind != kMsgLeftButtonDown || !gameOverScene) return false;
    gameOverScene = false;
    return true;
  }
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
  int GetExpression(TSeat seat) override { return expressions[seat]; }
  void SetExpression(TSeat seat, int e) override { expressions[seat] = e; }
  void RedrawTable() override { ++redraws; }
  void HighlightHandCard(int) override { ++highlights; }

  TRect HandSlotRect(int slot) override { return SlotRect(slot); }
  TRect BlindNilPromptRect(int state) override { return state == 2 ? kYes : kNo; }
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
  std::uint64_t deadlines_[2] = {0, 0};
};
