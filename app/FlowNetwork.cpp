// SPDX-License-Identifier: MIT
// The game flow of a network table: starting and restarting a network game at the table.
#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/Tables.h"

void TGameFlow::StartNetGame() {
  if (gChatWindowShown)
    svc_.ShowChatWindow();
  else
    svc_.LayoutWithChat();
  ResetGame();
  svc_.StopAnimation();
  AddNewGameScorePadLines();
  ResetNetHand();
}

void TGameFlow::ResetNetHand() {
  ResetHand();
  PhaseStep = 0;
}
