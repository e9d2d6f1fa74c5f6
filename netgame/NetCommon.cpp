// SPDX-License-Identifier: MIT
// Networking's start and end, the hand-off, the join check, the poll and the termination.
#include "netgame/NetCommon.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/Tables.h"
#include "engine/TextMaps.h"
#include "engine/Utilities.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetChat.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPictures.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetReceive.h"
#include "netgame/NetRoster.h"
#include "netgame/NetSenders.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"
#include "netgame/TestNet.h"

// Runs a network game from start-up to shutdown around one game reference, gNetGame.
// InitNetworking must succeed first, since the other steps do little or nothing while
// gNetworkAvailable is off. A game enters through BeginNetworkGame, which sets the role and resets
// the player table; the poll then receives its messages until TerminatePending or a changed game
// mode ends it. TerminateNetworkGame gives the reference back and restores solo play. While a
// table is gathering, join requests are checked against the seats, the password and the joiner's
// version.
std::uint8_t gNetGameFromLobby = 0;
TfrmNetCommon* frmNetCommon = nullptr;

namespace {

constexpr NSpGameID kGameId = 0x524B505A;  // "ZPKR" in memory order
constexpr std::uint32_t kQueueElements = 1024;
// A joiner's data version below this is too old to join; 3.0 in its top two bytes.
constexpr std::uint32_t kMinJoinerVersion = 0x03008000;

// Case is ignored, and two empty passwords match. The sizes are compared first because std::equal
// walks b for the full length of a and would read past a shorter one.
bool SamePassword(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The first byte is the length, capped so that a wrong one can't read beyond the field: in a
// 32-byte field, a length byte of 200 yields 31 characters.
std::string FromPascal(const unsigned char* p, std::size_t field) {
  const std::size_t n = std::min<std::size_t>(p[0], field - 1);
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

}  // namespace

void CreateNetCommon() {
  if (!frmNetCommon) frmNetCommon = new TfrmNetCommon;
}

// --- Start and end -------------------------------------------------------------------------------

void TfrmNetCommon::InitNetworking() {
  gNetGame = nullptr;
  gNetGameFromLobby = 0;
  gNetPlayerCount = 0;
  gGamePhase = 0;
  TerminatePending = 0;
  pendingJoins_ = 0;
  for (int i = 0; i < kMaxNetPlayers; ++i) InitNetPlayer(i);
  // From here each stage runs only if the one before succeeded, and the final result becomes
  // gNetworkAvailable.
  bool ok = NetGameServicesInstalled();
  if (ok) {
    NSpGetVersion();
    const OSStatus started = NSpInitialize(0, 0, kQueueElements, kGameId, 0);
    // Started once per process; a second start (tests make several programs in one) is fine.
    ok = (started == 0 || started == kNSpAlreadyInitializedErr) &&
         NSpInstallJoinRequestHandler(&TfrmNetCommon::JoinRequestHandler, nullptr) == 0;
  }
  if (ok) {
    const std::uint32_t v = NetServices().ProgramVersion();
    // The lowest byte comes first, so 0x00800003 becomes 3, 0, 0x80, 0. A first byte of zero
    // counts as no version, and null is passed instead.
    const std::uint8_t version[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                     std::uint8_t(v >> 24)};
    TLobbyLink& lobby = CreateLobby();
    ok = lobby.InitLobby("Ruvezo", kGameId, version[0] ? version : nullptr, 0, false, 4) == 0;
    if (ok) lobby.SetGameCallback(&TfrmNetCommon::LobbyGameCallback);
  }
  // Must be set before the sound call below, which returns at once while networking is off.
  gNetworkAvailable = ok;
  if (ok) SetLobbySound(NetServices().Settings().soundEffects);
}

void TfrmNetCommon::ShutdownNetworking() {
  // Has to come first: it does nothing once gNetworkAvailable is cleared, and a game from the
  // lobby is ended through the lobby that is destroyed below.
  TerminateNetworkGame();
  if (gNetworkAvailable) {
    Lobby().ShutDownLobby();
    DestroyLobby();
  }
  gGameMode = kGameModeSolo;
  gNetGame = nullptr;
  gNetworkAvailable = 0;
  gNetPlayerCount = 0;
}

// --- Hand-off ------------------------------------------------------------------------------------

void TfrmNetCommon::LobbyGameCallback(NSpGameReference game, int code) {
  // A hand-off without a game, or with kGameReadyNone, leaves any running game untouched.
  if (!frmNetCommon || !game || (code != kGameReadyHosted && code != kGameReadyJoined)) return;
  frmNetCommon->BeginNetworkGame(game, code == kGameReadyHosted, true);
  NetServices().ShowMainWindow();
}

void TfrmNetCommon::BeginNetworkGame(NSpGameReference game, bool host, bool fromLobby) {
  if (!gNetworkAvailable) return;
  // A game still running here ends before another begins: one reference at a time.
  if (gNetGame && gNetGame != game) TerminateNetworkGame();
  TNetGameServices& svc = NetServices();
  svc.ClearChatHistory();
  if (svc.Settings().hideLobbyWhenHosting) Lobby().HideLobbyWindow();
  gNetGame = game;
  gNetGameFromLobby = fromLobby;
  // The role must be known before InitNetworkPlayerTable, which fills the own record differently
  // for host and joiner.
  gIsHost = host;
  TerminatePending = 0;
  pendingJoins_ = 0;
  ResetSendFailureNotice();
  PurgeNetMessageQueue();
  // A joiner may not make changes during the game; TerminateNetworkGame allows them again.
  if (!host) svc.SetChangesAllowed(false);
  if (IsSignedOnToLobby()) Lobby().DisableLobbyActions();
  InitNetworkPlayerTable();
  svc.StartNetGame();
  svc.RedrawTable();
  svc.RosterChanged();
}

void TfrmNetCommon::InitNetworkPlayerTable() {
  TNetGameServices& svc = NetServices();
  gNetPlayerCount = 1;
  gMyNetPlayerIndex = 0;
  gGameMode = kGameModeNet;
  // HandleJoinRequest accepts joiners only in this phase.
  gGamePhase = 5;
  ClearGlimletPictures();
  ForgetCEPuppetFetches();
  ResetChatEmoticons();
  ResetNetPlayerPuppets();
  ClearHumanReady();
  const TNetSettings s = svc.Settings();
  if (gIsHost) {
    FillOwnRecord(kNSpHostID);
  } else {
    // Until the host's first list arrives, the own record holds this machine's id, so nothing
    // left from an earlier game stands in for it.
    InitNetPlayer(0);
    // Index 0 is this machine's own record for now, matching gMyNetPlayerIndex above.
    SetNetPlayerID(0, NSpPlayer_GetMyID(gNetGame));
    SetNetPlayerName(0, s.playerName.c_str());
    SetNetPlayerInitials(0, s.playerInitials.c_str());
    SetNetPlayerPuppet(0, s.playerPuppetFile.c_str());
    SetNetPlayerRating(0, OwnStartingRating());
  }
}

// --- Join check ----------------------------------------------------------------------------------

bool TfrmNetCommon::JoinRequestHandler(NSpGameReference game, NSpJoinRequestMessage* request,
                                       void*, unsigned char* outReason) {
  std::string reason;
  const bool approved =
      frmNetCommon && request && frmNetCommon->HandleJoinRequest(game, *request, reason);
  // Covers a refusal made before HandleJoinRequest could run, when the form or the request is
  // null.
  if (!approved && reason.empty()) reason = "Game in Progress";
  // The reason goes out as a Pascal string, a length byte and then the text, so up to 256 bytes of
  // outReason are written.
  const std::size_t n = std::min<std::size_t>(reason.size(), 255);
  outReason[0] = std::uint8_t(n);
  std::memcpy(outReason + 1, reason.data(), n);
  return approved;
}

bool TfrmNetCommon::HandleJoinRequest(NSpGameReference game, const NSpJoinRequestMessage& request,
                                      std::string& reason) {
  std::string name, password;
  TJoinRequestData data;
  ReadJoinRequest(request, &name, &password, &data);
  reason.clear();
  // Joins approved but not yet at the table hold their seats, so two requests at once, or a
  // computer player added meanwhile, never seat a fifth player.
  if (gGamePhase != 5 || gNetPlayerCount + pendingJoins_ >= 4) {
    // With three seated and one approved join pending the sum is already 4, so this request is
    // refused as full.
    ShowTableMessagef("*** %s just attempted to join the game. ***", name.c_str());
    reason = gGamePhase != 5 ? "Game in Progress" : "Game is Full";
    return false;
  }
  // Set ahead of the test so that a failed NSpGame_GetInfo refuses with the same words as a wrong
  // password.
  reason = "Invalid Password";
  NSpGameInfo info{};
  if (NSpGame_GetInfo(game, &info) != 0 ||
      !SamePassword(password, FromPascal(info.password, sizeof info.password)))
    return false;
  // Only the top two bytes are compared, here against 0x0300: 0x02FFFFFF is refused, while
  // 0x03000001 passes although it is below the full constant. A request without matching join data
  // skips this test.
  if (data.present && data.codeMatches && data.kind == 0 && data.skipVersion != 1 &&
      (data.version >> 16) < (kMinJoinerVersion >> 16)) {
    reason =
        "Your version of \x93Talmo's Ruvezo\x94 is too old to join this game. Please install "
        "the newest version and try again.";
    return false;
  }
  reason.clear();
  // The seat is held from this moment; beginning or ending a game sets the count back to zero.
  ++pendingJoins_;
  return true;
}

// --- Poll ----------------------------------------------------------------------------------------

void TfrmNetCommon::PollNetwork() {
  if (!gNetworkAvailable) return;
  PollGame();
  // The flag keeps a poll that starts inside LobbyIdle from entering it again; game messages have
  // already had their turn above.
  if (!lobbyIdle_) {
    lobbyIdle_ = true;
    Lobby().LobbyIdle();
    lobbyIdle_ = false;
  }
}

void TfrmNetCommon::PollGame() {
  if (!gNetworkAvailable) return;
  // A handler's box keeps the timers running; the poll inside it waits for the handler, so no
  // message overtakes the one being handled and no game ends under it.
  if (!polling_) {
    polling_ = true;
    // Code that switches the game mode away from network play thereby ends the game at the next
    // poll.
    if (gNetGame && gGameMode != kGameModeNet) TerminateNetworkGame();
    if (gNetGame && !TerminatePending) ReceiveNetworkMessages();
    // Checked after receiving, so a handler that raises the flag finishes with its game still in
    // place. The flag is cleared even when no game is left to end.
    if (TerminatePending) {
      if (gNetGame) TerminateNetworkGame();
      TerminatePending = 0;
    }
    PollTestNetGame();
    polling_ = false;
  }
}

// --- Termination ---------------------------------------------------------------------------------

void TfrmNetCommon::TerminateNetworkGame() {
  if (!gNetworkAvailable) return;
  // The saved rules and seat levels come back on every call while networking is on, even without a
  // game.
  gGameRules = gSavedGameRules;
  gSeatLevels = gSavedSeatLevels;
  if (gNetGame) {
    TNetGameServices& svc = NetServices();
    TerminatePending = 0;
    pendingJoins_ = 0;
    // What is still queued belongs to this game and is never handled in the next.
    PurgeNetMessageQueue();
    // EndLobbyGame nulls the variable it is given, so it gets a local copy; whether that copy is
    // still set decides if the game is disposed here.
    NSpGameReference game = gNetGame;
    if (gNetGameFromLobby) Lobby().EndLobbyGame(game);
    // Disposed here when the lobby did not: the reference is given back exactly once.
    if (game) NSpGame_Dispose(game, kNSpGameFlag_ForceTerminateGame);
    gNetGame = nullptr;
    gNetGameFromLobby = 0;
    if (IsSignedOnToLobby()) Lobby().EnableLobbyActions();
    svc.ShowGameEnded(0);
    gGameMode = kGameModeSolo;
    svc.LayoutWithoutChat();
    ClearGlimletPictures();
    ForgetCEPuppetFetches();
    UpdateNetPlayerPuppets();
    svc.StopAnimation();
    svc.SetChangesAllowed(true);
    svc.RosterChanged();
  }
  if (NetGameServicesInstalled()) NetServices().HideChatWindow();
}

// --- Network commands ----------------------------------------------------------------------------

void TfrmNetCommon::NetworkCommand() {
  if (!gNetworkAvailable) return;
  TNetGameServices& svc = NetServices();
  if (!svc.Settings().personaCustomized) {
    // Marked before the question is asked, so it comes up once whatever the answer.
    svc.SetPersonaCustomized();
    const int answer = svc.Ask(
        "Before playing a network game of Talmo's Ruvezo, would you like to customize your "
        "Network Persona?\nYour Network Persona determines how you appear to other network "
        "players.",
        {"Customize", "Nope!"});
    if (answer == 0) svc.ShowIdentityPreferences();
  }
  TLobbyLink& lobby = Lobby();
  if (IsSignedOnToLobby()) {
    lobby.ShowLobbyWindow();
    return;
  }
  // The lobby window is placed beside the main window only the first time, so a position the user
  // gives it later is kept.
  if (LobbyWindowUnplaced) {
    int left = 0, top = 0;
    svc.MainWindowTopLeft(left, top);
    lobby.MoveLobbyWindow(left + 15, top + 15);
    LobbyWindowUnplaced = false;
  }
  const TNetSettings s = svc.Settings();
  // The last argument leaves the lobby's host and join actions off when signing on during a
  // running game.
  lobby.SignOn(s.playerName.c_str(), svc.RememberedLobbyPassword().c_str(), true, !gNetGame);
  svc.SetSignOnIdentity(lobby.GetLobbyUserName(), lobby.GetLobbyPassword());
}

void TfrmNetCommon::ConfirmLeaveNetworkGame() {
  if (!gNetworkAvailable) return;
  if (!NetServices().ConfirmNetGameAction("leave it")) return;
  if (!IsSignedOnToLobby()) return;
  NetServices().HideChatWindow();
  // The lobby's game must end before the sign-off, while the lobby can still take it back. A game
  // that did not come from the lobby goes on after signing off.
  if (gNetGameFromLobby) TerminateNetworkGame();
  Lobby().SignOff();
}

void TfrmNetCommon::LeaveToLobby() {
  if (!gNetworkAvailable || !gNetGame) return;
  // Ending the game leaves the sign-on alone, which is why the lobby window can be shown right
  // after.
  TerminateNetworkGame();
  if (IsSignedOnToLobby()) Lobby().ShowLobbyWindow();
}

void TfrmNetCommon::RestartNetworkGame() {
  if (!gNetworkAvailable || !gNetGame) return;
  NetServices().StopAnimation();
  NSHSendGameRestartMessage(gNetGame, kNSpAllPlayers);
}

void TfrmNetCommon::SetLobbySound(bool on) {
  if (!gNetworkAvailable) return;
  if (on)
    Lobby().EnableLobbySounds();
  else
    Lobby().DisableLobbySounds();
}

void TfrmNetCommon::ShowTableMessage(const char* text) {
  if (!text || !*text || !NetGameServicesInstalled()) return;
  // ShowTableMessagef passes StatusText itself, and copying a buffer onto itself is avoided here.
  if (text != StatusText) {
    StrCopy(text, StatusText, sizeof StatusText);
  }
  NetServices().ShowStatusText(StatusText);
}

void TfrmNetCommon::ShowTableMessagef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A message too long for StatusText is cut to fit and still ends in a null; an empty result
  // shows nothing.
  std::vsnprintf(StatusText, sizeof StatusText, format, args);
  va_end(args);
  ShowTableMessage(StatusText);
}
