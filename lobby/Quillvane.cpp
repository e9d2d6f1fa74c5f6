// SPDX-License-Identifier: MIT
// The lobby core's connection: creation, InitLobby, the settings and saved logins, sign-on with
// backup servers and redirections, the NetSprocket error texts, sign-off and shutdown.
#include "lobby/Quillvane.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "engine/TextMaps.h"
#include "lobby/Gamepass.h"
#include "lobby/LobbyAddresses.h"
#include "lobby/LobbyText.h"
#include "lobby/LobbyWait.h"
#include "lobby/Mainserver.h"
#include "lobby/Newpassword.h"
#include "lobby/Pass.h"
#include "lobby/Profile.h"
#include "lobby/Servermessage.h"
#include "lobby/Signon.h"

using namespace lobby;

// Runs the lobby connection from start to shutdown and owns the lobby windows through Qt's parent
// links. The constructor builds the windows, InitLobby must then load the settings and server
// addresses, and SignOn connects either through the dialog or directly. JoinLobbyServer does the
// connecting for both the configured server and a redirection, and keeps the result in LobbyGame,
// whose null value means "not connected" throughout. DisconnectLobby is the common way out for a
// new sign-on, SignOff and ShutDownLobby. Login records live in a vector whose positions are also
// their numbers in the settings store.
TfrmQuillVane* frmQuillVane = nullptr;

namespace {

// A connect is bounded by the library's connect time-out; the hold allows a little more.
constexpr int kConnectTimeoutSeconds = 10;
// 10 + 5 = 15 seconds for each server tried, so the library's own time-out normally ends the
// attempt first.
constexpr auto kConnectHoldBound = std::chrono::seconds(kConnectTimeoutSeconds + 5);

// A null text marks a code whose message ShowNetSprocketError formats itself, because it includes
// the number.
struct TErrorText {
  OSStatus code;
  const char* text;
};
constexpr TErrorText kNetSprocketErrors[] = {
    {-30399, "An attempt to join a game has failed."},
    {-30396, "An attempt to send a message has failed."},
    {-30395, "A connection attempt has failed."},
    {-30394, "An attempt to terminate the game has failed."},
    {-30393, nullptr},  // "A time out (%d) has occurred."
    {-30392, "An invalid protocol list was passed."},
    {-30391, "An invalid protocol reference was passed."},
    {-30390, "An invalid protocol definition string was passed to NSpProtocol_Create."},
    {-30389, "An attempt to add a player to a group failed."},
    {-30388, "An attempt to create a group failed."},
    {-30386, "Returned by NSpGroup_Enumerate when there are no groups."},
    {-30385, "Returned by NSpPlayer_Enumerate when there are no players."},
    {-30384, "You tried to send a message to, or get information about a group that is not "
             "currently in the game."},
    {-30383, "You tried to send a message to or get information about a player that is not "
             "currently in the game."},
    {-30382, "You attemped to join a game without specifying a player name."},
    {-30381, "You called a function that is not implemented."},
    {-30380, "You are attempting to use an address that is already in use."},
    {-30379, "Your attempt to remove a player has failed."},
    {-30378, "NetSprocket has exhausted its allocated queue elements and new messages will be "
             "dropped."},
    {-30377, "An invalid address was passed."},
    {-30376, "The game is not being advertised at this time."},
    {-30374, "The game is already being advertised on the specified protocol."},
    {-30373, "NetSprocket has run out of memory."},
    {-30371, "Your version of Open Transport is too old."},
    {-30370, "Open Transport is not installed or not installed correctly."},
    {-30369, nullptr},  // the whole text differs
    {-30367, "An invalid game reference was passed."},
    {-30366, "A protocol reference indicated a protocol that is unavailable."},
    {-30365, "An attempt to host a game failed."},
    {-30364, "The buffer allocated is too small to handle the data."},
    {-30362, "The requested topology is unimplemented + or invalid value."},
    {-30361, "NetSprocket has already been initialized."},
    {-30360, "NetSprocket could not be initialized."},
};

}  // namespace

TfrmQuillVane::TfrmQuillVane(TSettingsStore& store, QWidget* parent)
    : QWidget(parent), Settings(store) {
  setObjectName("frmQuillVane");
  // Read by position: InitLobby takes entry 0 as the address and entry 1 as the port. The third
  // entry is only a note.
  HostList1 = {QString::fromUtf8(kDefaultLobbyServer), QString::number(kLobbyServerPort),
               "The first line is the default server, the second its port."};
  RoomList.Reset();
  for (std::string& name : RoomNames) name.clear();
  // Set before FormCreate, so the global is already valid for code that runs while the windows are
  // being built.
  frmQuillVane = this;
  FormCreate();
}

