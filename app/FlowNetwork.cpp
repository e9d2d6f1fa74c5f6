// SPDX-License-Identifier: MIT
// The game flow of a network table: starting and restarting a network game at the table.
#include "app/GameFlow.h"
#include "engine/Tables.h"

void TGameFlow::StartNetGame() {
  // The floating chat window replaces the chat area when the user chose it; until it exists the
  // chat area serves either way.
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
