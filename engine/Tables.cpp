// SPDX-License-Identifier: MIT
// Definitions of the engine's tables, at their reset values, beside the reset routines.
#include "engine/Tables.h"

#include <algorithm>
#include <cstring>

#include "engine/CardMemory.h"

// Constant initialisation throughout: other units' start-up code may read these before main.
THand gHands[5] = {kEmptyHand, kEmptyHand, kEmptyHand, kEmptyHand, kEmptyHand};
// gTrickNumber stands at 13 once the last trick is done, so the fourteenth row keeps
// gTricks[gTrickNumber] inside the array; tricks are stored only in rows 0 to 12.
TTrick gTricks[14] = {kEmptyTrick, kEmptyTrick, kEmptyTrick, kEmptyTrick, kEmptyTrick,
                      kEmptyTrick, kEmptyTrick, kEmptyTrick, kEmptyTrick, kEmptyTrick,
                      kEmptyTrick, kEmptyTrick, kEmptyTrick, kEmptyTrick};
std::int16_t gTrickNumber = 0;
// Row 0 belongs to no seat: seats run from 1 to 4 and index the array directly.
TBid gBids[5] = {kBidNone, kBidNone, kBidNone, kBidNone, kBidNone};
std::int16_t gTricksTaken[5] = {};
std::int16_t gTeamScores[2] = {};
std::int16_t gTeamBags[2] = {};
std::uint8_t gSpadesBroken = 0;
std::uint8_t gTrumpSuit = kRuvezo;
TCard gDeck[52] = {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                   kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                   kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                   kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                   kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                   kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
TSeat gCurrentPlayer = 2;
TSeat gTrickLeader = 2;
TSeat gDealer = 1;
TSeat gCurrentBidder = 2;
TPass gPassSelection = kEmptyPass;
std::int16_t gPassCount = 0;
TGameRules gGameRules = kDefaultGameRules;
TGameRules gSavedGameRules = kDefaultGameRules;
TSeatLevels gSeatLevels = kDefaultSeatLevels;
TSeatLevels gSavedSeatLevels = kDefaultSeatLevels;
TGameMode gGameMode = kGameModeSolo;
std::int8_t gGamePhase = 0;
TModuleHandle gResourceModule = nullptr;
TCardMemory gCardMemory = kResetCardMemory;
TCardMemory gCardMemoryStack[14] = {
    kResetCardMemory, kResetCardMemory, kResetCardMemory, kResetCardMemory, kResetCardMemory,
    kResetCardMemory, kResetCardMemory, kResetCardMemory, kResetCardMemory, kResetCardMemory,
    kResetCardMemory, kResetCardMemory, kResetCardMemory, kResetCardMemory};
std::int16_t gCardMemoryDepth = 0;
TPass gPassedCards[5] = {kEmptyPass, kEmptyPass, kEmptyPass, kEmptyPass, kEmptyPass};
TPlayStrategy gPlayExplanation[5] = {};
// While a seat's entry is 0, Think in Thoughts.cpp previews a strategy instead of reading
// gPlayExplanation.
std::uint8_t gThoughtReady[5] = {};
char gThoughtText[200] = {};
std::uint8_t gDemonstration = 0;

// gGameMode and gGameRules must already be set, because the starting score is read from them. The
// dealer has to be in place before ResetHandTables runs, since that call derives the first bidder
// from it.
void ResetGameTables() {
  gTeamScores[0] = IsSoloGame() ? static_cast<std::int16_t>(gGameRules.handicap) : 0;
  gTeamScores[1] = 0;
  gTeamBags[0] = gTeamBags[1] = 0;
  for (int seat = 1; seat <= 4; ++seat) gBids[seat] = kBidNil;
  gHands[1] = kEmptyHand;
  gDealer = 1;
  ResetHandTables();
}

// Does not itself assign gCurrentPlayer, gTrickLeader, gPassCount or gGamePhase, nor the scores
// and bags, which carry over from hand to hand.
void ResetHandTables() {
  for (int seat = 0; seat <= 4; ++seat) {
    gBids[seat] = kBidNone;
    gTricksTaken[seat] = 0;
    gHands[seat] = kEmptyHand;
  }
  // Covers all 14 rows, so row 13 is empty again as well.
  std::fill(std::begin(gTricks), std::end(gTricks), kEmptyTrick);
  std::fill(std::begin(gDeck), std::end(gDeck), kNoCard);
  gTrickNumber = 0;
  gSpadesBroken = 0;
  // Reads gDealer as it stands, so a new dealer must be chosen before the reset: with dealer 1,
  // seat 2 bids first.
  gCurrentBidder = NextPlayer(gDealer);
  gTrumpSuit = kRuvezo;
  gPassSelection = kEmptyPass;
  // RememberedCards relies on the card memory when it has recorded exactly the completed tricks,
  // so the memory has to go back to its start together with gTricks and gTrickNumber.
  ResetCardMemory();
}
