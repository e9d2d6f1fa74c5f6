// SPDX-License-Identifier: MIT
#include "lobby/LobbyClient.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/GamehelpersServices.h"
#include "lobby/LobbySettings.h"
#include "lobby/LobbyTestHooks.h"
#include "lobby/Mainserver.h"
#include "lobby/Quillvane.h"

namespace {

// What the rating reckons an unrated player at; a member without points starts from it.
constexpr std::int32_t kNewMemberRating = 1600;

// Adapts the lobby's core form to the TLobbyLink interface. A call is passed to core_, or for
// window questions to frmMainServer, and what little logic there is here covers test hooks, the
// remembered password and the rating. InitLobby comes first: it starts the core and only then
// applies the hooks. The free functions below build the client, register it as the lobby factory
// and parse the two hook variables.
class TLobbyClient final : public TLobbyLink {
 public:
  explicit TLobbyClient(TSettingsStore& store) : core_(new TfrmQuillVane(store)) {}
  ~TLobbyClient() override { delete core_; }

  // A nonzero result of the core goes back unchanged and no hook is applied. The hooks come after
  // the core's own start so that their server replaces what the core holds by then.
  int InitLobby(const char* gameName, std::uint32_t creatorCode, const std::uint8_t* version,
                int context, bool observersAllowed, int maxPlayers) override {
    const int r =
        core_->InitLobby(gameName, creatorCode, version, context, observersAllowed, maxPlayers);
    if (r != 0) return r;
    StartLobbyTestHooks(*core_);
    // Overwrites address and port together; with the variable unset or malformed, both keep the
    // core's values.
    if (const auto server = TestLobbyServerFromEnvironment()) {
      StrCopy(server->address.c_str(), core_->ServerAddress, sizeof core_->ServerAddress);
      core_->ServerPort = server->port;
    }
    // core_ is also the timer's context object, so Qt drops the call if the core is deleted before
    // the event loop gets to it. The sign-on data is copied into the lambda because the local is
    // gone by then.
    if (const auto signOn = TestSignOnFromEnvironment()) {
      // After start-up has finished, as a user's first command would come.
      QTimer::singleShot(0, core_, [core = core_, signOn = *signOn] {
        // The player type is set before SignOn is called. A guest's password is the empty default.
        core->PlayerType = signOn.guest ? kGuestPlayerType : kMemberPlayerType;
        core->SignOn(signOn.name.c_str(), signOn.password.c_str(), false, true);
      });
    }
    return 0;
  }
  void SetGameCallback(TLobbyGameCallback callback) override { core_->OnGameReady = callback; }
  void ShutDownLobby() override { core_->ShutDownLobby(); }
  void EnableLobbySounds() override { core_->EnableLobbySounds(); }
  void DisableLobbySounds() override { core_->DisableLobbySounds(); }
  void LobbyIdle() override { core_->LobbyIdle(); }

  // frmMainServer may be null while no lobby window exists; that counts as not connected.
  bool IsConnected() override { return frmMainServer && frmMainServer->IsLobbyConnected(); }
  void SignOn(const char* userName, const char* password, bool showDialog,
              bool actionsEnabled) override {
    core_->SignOn(userName, password, showDialog, actionsEnabled);
  }
  void SignOff() override { core_->SignOff(); }
  std::string GetLobbyUserName() override { return core_->LobbyUserName; }
  std::string GetLobbyPassword() override {
    // The game keeps the password only for a login the user chose to remember.
    int index = 0;
    // The test order matters: index is meaningful only once FindLoginRecord has returned true. An
    // unknown user and a login not to be remembered both give an empty password.
    if (!core_->FindLoginRecord(core_->LobbyUserName, index) ||
        !core_->LoginRecords[std::size_t(index)].rememberPassword)
      return {};
    return core_->LobbyPassword;
  }

