// SPDX-License-Identifier: MIT
// The game flow's dispatcher and the start of games and hands: new game, resets, the deal.
#include "app/GameFlow.h"

#include <cstdio>

#include "app/Settings.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"

std::uint8_t gAutoFinish = 0;

bool TGameFlow::IsClick() const { return svc_.LastMessage().kind == kMsgLeftButtonDown; }

void TGameFlow::ExpressionsToPlain() {
  for (TSeat seat = 2; seat <= 4; ++seat)
    if (svc_.GetExpression(seat) != 0) svc_.SetExpression(seat, 0);
}

bool TGameFlow::GameStep() {
  if (svc_.HandleTableClick()) return true;
  if (!svc_.AnimationDone()) return false;
  switch (gGamePhase) {
    case kPhaseDeal:
      DealStep();
      return false;  // a click during the deal is never consumed
    case kPhaseBlindNil:
      return BlindNilStep();
    case kPhaseBidding:
      return BiddingStep();
    case kPhasePassing:
      return PassingStep();
    case kPhasePlay:
      return PlayStep();
    default:
      return false;
  }
}

bool TGameFlow::CanAct() { return svc_.AnimationDone() && (PhaseStep == 0 || PhaseStep == 7); }

void TGameFlow::ResetStep() {
  svc_.StopAnimation();
  // A wait cut short must not fire later at its stale deadline.
  svc_.ResetTimer(0);
  PhaseStep = 0;
}

void TGameFlow::NewSoloGame() {
  gGameMode = kGameModeSolo;
  svc_.LayoutWithoutChat();
  ResetGame();
  svc_.RefreshPlugInList(0);
  AddNewGameScorePadLines();
  svc_.StopAnimation();
  svc_.ResetTimers();
  NextHand();
}

void TGameFlow::AddNewGameScorePadLines() {
  if (gClearScorePad) svc_.ClearScoreHistory();
  if (!svc_.ScoreHistoryEmpty()) svc_.AddScoreHistoryDoubleRule();
  svc_.AddScoreHistoryLine(gTeamScores[0], gTeamScores[1]);
}

void TGameFlow::ResetGame() {
  // An auto-finish belongs to the hand it was started in, never to the next game's first hand.
  StopAutoFinish();
  svc_.SetScorePadPlace(0);
  ResetGameTables();  // totals (Us at the handicap in a solo game), bags, bids, dealer 1
  for (int team = 0; team < 2; ++team) {
    svc_.SetTeamScore(team, gTeamScores[team]);
    svc_.SetTeamSandbags(team, gTeamBags[team]);
  }
  svc_.SetTutorCardSlot(-1);
  HandNumber = 0;
  ResetHand();
}

void TGameFlow::ResetHand() {
  ResetHandTables();  // bids, tricks taken, hands, tricks, deck, card memory, first bidder
  for (TSeat seat = 0; seat <= 4; ++seat) {
    svc_.SetPlayerBid(seat, kBidNone);
    svc_.SetPlayerTricks(seat, 0);
  }
  svc_.SetTutorCardSlot(-1);
  ForgetTutorAdvice();
  if (svc_.GetPassButtonState() != 0) svc_.HidePassButton();
  SetTurnText(true);
  ClearUndo();
  svc_.ForgetStatusText();
  svc_.SetBidPanelShown(false);
  svc_.SetAllHandSlotsVisible(false);
  svc_.UpdateScorePad();
}

void TGameFlow::NextHand() {
  ResetHand();
  gGamePhase = kPhaseIdle;
  DealHand();
}

void TGameFlow::SaveDealtHands(const THand* hands) {
  for (TSeat seat = 1; seat <= 4; ++seat) DealtHands[seat] = hands[seat];
}

void TGameFlow::DealHand() {
  gGamePhase = kPhaseDeal;
  PhaseStep = 0;
  svc_.UpdateScorePad();
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
  SaveDealtHands(gHands);
  // The south hand arrives card by card with the deal animation.
  ShownHand = gHands[1];
  ClearHand(gHands[1]);
  svc_.RedrawTable();
  DealStep();
}

void TGameFlow::DealStep() {
  if (PhaseStep == 0) {
    gHands[1] = ShownHand;
    if (gGameRules.allowBlindNilBids)
      svc_.StartDealFaceDown();
    else
      svc_.StartDeal(gHands[1], true);
    PhaseStep = 1;
    return;
  }
  if (PhaseStep != 1) return;
  for (TSeat seat = 2; seat <= 4; ++seat) svc_.ScheduleBlink(seat);
  if (gGameRules.allowBlindNilBids && !(gDemonstration && IsSoloGame())) {
    gGamePhase = kPhaseBlindNil;
    if (IsSoloGame()) {
      SavedBidder = gCurrentBidder;
      gCurrentBidder = 1;  // only the local player is asked
    }
    if (gCurrentBidder == 1) svc_.ShowBlindNilPrompt(1);
  } else {
    gGamePhase = kPhaseBidding;
  }
  PhaseStep = 0;
}

// --- Solo statistics ------------------------------------------------------------------------

double SoloWonPercent() {
  if (gSoloPlayed <= 0) return gSoloWon > 0 ? 100.0 : 0.0;
  return static_cast<double>(gSoloWon) / gSoloPlayed * 100.0;
}

std::string SoloResultLine() {
  char text[128];
  std::snprintf(text, sizeof text, "Won %d, Lost %d (%3.1f%%)", static_cast<int>(gSoloWon),
                static_cast<int>(gSoloLost), SoloWonPercent());
  return text;
}

std::string SoloStatsText() {
  if (gSoloPlayed <= 0)
    return "Because you have not yet finished \r a solo game, there are no results.";
  char text[256];
  std::snprintf(text, sizeof text,
                "Solo Games Played: %d\rWon: %d (%3.1f%%)\rLost: %d\rCurrent Streak: %s %d",
                static_cast<int>(gSoloPlayed), static_cast<int>(gSoloWon), SoloWonPercent(),
                static_cast<int>(gSoloLost), gStreakIsWin ? "Won" : "Lost",
                static_cast<int>(gStreakLength));
  return text;
}

void ResetSoloStats() {
  gSoloWon = gSoloLost = gSoloPlayed = gStreakLength = 0;
  gStreakIsWin = 1;
}
