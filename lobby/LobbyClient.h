// SPDX-License-Identifier: MIT
// The lobby client behind the lobby seam: the program's start-up installs it, and the network
// start-up then creates it (with the lobby's windows) once networking runs. Two test hooks act
// at InitLobby: RUVEZO_TEST_LOBBY=ADDRESS:PORT in place of the stored server, and
// RUVEZO_TEST_SIGNON=guest:NAME or member:NAME:PASSWORD to sign on without the dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "netgame/LobbyLink.h"

class TSettingsStore;

// Makes the lobby client the program's lobby (SetLobbyFactory).
void InstallLobbyClient();

// A lobby client on the given settings store (the program's own unless a test passes one).
std::unique_ptr<TLobbyLink> MakeLobbyClient(TSettingsStore* store = nullptr);

// The two hooks as read from their variables; nothing when unset or malformed.
struct TTestLobbyServer {
  std::string address;
  int port = 0;
};
std::optional<TTestLobbyServer> TestLobbyServerFromEnvironment();
struct TTestSignOn {
  bool guest = true;
  std::string name;
  std::string password;
};
std::optional<TTestSignOn> TestSignOnFromEnvironment();
