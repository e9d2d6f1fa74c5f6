// SPDX-License-Identifier: MIT
// What the computer players remember of the current hand, and the cards each seat passed.
// The game flow resets it at the deal, updates it after each trick and pushes and pops it with
// its undo of a trick; card play and the thought texts read it.
#pragma once

#include "engine/Cards.h"

void ResetCardMemory();
// Records a completed trick led by leader. The winner is accepted for the callers' convenience
// and not used.
void UpdateCardMemory(const TTrick& trick, TSeat leader, TSeat winner);
// One push per completed trick, one pop per trick taken back. A push beyond the stack or a pop
// of an empty stack does nothing.
void PushCardMemory();
void PopCardMemory();
void RecordPassedCards(TSeat seat, const TPass& pass);
void ClearThoughtFlags();
void MarkThoughtReady(TSeat seat);

// Computer bids for each seat, from its hand and levels, the bids made so far and the totals.
// Always 0 (nil) or 1..13, never blind nil. Seat 1's serves the local player's bid hint.
TBid ComputerBidPlayer1();
TBid ComputerBidPlayer2();
TBid ComputerBidPlayer3();
TBid ComputerBidPlayer4();
// The bid entry point of the given seat; kBidNone for a seat outside 1..4.
TBid ComputerBidForSeat(TSeat seat);

// Computer passes for seats 2..4 (seat 1 always chooses its own): out receives count cards
// (PassCounts), which leave the seat's hand and are recorded as its passed cards.
void ComputerPassPlayer2(TPass& out, std::int16_t count);
void ComputerPassPlayer3(TPass& out, std::int16_t count);
void ComputerPassPlayer4(TPass& out, std::int16_t count);
// The pass entry point of the given seat. Seat 1 gets the same procedure, for callers that play
// every seat themselves (the demonstration and the simulator); a seat outside 1..4 passes
// nothing.
void ComputerPassForSeat(TSeat seat, TPass& out, std::int16_t count);
