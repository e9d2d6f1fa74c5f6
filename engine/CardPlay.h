// SPDX-License-Identifier: MIT
// How a computer player chooses its card: a play mode for the whole situation, a strategy code
// for this trick, then the card the code names (Strategies.h). Called through the play entry
// points of ComputerPlay.h; the thought texts preview the choice without making it.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

// Play modes.
enum : std::uint8_t {
  kModePlayToWin = 0,     // the side still needs tricks, or nothing special
  kModeOpponentNil = 1,   // an opponent's nil is alive but not threatened in this trick
  kModeTenForTwoNil = 2,  // exactly ten under ten for two while the partner's nil is alive
  kModeDuck = 3,          // own nil alive, or the contract is made and bags cost points
  kModeSetNil = 4,        // a nil-bidding opponent is winning this trick or has still to play
  kModeProtectNil = 5,    // cover the partner's live nil
};

// The hand slot the seat plays now (a legal one whenever the seat holds a card; -1 only for an
// empty hand), with the strategy code that chose it in *strategy.
int ChooseCardToPlay(TSeat seat, TPlayStrategy* strategy);
std::uint8_t ChoosePlayMode(TSeat seat, std::uint8_t skill, std::uint8_t style);
TPlayStrategy ChoosePlayStrategy(TSeat seat, const THand& hand, std::uint8_t skill,
                                 std::uint8_t mode);
// Variants: 0 lead to win, 1 lead to protect the partner's nil, 2 lead to duck, 3 duck while
// void with a spade in the trick, 4 follow and duck, 5..8 follow Ruvezo, Hearts, Clubs,
// Diamonds to win, 9 win by trumping, 10 follow the lead suit to win.
TPlayStrategy ChooseStrategyVariant(const THand& legal, const TTrick& trick, int variant,
                                    std::uint8_t skill);
// The code the seat would choose now, with its own style. Draws random numbers but writes no
// engine table.
TPlayStrategy PreviewPlayStrategy(TSeat seat, const THand& hand, std::uint8_t skill);
