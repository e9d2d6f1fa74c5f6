// SPDX-License-Identifier: MIT
// The engine's process-wide game state. The game application and the network game write these
// tables directly as the game advances; the painter reads them; the engine's own functions read
// them and write only the computer players' memory, passes and thoughts. Single-threaded, no locks.
// Every table starts at its reset value (see Tables.cpp), never at zero.
#pragma once

#include <cstdint>

#include "engine/Cards.h"
#include "platform/resources/ResourceModule.h"

// clang-format off
extern THand gHands[5];              // [seat 1..4] hand of each seat; row 0 unused; deal, pass, play, undo, computer passing
extern TTrick gTricks[14];           // [trick 0..12] tricks of this hand; 13 stays empty; trick play, undo
extern std::int16_t gTrickNumber;    // current trick 0..12, 13 after the last; trick play, undo
extern TBid gBids[5];                // [seat] bids of this hand; bidding, undo, network
extern std::int16_t gTricksTaken[5]; // [seat] tricks won this hand; trick play, undo
extern std::int16_t gTeamScores[2];  // [0 Us, 1 Them] game totals; scoring, undo, network
extern std::int16_t gTeamBags[2];    // [0 Us, 1 Them] sandbags carried; scoring, undo
extern std::uint8_t gSpadesBroken;   // a Ruvezo card has been played this hand; trick play, undo, network
extern std::uint8_t gTrumpSuit;      // trump suit, 0 each hand; game flow
extern TCard gDeck[52];              // this hand's deck, kNoCard when cleared; game flow, network deal
extern TSeat gCurrentPlayer;         // seat to play; trick play
extern TSeat gTrickLeader;           // seat leading the current trick; trick play
extern TSeat gDealer;                // dealer, 1 at a new game; game flow, network deal
extern TSeat gCurrentBidder;         // seat to bid; game flow, bidding, network
extern TPass gPassSelection;         // cards the local player chose to pass; passing flow
extern std::int16_t gPassCount;      // cards the local player's team passes this hand; passing flow
extern TGameRules gGameRules;        // rules in force; rules dialog, settings load, network Rules message
extern TGameRules gSavedGameRules;   // rules as stored in the settings, used by a new solo game; settings, rules dialog
extern TSeatLevels gSeatLevels;      // levels in force; settings, Puppets dialog, network game
extern TSeatLevels gSavedSeatLevels; // levels stored in the settings; settings, Puppets dialog
extern TGameMode gGameMode;          // "solo" or "netg" (see MakeGameMode); game flow, network game
extern std::int8_t gGamePhase;       // game phase, 0 idle; game flow and its callers
extern TModuleHandle gResourceModule;      // the program's own resources, set at start-up; read by string lists
extern TCardMemory gCardMemory;            // computer players' memory of this hand; CardMemory only
extern TCardMemory gCardMemoryStack[14];   // [0..depth-1] undo copies, one per completed trick; CardMemory only
extern std::int16_t gCardMemoryDepth;      // entries in use in gCardMemoryStack, 0..13; CardMemory only
extern TPass gPassedCards[5];              // [seat] cards each seat passed this hand; CardMemory only
extern TPlayStrategy gPlayExplanation[5];  // [seat] strategy of the seat's last computer card; CardMemory only
extern std::uint8_t gThoughtReady[5];      // [seat 2..4] gPlayExplanation belongs to this trick; CardMemory only
extern char gThoughtText[200];             // the last bid thought; thought texts only
extern std::uint8_t gDemonstration;        // the application's demonstration setting; settings (owned by the app)
// clang-format on

// Game phases (gGamePhase); stable numbers the flow and the network game share.
enum : std::int8_t {
  kPhaseNetGameOver = -1,   // a network game that is over
  kPhaseIdle = 0,           // no game in progress
  kPhaseGathering = 5,      // a network game gathering players
  kPhaseBetweenHands = 10,  // a network game waiting until every player is ready
  kPhaseDeal = 13,
  kPhaseBlindNil = 15,
  kPhaseBidding = 20,
  kPhasePassing = 25,
  kPhaseAwaitPlay = 29,  // a network joiner waiting for the host to begin play
  kPhasePlay = 30,       // trick play, hand scoring and game over
};

// Read accessors used by the rules and the computer players.
inline bool IsLaterTrick() { return gTrickNumber > 0; }
inline bool SpadesBroken() { return gSpadesBroken != 0; }
inline TSeat CurrentPlayer() { return gCurrentPlayer; }
inline TSeat TrickLeader() { return gTrickLeader; }
inline bool IsSoloGame() { return GameModeIs(gGameMode, "solo"); }

// The engine's share of a new game: totals (team Us starts at the handicap in a solo game),
// bags, dealer 1, then ResetHandTables. The game application adds its own steps around it.
void ResetGameTables();
// The engine's share of a new hand: bids not yet bid, no tricks taken, hands, tricks, deck and
// the pass selection empty, trick 0, Ruvezo unbroken and trump, the seat after the dealer to bid,
// and the card memory reset.
void ResetHandTables();