  void ShowLobbyWindow() override { core_->ShowLobbyWindow(); }
  void HideLobbyWindow() override { core_->HideLobbyWindow(); }
  bool LobbyWindowVisible() override { return frmMainServer && frmMainServer->isVisible(); }
  void MoveLobbyWindow(int left, int top) override {
    if (frmMainServer) frmMainServer->move(left, top);
  }
  void DisableLobbyActions() override { core_->DisableLobbyActions(); }
  void EnableLobbyActions() override { core_->EnableLobbyActions(); }

  int EndLobbyGame(NSpGamePrivate*& game) override { return core_->EndLobbyGame(game); }
  // Without a lobby game, or for a guest, the answer is 0. A member with 1450 points gets 1450;
  // one with 0 or fewer gets 1600.
  std::int32_t MemberRating() override {
    if (!core_->LobbyGame || core_->PlayerType == kGuestPlayerType) return 0;
    return core_->MyRow.points > 0 ? core_->MyRow.points : kNewMemberRating;
  }
  int ReportPoints(std::int32_t points) override { return core_->ReportPoints(points); }
  int SendGameRoster(const TPlayerSummary& summary) override {
    return core_->SendGameRoster(summary);
  }
  int SendGameResults(const TPlayerSummary& summary) override {
    return core_->SendGameResults(summary, 0, nullptr);
  }
  void SetHostedGameStatus(bool joinable) override { core_->SetHostedGameStatus(joinable); }
  void AddHostedGameSeat(int kind) override { core_->AddHostedGameSeat(kind); }
  void RemoveHostedGameSeat(int kind) override { core_->RemoveHostedGameSeat(kind); }

 private:
  // Owned: created in the constructor, deleted in the destructor.
  TfrmQuillVane* core_;
};

}  // namespace

// A null store selects the program's own settings.
std::unique_ptr<TLobbyLink> MakeLobbyClient(TSettingsStore* store) {
  return std::make_unique<TLobbyClient>(store ? *store : SettingsStore());
}

// Registers a factory only; no client or window is created until that factory is called.
void InstallLobbyClient() {
  SetLobbyFactory([] { return MakeLobbyClient(); });
}

// Splits at the last colon and reads the port with atoi, which gives 0 for text without leading
// digits, so "abc" as a port fails the range test below. A value without a colon is dropped
// without a message.
std::optional<TTestLobbyServer> TestLobbyServerFromEnvironment() {
  const char* text = std::getenv("RUVEZO_TEST_LOBBY");
  if (!text || !*text) return std::nullopt;
  const std::string value = text;
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  TTestLobbyServer server{value.substr(0, colon), std::atoi(value.c_str() + colon + 1)};
  // The port must lie in 1 to 65535, and the address must be numeric: host names are not looked
  // up.
  if (!IsIPv4Address(server.address) || server.port <= 0 || server.port > 65535) {
    std::fprintf(stderr, "ruvezo: RUVEZO_TEST_LOBBY needs ADDRESS:PORT\n");
    return std::nullopt;
  }
  return server;
}

// The prefix decides the kind of sign-on; TTestSignOn starts as a guest, so only the member branch
// changes the flag.
std::optional<TTestSignOn> TestSignOnFromEnvironment() {
  const char* text = std::getenv("RUVEZO_TEST_SIGNON");
  if (!text || !*text) return std::nullopt;
  const std::string value = text;
  TTestSignOn signOn;
  if (value.rfind("guest:", 0) == 0) {
    signOn.name = value.substr(6);
  } else if (value.rfind("member:", 0) == 0) {
    // The search starts at 7, just past "member:", and stops at the first colon, so a password may
    // hold colons itself: "member:ann:a:b" gives the name "ann" and the password "a:b".
    const std::size_t colon = value.find(':', 7);
    if (colon == std::string::npos) return std::nullopt;
    signOn.guest = false;
    signOn.name = value.substr(7, colon - 7);
    signOn.password = value.substr(colon + 1);
  }
  // Also catches an unknown prefix, since neither branch has then set a name.
  if (signOn.name.empty()) {
    std::fprintf(stderr, "ruvezo: RUVEZO_TEST_SIGNON needs guest:NAME or member:NAME:PASSWORD\n");
    return std::nullopt;
  }
  return signOn;
}
