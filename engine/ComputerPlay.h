// SPDX-License-Identifier: MIT
// The computer players' card entry points, one per seat: the game flow (solo and network) calls
// them when it is the seat's turn. Each returns the hand slot to play and records the strategy
// that chose it for the thought texts.
#pragma once

#include "engine/Cards.h"

// Seat 1: the tutor's hint and the auto-play of the local hand; sets no thought flag.
int ComputerPlayPlayer1();
// Seats 2..4: marks the seat's thought as belonging to this trick, then chooses.
int ComputerPlayPlayer2();
int ComputerPlayPlayer3();
int ComputerPlayPlayer4();
// The entry point of the given seat; -1 for a seat outside 1..4.
int ComputerPlayForSeat(TSeat seat);
