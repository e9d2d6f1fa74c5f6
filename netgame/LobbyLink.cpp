// SPDX-License-Identifier: MIT
#include "netgame/LobbyLink.h"

namespace {

TLobbyStandIn gStandIn;
TLobbyFactory gFactory = nullptr;
std::unique_ptr<TLobbyLink> gLobby;

}  // namespace

void SetLobbyFactory(TLobbyFactory factory) { gFactory = factory; }

TLobbyLink& CreateLobby() {
  if (!gLobby && gFactory) gLobby = gFactory();
  return Lobby();
}

void DestroyLobby() { gLobby.reset(); }

TLobbyLink& Lobby() { return gLobby ? *gLobby : static_cast<TLobbyLink&>(gStandIn); }
