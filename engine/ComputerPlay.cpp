// SPDX-License-Identifier: MIT
// The computer players' card entry points.
#include "engine/ComputerPlay.h"

#include "engine/CardMemory.h"
#include "engine/CardPlay.h"
#include "engine/Tables.h"

namespace {

// Seats 2..4 go through here: the thought is marked before the choice, and the strategy code lands
// in the seat's own gPlayExplanation entry.
int PlayForSeat(TSeat seat) {
  MarkThoughtReady(seat);
  return ChooseCardToPlay(seat, &gPlayExplanation[seat]);
}

}  // namespace

int ComputerPlayPlayer1() { return ChooseCardToPlay(1, &gPlayExplanation[1]); }
int ComputerPlayPlayer2() { return PlayForSeat(2); }
int ComputerPlayPlayer3() { return PlayForSeat(3); }
int ComputerPlayPlayer4() { return PlayForSeat(4); }

// Seats outside 1..4 never reach the tables; their -1 equals the answer for an empty hand.
int ComputerPlayForSeat(TSeat seat) {
  switch (seat) {
    case 1:
      return ComputerPlayPlayer1();
    case 2:
      return ComputerPlayPlayer2();
    case 3:
      return ComputerPlayPlayer3();
    case 4:
      return ComputerPlayPlayer4();
    default:
      return -1;
  }
}