TfrmQuillVane::~TfrmQuillVane() {
  // A pending join is dropped first, then the game is disposed of, and only then is the message
  // handler, which holds this object as its context, removed.
  if (frmMainServer) frmMainServer->DropPendingJoin();
  if (LobbyGame) NSpGame_Dispose(LobbyGame, kNSpGameFlag_ForceTerminateGame);
  LobbyGame = nullptr;
  NSpInstallAsyncMessageHandler(nullptr, nullptr);
  // The windows are children of this one and go with it.
  if (frmQuillVane != this) return;
  frmQuillVane = nullptr;
  frmMainServer = nullptr;
  frmGamePass = nullptr;
  frmNewPassword = nullptr;
  frmPass = nullptr;
  frmProfile = nullptr;
  frmSignOn = nullptr;
  frmServerMessage = nullptr;
}

// Puts the state in its idle form before any window is made. A reply flag of 1 with request id 0
// means that no profile is awaited; TfrmProfile::RequestProfile reverses both.
void TfrmQuillVane::FormCreate() {
  AdminText[0] = 0;
  AdminTextTick = BannerTick = 0;
  OpenGameCount = 0;
  PrivateMessageSound = 1;
  UseGuestLogOn = 0;
  LobbySoundsEnabled = 1;
  ProfileReplyArrived = 1;
  ProfileRequestId = 0;
  AcceptPages = 1;
  ServerAddress[0] = 0;
  ServerPort = 0;
  BackupServerCount = 0;
  StrCopy("Rorid", LobbyUserName, sizeof LobbyUserName);
  std::memset(LobbyPassword, 0, sizeof LobbyPassword);
  HostedGame = nullptr;
  CurrentHostId = 0;
  AlternateServer = 0;
  LoginRecords.clear();
  MenuSlotCount = 0;
  std::fill(std::begin(GameTypeIcons), std::end(GameTypeIcons), 3);  // until the server names them
  // Must be the first window created, since it is the parent of all the others.
  frmMainServer = new TfrmMainServer(*this, this);
  frmGamePass = new TfrmGamePass(frmMainServer);
  frmNewPassword = new TfrmNewPassword(LobbyPassword, frmMainServer);
  frmPass = new TfrmPass(frmMainServer);
  frmSignOn = new TfrmSignOn(*this, frmMainServer);
  frmServerMessage = new TfrmServerMessage(frmMainServer);
  frmProfile = new TfrmProfile(*this, frmMainServer);
}

// --- InitLobby and the settings ---------------------------------------------------------------

int TfrmQuillVane::InitLobby(const char* gameName, std::uint32_t creatorCode,
                             const std::uint8_t* version, int, bool observersAllowed,
                             int maxPlayers) {
  // Returns 0 on success, -2 for a library that is too old, -4 for an unusable game name, or the
  // error from installing the handler. The settings are loaded before the name is checked, so they
  // are already in place when -4 is returned.
  ClientVersion = {2, 0x21, 0x80, 0};
  const NumVersion library = NSpGetVersion();
  // The minor and bug-fix digits are packed in one byte, so 0x71 under major version 1 means 1.7.1
  // is the oldest accepted. Any major version from 2 up passes.
  if (library.majorRev < 1 || (library.majorRev == 1 && library.minorAndBugRev < 0x71)) return -2;

  DataVersion = version ? NumVersion{version[0], version[1], version[2], version[3]}
                        : NumVersion{2, 0x20, 0x20, 0};
  PeerJoinData = MakePeerJoinData(reinterpret_cast<const std::uint8_t*>(&DataVersion));

  if (OSStatus r = NSpInstallAsyncMessageHandler(&TfrmQuillVane::LobbyMessageHandler, this))
    return r;

  LoadLobbySettings();

  const std::size_t nameLength = gameName ? std::strlen(gameName) : 0;
  // At most 31 characters, which leaves room for the terminating zero in a 32-byte field. A null
  // name counts as empty.
  if (nameLength == 0 || nameLength >= 32) return -4;
  StrCopy(gameName, LobbyGameName, sizeof LobbyGameName);
  LobbyCreatorCode = creatorCode;
  MyRow.creatorCode = creatorCode;
  MaxPlayers = std::int16_t(maxPlayers);
  ObserversAllowed = observersAllowed ? 1 : 0;
  MultipleGamesAllowed = 0;

  // A stored address, as left by SetDefaultServerAddress, wins over the built-in one. The port is
  // not stored with it: it comes from HostList1 in either case, and the backup servers use it too.
  const std::string stored = Settings.ReadStringSetting(kServerAddressValue, "");
  StrCopy(stored.empty() ? HostList1.value(0).toStdString().c_str() : stored.c_str(),
          ServerAddress, sizeof ServerAddress);
  ServerPort = HostList1.value(1).toInt();

  const std::vector<std::string> backups = Settings.ReadBackupServers();
  BackupServerCount = 0;
  for (const std::string& address : backups)
    StrCopy(address.c_str(), BackupServers[BackupServerCount++], sizeof BackupServers[0]);

  InitGameListing(HostedGameRecord);
  GroupEventWrite = 0;
  GroupEventRead = 0;
  PendingStandingCount = 0;
  for (std::int32_t& icon : GameTypeIcons) icon = 3;
  return 0;
}

