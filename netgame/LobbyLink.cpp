// SPDX-License-Identifier: MIT
#include "netgame/LobbyLink.h"

namespace {

// A lobby that never signs on: every report and window call is accepted and does nothing.
class TLobbyStandIn final : public TLobbyLink {
 public:
  int InitLobby(const char*, std::uint32_t, const std::uint8_t*, int, bool, int) override {
    return 0;
  }
  void SetGameCallback(TLobbyGameCallback) override {}
  void ShutDownLobby() override {}
  void EnableLobbySounds() override {}
  void DisableLobbySounds() override {}
  void LobbyIdle() override {}
  bool IsConnected() override { return false; }
  void SignOn(const char*, const char*, bool, bool) override {}
  void SignOff() override {}
  std::string GetLobbyUserName() override { return {}; }
  std::string GetLobbyPassword() override { return {}; }
  void ShowLobbyWindow() override {}
  void HideLobbyWindow() override {}
  bool LobbyWindowVisible() override { return false; }
  void MoveLobbyWindow(int, int) override {}
  void DisableLobbyActions() override {}
  void EnableLobbyActions() override {}
  int EndLobbyGame(NSpGamePrivate*&) override { return 0; }
  std::int32_t MemberRating() override { return 0; }
  int ReportPoints(std::int32_t) override { return 0; }
  int SendGameRoster(const TPlayerSummary&) override { return 0; }
  int SendGameResults(const TPlayerSummary&) override { return 1; }
  void SetHostedGameStatus(bool) override {}
  void AddHostedGameSeat(int) override {}
  void RemoveHostedGameSeat(int) override {}
};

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
