// SPDX-License-Identifier: MIT
// Which part this machine plays: is there a network game, does it host, for which seats does it
// decide. The game flow, the menus and the dialogs ask these on nearly every step; in solo play
// (no game reference) every answer is the solo one.
#pragma once

#include <cstdint>

struct NSpGamePrivate;

// clang-format off
extern NSpGamePrivate* gNetGame;         // the game reference; null in solo play; game connection
extern std::uint8_t gIsHost;             // this machine hosts gNetGame; game connection
extern std::uint8_t gNetworkAvailable;   // networking started; false leaves the program in solo play
// clang-format on

bool IsNetworkGame();
bool IsNetworkHost();
bool IsNetworkClient();
bool IsSoloOrHost();
// Seat 1 always, every seat without a game, and on the host the computer seats.
bool ActsForPlayer(int seat);
bool IsMultiplayerNetworkGame();
bool IsSignedOnToLobby();