void TfrmQuillVane::LoadLobbySettings() {
  // The all-zero default stands for "no saved position"; the test of r.right below then leaves the
  // window where it is.
  TRect r = Settings.ReadRectSetting(kRectCode, kLobbyWindowRectId, TRect{0, 0, 0, 0});
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
  const int L = desktop.left(), T = desktop.top();
  const int R = L + desktop.width(), B = T + desktop.height();
  // A window saved beyond the right edge is moved until its right side touches the edge, keeping
  // its width: with a desktop from 0 to 1024, 1100..1500 shifts by 476 to 624..1024. One beyond
  // the left edge is aligned with that edge. A window still partly on the desktop horizontally is
  // not moved sideways.
  if (r.left > R) {
    const int dx = r.right - R;
    r.left -= dx, r.right -= dx;
  } else if (r.right < L) {
    const int dx = L - r.left;
    r.left += dx, r.right += dx;
  }
  // Off the top or the bottom, the window is put 30 pixels below the desktop's top edge, with its
  // height unchanged.
  if (r.top > B || r.bottom < T) {
    const int dy = T - r.top + 30;
    r.top += dy, r.bottom += dy;
  }
  LobbyWindowRect = r;
  if (r.right != 0 && frmMainServer)
    frmMainServer->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);

  LoginRecords.clear();
  // Reading stops at the first missing number, so the stored logins must be numbered from 0
  // without gaps. SaveLoginRecord keeps to this by writing each record under its position in the
  // vector.
  for (int i = 0;; ++i) {
    TLobbyLoginRecord record;
    if (!Settings.ReadLogin(i, record)) break;
    LoginRecords.push_back(record);
  }
  UseGuestLogOn = Settings.ReadBoolSetting(kBoolCode, kGuestLogOnId, true) ? 1 : 0;
  AcceptPages = Settings.ReadBoolSetting(kBoolCode, kAcceptPagesId, true) ? 1 : 0;
}

void TfrmQuillVane::SaveLobbySettings() {
  // Without any login record nothing is written, the guest log-on choice included. AcceptPages is
  // not saved here because the profile dialog writes it when it changes.
  if (LoginRecords.empty()) return;
  for (std::size_t i = 0; i < LoginRecords.size(); ++i) Settings.WriteLogin(int(i), LoginRecords[i]);
  Settings.WriteBoolSetting(kBoolCode, kGuestLogOnId, UseGuestLogOn != 0);
}

// The comparison is exact, including case, and the first match wins. When nothing matches, index
// keeps the caller's value.
bool TfrmQuillVane::FindLoginRecord(const char* userName, int& index) const {
  for (std::size_t i = 0; i < LoginRecords.size(); ++i)
    if (std::strcmp(LoginRecords[i].userName, userName) == 0) {
      index = int(i);
      return true;
    }
  return false;
}

void TfrmQuillVane::AppendLoginRecord(const TLobbyLoginRecord& record) {
  LoginRecords.push_back(record);
}

