// SPDX-License-Identifier: MIT
#include "netgame/Roles.h"

#include "netgame/NetPlayers.h"

NSpGamePrivate* gNetGame = nullptr;
std::uint8_t gIsHost = 0;
std::uint8_t gNetworkAvailable = 0;

namespace {
bool (*gLobbyConnected)() = nullptr;
}

void SetLobbyConnectedQuery(bool (*connected)()) { gLobbyConnected = connected; }

bool IsNetworkGame() { return gNetGame != nullptr; }
bool IsNetworkHost() { return gNetGame != nullptr && gIsHost; }
bool IsNetworkClient() { return gNetGame != nullptr && !gIsHost; }
bool IsSoloOrHost() { return gNetGame == nullptr || gIsHost; }

bool ActsForPlayer(int seat) {
  if (gNetGame == nullptr || seat == 1) return true;
  return gIsHost && seat >= 2 && seat <= 4 && IsComputerPlayer(seat);
}

bool IsMultiplayerNetworkGame() { return gNetGame != nullptr && gNetPlayerCount > 1; }

bool IsSignedOnToLobby() { return gNetworkAvailable && gLobbyConnected && gLobbyConnected(); }
