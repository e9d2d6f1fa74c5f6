// SPDX-License-Identifier: MIT
#include "netgame/Roles.h"

#include "netgame/LobbyLink.h"
#include "netgame/NetPlayers.h"

// Answers from shared globals what this machine decides; a null gNetGame means solo play whatever
// gIsHost holds.
NSpGamePrivate* gNetGame = nullptr;
std::uint8_t gIsHost = 0;
std::uint8_t gNetworkAvailable = 0;

bool IsNetworkGame() { return gNetGame != nullptr; }
bool IsNetworkHost() { return gNetGame != nullptr && gIsHost; }
bool IsNetworkClient() { return gNetGame != nullptr && !gIsHost; }
bool IsSoloOrHost() { return gNetGame == nullptr || gIsHost; }

bool ActsForPlayer(int seat) {
  if (gNetGame == nullptr || seat == 1) return true;
  // The seat range is tested first, so only seats 2 to 4 are looked up as computer players.
  return gIsHost && seat >= 2 && seat <= 4 && IsComputerPlayer(seat);
}

bool IsMultiplayerNetworkGame() { return gNetGame != nullptr && gNetPlayerCount > 1; }

bool IsSignedOnToLobby() { return gNetworkAvailable && Lobby().IsConnected(); }