// Replaces the record of the current user name or appends a new one, then writes that record at
// once. Mode 1 remembers the password, mode 2 keeps the earlier choice, and other values do not
// remember it.
void TfrmQuillVane::SaveLoginRecord(int mode) {
  TLobbyLoginRecord record{};
  StrCopy(LobbyGameName, record.gameName, sizeof record.gameName);
  StrCopy(LobbyUserName, record.userName, sizeof record.userName);
  StrCopy(LobbyPassword, record.password, sizeof record.password);
  int index = -1;
  const bool found = FindLoginRecord(LobbyUserName, index);
  // After a password change the choice stays the user's: without a saved login, nothing is kept.
  record.rememberPassword =
      mode == 1 ? 1 : mode == 2 && found ? LoginRecords[std::size_t(index)].rememberPassword : 0;
  if (found) {
    LoginRecords[std::size_t(index)] = record;
  } else {
    AppendLoginRecord(record);
    // A new record is last in the vector, and that position is its number in the store.
    index = int(LoginRecords.size()) - 1;
  }
  Settings.WriteLogin(index, record);
}

// --- Signing on -------------------------------------------------------------------------------

void TfrmQuillVane::SetSignOnPassword(const char* password, bool toDialog) {
  // Null, empty or longer than 31 characters all leave the password empty; a long one is never cut
  // to fit. The whole buffer is cleared before the copy, so the argument must not point into
  // LobbyPassword itself.
  const std::size_t n = password ? std::strlen(password) : 0;
  std::memset(LobbyPassword, 0, sizeof LobbyPassword);
  if (n >= 1 && n <= 31) StrCopy(password, LobbyPassword, sizeof LobbyPassword);
  if (toDialog && frmSignOn) frmSignOn->SetPassword(LobbyPassword);
}

// Ends an existing connection before making a new one. With the dialog, a remembered password for
// this name replaces the one passed in; without it, the caller's password is used as given.
bool TfrmQuillVane::SignOn(const char* name, const char* password, bool showDialog,
                           bool lobbyActionsOn) {
  LobbyActionsEnabled = lobbyActionsOn ? 1 : 0;
  frmMainServer->UpdateGameButtons();
  const std::size_t n = name ? std::strlen(name) : 0;
  std::memset(LobbyUserName, 0, sizeof LobbyUserName);
  if (n >= 1 && n <= 31) StrCopy(name, LobbyUserName, sizeof LobbyUserName);

  const char* offered = password;
  bool remembered = false;
  int index = -1;
  if (showDialog && FindLoginRecord(LobbyUserName, index) &&
      LoginRecords[std::size_t(index)].rememberPassword) {
    // Points into the login record, so it must be used before LoginRecords changes.
    // SetSignOnPassword copies it well before SaveLoginRecord may replace or append a record.
    offered = LoginRecords[std::size_t(index)].password;
    remembered = true;
  }
  if (LobbyGame) DisconnectLobby();
  LobbyGame = nullptr;

  bool signedOn = false;
  if (showDialog) {
    frmSignOn->Prepare(LobbyUserName, remembered, UseGuestLogOn != 0);
    SetSignOnPassword(offered, true);
    // On this path no connection is made here: a result of 1 from the dialog is taken to mean that
    // the user is signed on. Only then is the login saved.
    signedOn = frmSignOn->exec() == 1;
    if (signedOn) SaveLoginRecord(frmSignOn->RememberChecked() ? 1 : 0);
  } else {
    SetSignOnPassword(offered, false);
    signedOn = ConnectToLobbyServer();
  }
  if (signedOn) frmMainServer->SetLobbyConnected(true);
  return signedOn;
}

// Reports failure only after JoinLobbyServer has tried the backup servers as well, so the user
// sees one message and not one for each server.
bool TfrmQuillVane::ConnectToLobbyServer() {
  if (JoinLobbyServer(ServerAddress)) return true;
  LobbyGame = nullptr;
  ShowServerMessage(std::string("Connection Failed.  Please try again in a short while. If you "
                                "continue to have trouble connecting, please visit ") +
                    kCommunitySite + " for further support or software upgrades.");
  return false;
}

// True means that a game reference was obtained, not that the log-on has been accepted;
// SignOnAccepted is only cleared here.
bool TfrmQuillVane::JoinLobbyServer(const std::string& address) {
  NSpSetConnectTimeout(kConnectTimeoutSeconds);
  const TLobbyJoinData data =
      MakeJoinData(LobbyCreatorCode, reinterpret_cast<const std::uint8_t*>(&DataVersion));
  // Reset before the first attempt, so these flags describe this join and not an earlier one.
  LobbyJoining = 1;
  LobbyLoggedOn = 0;
  JoinAnswered = 0;
  SignOnAccepted = 0;
  // The library takes Pascal strings: a length byte followed by up to 31 characters fills the 32
  // bytes.
  unsigned char name[32], password[32];
  ToPascal31(LobbyUserName, true, name);
  // A guest has no password to send.
  ToPascal31(PlayerType == kGuestPlayerType ? "" : LobbyPassword, true, password);
  const std::string port = std::to_string(ServerPort);
  const NSpPlayerType type = NSpPlayerType(PlayerType);

  auto tryServer = [&](const std::string& server) {
    // Captures everything by value, including the two name buffers, so the work stays valid if the
    // hold ends before the join returns.
    auto join = [=]() -> NSpGameReference {
      NSpAddressReference ref = NSpCreateIPAddressReference(server.c_str(), port.c_str());
      NSpGameReference game = nullptr;
      if (ref) {
        if (NSpGame_Join(&game, ref, name, password, type, &data, sizeof data, 0) != 0)
          game = nullptr;
        // The address reference is released whether or not the join succeeded.
        NSpReleaseAddressReference(ref);
      }
      return game;
    };
    // Returns null when the hold runs out. A game that arrives after that has no owner left, so
    // the last function disposes of it.
    return CallWithHold<NSpGameReference>(join, kConnectHoldBound, nullptr,
                                          [](NSpGameReference late) {
                                            if (late) NSpGame_Dispose(late, 2);
                                          });
  };
  NSpGameReference game = tryServer(address);
  // The backups are tried in order until one answers. With two of them, three unreachable servers
  // can hold the user for up to 3 * 15 = 45 seconds.
  for (int i = 0; !game && i < BackupServerCount; ++i) game = tryServer(BackupServers[i]);
  std::memset(password, 0, sizeof password);
  LobbyGame = game;
  // Also called with null after a failure, so the room list never keeps a different game reference
  // from LobbyGame.
  RoomList.SetGame(game);
  return game != nullptr;
}

// The start of the text decides the action: a redirection is followed, a version refusal opens the
// support page, and anything else is shown as it stands. A redirection that cannot be followed is
// shown as plain text too.
void TfrmQuillVane::HandleServerRefusal(const std::string& text) {
  const bool alternate = text.rfind("Alt Server: ", 0) == 0;
  const bool moved = text.rfind("New Server: ", 0) == 0;
  if (alternate || moved) {
    // Both prefixes are 12 characters long, and a dotted IPv4 address has at most 15, as in four
    // groups of three digits and three dots.
    const std::string address = text.substr(12, 15);
    if (IsIPv4Address(address) && JoinLobbyServer(address)) {
      // "New Server" changes the stored default for later sign-ons, while "Alt Server" applies to
      // this connection alone.
      if (moved) SetDefaultServerAddress(address);
      frmMainServer->SetLobbyConnected(true);
      return;
    }
    ShowServerMessage(text);
    return;
  }
  if (text.rfind("Version: ", 0) == 0) {
    char message[512];
    std::snprintf(message, sizeof message,
                  "This program's networking is too old to connect to this server.  Please visit "
                  "%s for updates.",
                  kSupportPage);
    ShowServerMessage(message);
    OpenWebPage(kSupportPage);
    return;
  }
  ShowServerMessage(text);
}

// Updates the stored value and the one in use together, so the next sign-on uses the new address
// without a restart. Text that is not an IPv4 address changes neither.
void TfrmQuillVane::SetDefaultServerAddress(const std::string& text) {
  if (!IsIPv4Address(text)) return;
  Settings.WriteStringSetting(kServerAddressValue, text);
  StrCopy(text.c_str(), ServerAddress, sizeof ServerAddress);
}

void TfrmQuillVane::StoreBackupServers(const std::vector<std::string>& addresses) {
  Settings.StoreBackupServers(addresses);
}

// --- Signing off ------------------------------------------------------------------------------

int TfrmQuillVane::SignOff() {
  frmMainServer->SetLobbyConnected(false);
  // A nonzero result leaves the lobby window open. That includes -1 when there was no connection
  // to end.
  if (const int r = DisconnectLobby()) return r;
  CloseLobbyWindow();
  return 0;
}

// Returns -1 without a connection, otherwise the library's result. The room list lets go of the
// game before it is disposed of.
int TfrmQuillVane::DisconnectLobby() {
  if (!LobbyGame) return -1;
  RoomList.Reset();
  const OSStatus r = NSpGame_Dispose(LobbyGame, kNSpGameFlag_ForceTerminateGame);
  // If disposing fails, LobbyGame and the log-on flags stay as they were, and the caller gets the
  // error.
  if (r == 0) {
    LobbyGame = nullptr;
    // A log-on under way ends with its connection, not later with a time-out text.
    gLogOnTimerRunning = 0;
    LogOnWorkPending = 0;
    LobbyJoining = 0;
  }
  return r;
}

// Unlike SignOff, this ignores the result of disconnecting: the window is closed and the settings
// are saved in any case.
int TfrmQuillVane::ShutDownLobby() {
  if (frmMainServer) {
    frmMainServer->SetLobbyConnected(false);
    frmMainServer->DropPendingJoin();
  }
  DisconnectLobby();
  CloseLobbyWindow();
  SaveLobbySettings();
  return 0;
}

// --- The lobby window -------------------------------------------------------------------------

void TfrmQuillVane::OpenLobbyWindow() {
  // The names are taken from the window once; a filled first entry means that this has been done.
  if (RoomNames[0].empty())
    for (int i = 0; i < kLobbyRoomCount; ++i) RoomNames[i] = frmMainServer->RoomItemName(i);
  frmMainServer->ShowWindow();
}

void TfrmQuillVane::ShowLobbyWindow() {
  // Zero means that no admin text is being timed and must stay zero. A running time starts again
  // when the window is shown.
  if (AdminTextTick) AdminTextTick = TickCount60();
  frmMainServer->ShowWindow();
}

void TfrmQuillVane::HideLobbyWindow() { frmMainServer->hide(); }

void TfrmQuillVane::CloseLobbyWindow() {
  if (!frmMainServer) return;
  frmMainServer->ClearLobbyLists();
  frmMainServer->MessageBox1->clear();
  frmMainServer->Banner->hide();
  frmMainServer->hide();
  const QRect g = frmMainServer->geometry();
  // Right and bottom are left plus width and top plus height, because LoadLobbySettings gets the
  // size back by subtraction: left 100 and width 640 store 740, and 740 - 100 gives 640. QRect's
  // own right() would be one less, and the window would shrink at each start.
  Settings.WriteRectSetting(kRectCode, kLobbyWindowRectId,
                            TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
}

// The flag is set before the buttons and the room list are refreshed, so both are updated under
// the new state.
void TfrmQuillVane::EnableLobbyActions() {
  LobbyActionsEnabled = 1;
  if (frmMainServer) frmMainServer->UpdateGameButtons();
  RefreshRoomList();
}

void TfrmQuillVane::DisableLobbyActions() {
  LobbyActionsEnabled = 0;
  if (frmMainServer) frmMainServer->UpdateGameButtons();
  RefreshRoomList();
}

// --- Errors -----------------------------------------------------------------------------------

int TfrmQuillVane::ShowNetSprocketError(OSStatus code) {
  // Shows nothing for this code, and returns 0 as for a known error.
  if (code == kNSpNoHostVolunteersErr) return 0;
  char text[512];
  for (const TErrorText& e : kNetSprocketErrors) {
    if (e.code != code) continue;
    // The two codes with a null text must be caught before the general branch, which would pass
    // the null pointer to %s.
    if (code == kNSpTimeoutErr)
      std::snprintf(text, sizeof text, "NetSprocket Error:A time out (%d) has occurred.", code);
    else if (code == kNSpInvalidParameterErr)
      std::snprintf(text, sizeof text, "NetSprocket Error: A generic parameter (%d) occurred.",
                    code);
    else
      std::snprintf(text, sizeof text, "NetSprocket Error:%s", e.text);
    ShowNetSprocketErrorText(text);
    return 0;
  }
  std::snprintf(text, sizeof text,
                "NetSprocket Error: %d\nYou have been disconnected from the Quillvane.", code);
  ShowNetSprocketErrorText(text);
  // 1 tells the caller that the code was not in the table and was reported as a disconnection;
  // known errors return 0.
  return 1;
}

void TfrmQuillVane::ShowNetSprocketErrorText(const std::string& text) { ShowServerMessage(text); }

void TfrmQuillVane::ShowServerMessage(const std::string& text) {
  // Messages are dropped when there is no message window, as before FormCreate has made it or
  // after the destructor has cleared the pointer.
  if (frmServerMessage) frmServerMessage->ShowServerMessage(text);
}
