// SPDX-License-Identifier: MIT
// Joining a game listed in the room and hosting a new one: the Join and Host buttons and the
// double click, the checks before a join, the join at the host's public and then its internal
// address, the address-translation test, hosting on the lobby's port, the wait for the host's
// answer, and the hand-off to the network game.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <functional>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "app/TestHooks.h"
#include "lobby/Gamepass.h"
#include "lobby/LobbyAddresses.h"
#include "lobby/LobbyChecks.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/LobbyWait.h"
#include "lobby/Mainserver.h"
#include "lobby/PackedTime.h"
#include "lobby/Pass.h"
#include "lobby/Quillvane.h"

using namespace lobby;

namespace {

// Carries a click on Join, Host or a listed game through to a running peer game. A click that
// passes BeginClick yields a game reference and a code, which PollJoinResult takes over. A hosted
// game is handed on at once, while a joined one is parked in PendingJoinGame until its host
// answers, so PollJoinResult has to be called again as long as one is parked. ClickInProgress and
// PendingJoinGame together keep out a second request. The TfrmQuillVane methods supply the
// dialogs, the test of the machine's own address and the record that lists a hosted game.
constexpr const char* kPatienceText =
    "Please be patient, we're waiting for the previous game join request to be answered.";
constexpr const char* kTerminatedText =
    "Connection to host was unexpectedly terminated.  Try again later.";
constexpr const char* kOneGameText = "You can only host one game at a time on any given machine.";
constexpr const char* kNoAddressText = "Can't reach that internet address.";

// A peer join connects within the library's connect time-out (10 s, set by the sign-on).
constexpr auto kJoinHoldBound = std::chrono::seconds(15);
// The longest pause before the host's internal address is tried; Cancel ends it sooner.
constexpr auto kSecondAddressPause = std::chrono::milliseconds(11000);
// A wait shows its box only once it has lasted long enough to be noticed.
constexpr qint64 kWaitBoxDelayMs = 400;

// Runs its action on every way out of a scope, early returns included. Declare it after the locals
// its action captures, since locals are destroyed in reverse order. A copy would run the action a
// second time, and the action must not throw because it runs in a destructor.
struct TOnExit {
  std::function<void()> action;
  ~TOnExit() { action(); }
};

// The box of a join that waits: what it waits for and a Cancel button. It is application modal,
// so while it shows it alone takes input; it is no dialog, so nothing answers it in its place.
class TJoinWaitBox {
 public:
  explicit TJoinWaitBox(QWidget* owner) : box_(new QWidget(owner, Qt::Dialog)) {
    box_->setObjectName("JoinWait");
    box_->setWindowTitle("VarnoWorld");
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setFixedSize(320, 96);
    text_ = new QLabel(box_);
    text_->setGeometry(12, 10, 296, 40);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    auto* cancel = new QPushButton("Cancel", box_);
    cancel->setObjectName("Cancel");
    cancel->setGeometry(233, 60, 75, 25);
    // The flag is only set here; the wait notices it at its next poll of Cancelled.
    QObject::connect(cancel, &QPushButton::clicked, [this] { cancelled_ = true; });
    // Started once, so the delay before showing counts from the first try and is not restarted for
    // the second address.
    clock_.start();
  }
  // Takes the label and the button along, as they are children of the box.
  ~TJoinWaitBox() { delete box_; }
  // The Cancel handler holds this and the destructor deletes box_, so a copy would delete the same
  // box twice.
  TJoinWaitBox(const TJoinWaitBox&) = delete;
  TJoinWaitBox& operator=(const TJoinWaitBox&) = delete;

  void SetText(const QString& text) { text_->setText(text); }
  // Polled by the waits. Closing the box is a Cancel too.
  bool Cancelled() {
    // Invisible means closed only once the box has been shown; before that, a box still waiting
    // for its delay would count as cancelled.
    if (shown_ && !box_->isVisible()) cancelled_ = true;
    // A join answered within the delay never flashes a box. A request already cancelled does not
    // open one either.
    if (!shown_ && !cancelled_ && clock_.elapsed() >= kWaitBoxDelayMs) {
      CentreOnOwner(box_);
      box_->show();
      shown_ = true;
    }
    return cancelled_;
  }
  // Reports the flag without the side effects of Cancelled: it neither opens the box nor checks
  // whether it was closed.
  bool WasCancelled() const { return cancelled_; }

 private:
  QWidget* box_;
  QLabel* text_ = nullptr;
  QElapsedTimer clock_;
  bool shown_ = false;
  bool cancelled_ = false;
};

// Cancelling is kept apart from failing because only a failure leads on to the host's second
// address.
enum class TJoinTry { kJoined, kFailed, kCancelled };

// One join at an address whose reference the call takes over; the library's blocking connect
// runs on a thread of its own while the interface waits and the box offers Cancel.
TJoinTry TryJoin(NSpAddressReference address, const std::string& userName,
                 const std::string& password, NSpPlayerType type, const TJoinCustomData& data,
                 TJoinWaitBox& box, NSpGameReference& game) {
  // Captures by value, strings and join data included, because the joining thread may still be
  // running after TryJoin has returned on a cancel or at the time bound.
  auto join = [=]() -> NSpGameReference {
    unsigned char name[32], pass[32];
    ToPascal31(userName.c_str(), true, name);
    ToPascal31(password.c_str(), true, pass);
    NSpGameReference joined = nullptr;
    if (NSpGame_Join(&joined, address, name, pass, type, &data, sizeof data, 0) != 0)
      joined = nullptr;
    // Released on success and failure alike, and on the joining thread, as the caller may have
    // stopped waiting by then. The caller must not use the reference after passing it in.
    NSpReleaseAddressReference(address);
    return joined;
  };
  game = CallWithHold<NSpGameReference>(
      join, kJoinHoldBound, nullptr,
      [](NSpGameReference late) {
        // A game that arrives here has no one left to own it, so it is ended at once.
        if (late) NSpGame_Dispose(late, kNSpGameFlag_ForceTerminateGame);
      },
      [&box] { return box.Cancelled(); });
  // Tested before the game: a cancelled wait without a game would otherwise look like a failure
  // and start the second try.
  if (box.WasCancelled()) return TJoinTry::kCancelled;
  return game ? TJoinTry::kJoined : TJoinTry::kFailed;
}

// A warning or a question of the lobby, answered with its first button under the test hook.
bool AskLobbyBox(QMessageBox::Icon icon, const char* text, const char* yes, const char* no) {
  const QString message = FromWindowsText(text);
  if (AnswerBoxForTests(message)) return true;
  QMessageBox box(icon, QStringLiteral("Talmo's Ruvezo"), message, QMessageBox::NoButton,
                  frmMainServer);
  QPushButton* first = box.addButton(QString::fromUtf8(yes), QMessageBox::AcceptRole);
  box.addButton(QString::fromUtf8(no), QMessageBox::RejectRole);
  box.setDefaultButton(first);
  box.exec();
  // Closing the box without pressing the first button counts as a no.
  return box.clickedButton() == first;
}

// A lobby dialog; under the test hook its title is recorded and it counts as accepted (its
// default button, Ok) with the texts its fields hold once shown.
int ExecLobbyDialog(QDialog* dialog, const std::function<void()>& formShow) {
  if (AnswerBoxForTests(dialog->windowTitle())) {
    // The dialog is never shown on this path, so its show event cannot prepare the fields;
    // formShow does it instead.
    formShow();
    return 1;
  }
  CentreOnOwner(dialog);
  return dialog->exec();
}

// The one selected game row, else -1.
int SelectedGameRow(QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // With no selection or several the answer is -1, which callers must test before using the row.
  return selected.size() == 1 ? list->indexOfTopLevelItem(selected.front()) : -1;
}

// Raised before use, so the first game hosted gets 1.
std::uint32_t gHostedGameSerial = 0;

}  // namespace

// --- The buttons and the game list ---------------------------------------------------------------

// The three clicks run one at a time, and none while a join waits for its answer.
bool TfrmMainServer::BeginClick() {
  // The dialogs and waits further down process events, so another click can arrive while one is
  // running. It is dropped silently, whereas a click during a parked join is told to be patient.
  if (ClickInProgress) return false;
  if (PendingJoinGame) {
    core_.ShowServerMessage(kPatienceText);
    return false;
  }
  // The caller has to reset this on every way out; the three handlers do so with a TOnExit.
  ClickInProgress = 1;
  return true;
}

void TfrmMainServer::JoinButtonClick() {
  if (!BeginClick()) return;
  // Set up only after BeginClick succeeds. Earlier, a refused click would clear the flag of the
  // one still running.
  TOnExit clear{[this] { ClickInProgress = 0; }};
  NSpGameReference game = nullptr;
  int code = kGameReadyNone;
  const int row = SelectedGameRow(gQSvGameListHandle);
  if (row >= 0 && IsGameJoinable(row)) {
    JoinSelectedGame(game, 0);
    code = game ? kGameReadyJoined : kGameReadyNone;
  }
  // Called without a game too, so OnGameReady also hears of a join that came to nothing.
  PollJoinResult(game, code);
}

void TfrmMainServer::gQSvGameListHandleDblClick() {
  if (!BeginClick()) return;
  TOnExit clear{[this] { ClickInProgress = 0; }};
  const int row = SelectedGameRow(gQSvGameListHandle);
  if (row < 0) return;
  bool isCurrentGame = false;
  if (!GetGameAvailability(row, isCurrentGame)) {
    core_.ShowServerMessage("Sorry, that game is not open for new players at this time.");
    return;
  }
  NSpGameReference game = nullptr;
  int code = kGameReadyNone;
  if (isCurrentGame) {
    // The selected game is the one already being played, so a sound replaces the join and the poll
    // below gets no game.
    core_.PlayLobbySound(31768);
  } else {
    JoinSelectedGame(game, 0);
    code = game ? kGameReadyJoined : kGameReadyNone;
  }
  PollJoinResult(game, code);
}

void TfrmMainServer::HostButtonClick() {
  if (!BeginClick()) return;
  TOnExit clear{[this] { ClickInProgress = 0; }};
  NSpGameReference game = nullptr;
  int code = kGameReadyNone;
  if (core_.LobbyActionsEnabled) {
    gQSvGameListHandle->clearSelection();
    code = HostNewGame(game) ? kGameReadyHosted : kGameReadyNone;
  } else {
    core_.ShowServerMessage(std::string("This version of ") + core_.LobbyGameName +
                            " does not allow multiple games. Try closing the active game window.");
  }
  PollJoinResult(game, code);
}

void TfrmMainServer::gQSvGameListHandleChange() {
  const int row = SelectedGameRow(gQSvGameListHandle);
  bool isCurrentGame = false;
  // The order matters: the row test comes first, so the two later checks are not called with -1.
  JoinButton->setEnabled(row >= 0 && core_.LobbyActionsEnabled &&
                         GetGameAvailability(row, isCurrentGame) && IsGameOfThisApplication(row));
}

void TfrmMainServer::UpdateGameButtons() {
  HostButton->setEnabled(core_.LobbyActionsEnabled != 0);
  gQSvGameListHandleChange();
}

// --- Joining -------------------------------------------------------------------------------------

void TfrmMainServer::JoinSelectedGame(NSpGameReference& game, NSpPlayerType type) {
  // Set to null on entry, so a refusal leaves no game behind and the callers derive their code
  // from that alone.
  game = nullptr;
  const int row = SelectedGameRow(gQSvGameListHandle);
  if (row < 0) {
    core_.ShowServerMessage("No game is selected.");
    return;
  }
  if (!IsGameOfThisApplication(row)) {
    char typeName[32];
    if (!GetListCell(typeName, sizeof typeName, MakeListCellRef(kGameTypeName, row),
                     gQSvGameListHandle)) {
      core_.ShowServerMessage("Error getting remote game application name");
      return;
    }
    core_.ShowServerMessage(std::string("The selected game is a \"") + typeName +
                            "\" game.  You are currently running \"" + core_.LobbyGameName +
                            "\" and cannot join.\nTo download \"" + typeName + "\" please visit " +
                            kCommunitySite);
    return;
  }
  if (!core_.LobbyActionsEnabled) {
    core_.ShowServerMessage(std::string("This version of ") + core_.LobbyGameName + " " +
                            "does not allow multiple games! Try closing the active game window. "
                            "You must leave your current game before starting another.");
    return;
  }
  // ConnectToSelectedGame runs dialogs and waits that keep the interface alive, so everything that
  // could change the room or start another game is switched off first.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HostButton->setEnabled(false);
  JoinButton->setEnabled(false);
  RoomList1->setEnabled(false);
  gQSvTypeTEHandle->setEnabled(false);
  std::string reason;
  bool joined = false;
  {
    // The inner scope ends before any failure is reported, so the message appears with the normal
    // cursor and working controls. The Host and Join buttons are recomputed rather than simply
    // enabled, since the state may have changed during the wait.
    TOnExit restore{[this] {
      HostButton->setEnabled(core_.LobbyActionsEnabled != 0);
      gQSvGameListHandleChange();
      RoomList1->setEnabled(true);
      gQSvTypeTEHandle->setEnabled(true);
      QApplication::restoreOverrideCursor();
    }};
    joined = ConnectToSelectedGame(game, reason, type);
  }
  if (joined) return;
  game = nullptr;
  // An empty reason means the user gave up, which needs no message.
  if (!reason.empty()) core_.ShowServerMessage("Join Failed: " + reason);
}

bool TfrmMainServer::ConnectToSelectedGame(NSpGameReference& game, std::string& reason,
                                           NSpPlayerType type) {
  game = nullptr;
  reason.clear();
  // Returns false so that each check can report and leave in one statement. A plain return false
  // elsewhere in this method leaves the reason empty and so stays silent.
  auto fail = [&reason](const char* text) {
    reason = text;
    return false;
  };
  QTreeWidget* list = gQSvGameListHandle;
  if (list->topLevelItemCount() == 0) return fail("No Games Available.");
  const int row = SelectedGameRow(list);
  if (row < 0) return fail("No Game Selected.");

  std::uint8_t translated = 0;
  if (!GetListCell(&translated, 1, MakeListCellRef(kGameTranslated, row), list))
    return fail("Error getting host reachability status");
  if (translated) {
    if (!AskLobbyBox(QMessageBox::Warning,
                     "That host's network address has been translated.  It is unlikely that you "
                     "will be able to join this game.",
                     "Try Anyway", "Cancel"))
      return false;
    InvalidateLobby();
  }

  std::uint8_t needsPassword = 0;
  if (!GetListCell(&needsPassword, 1, MakeListCellRef(kGamePasswordRequired, row), list))
    return fail(
        "Error obtaining host password requirements.  The host may have stopped the game before "
        "you were able to join.");
  // The game's own password; the lobby password never leaves for another player's machine.
  std::string password;
  if (needsPassword && !core_.AskGamePassword(password)) return fail("That game needs a password.");

  std::int32_t hostId = 0;
  if (!GetListCell(&hostId, sizeof hostId, MakeListCellRef(kGameHostId, row), list))
    return fail("Error obtaining host id number");
  char name[33];
  if (!GetListCell(name, sizeof name, MakeListCellRef(kGameName, row), list))
    return fail(
        "Error getting game name.    The host may have stopped the game before you were able to "
        "join.");
  std::uint8_t record[16];
  if (!GetListCell(record, sizeof record, MakeListCellRef(kGamePublicAddress, row), list))
    return fail(
        "Error getting host internet address.   The host may have stopped the game before you "
        "were able to join.");
  char publicAddress[16];
  // Bytes 4 to 7 hold the IPv4 address, first part first; IsLocalAddressPublic compares the same
  // four bytes. The longest text has 15 characters, which with the NUL fills the buffer exactly.
  std::snprintf(publicAddress, sizeof publicAddress, "%u.%u.%u.%u", record[4], record[5], record[6],
                record[7]);
  // The public address is tried with this program's own hosting port. The second try uses the port
  // the host listed.
  NSpAddressReference address =
      NSpCreateIPAddressReference(publicAddress, std::to_string(core_.HostingPort).c_str());
  if (!address) return fail(kNoAddressText);

  TJoinWaitBox box(this);
  box.SetText(QString("Joining \"%1\"...").arg(FromWindowsText(name)));
  TJoinTry result =
      TryJoin(address, core_.LobbyUserName, password, type, core_.PeerJoinData, box, game);
  if (result == TJoinTry::kFailed) {
    char internalAddress[16];
    if (!GetListCell(internalAddress, sizeof internalAddress,
                     MakeListCellRef(kGameHostAddress, row), list))
      return fail("Error getting host internal internet address");
    std::uint16_t internalPort = 0;
    if (!GetListCell(&internalPort, sizeof internalPort, MakeListCellRef(kGameHostPort, row), list))
      return fail("Error getting host internal port number");
    // TryJoin has already taken over and released the first reference, so the second address needs
    // a new one.
    address = NSpCreateIPAddressReference(internalAddress, std::to_string(internalPort).c_str());
    if (!address) return fail(kNoAddressText);
    box.SetText(QString("The host did not answer at its public address.  Trying its own address of "
                        "%1 in a moment...")
                    .arg(QString::fromLatin1(internalAddress)));
    THoldOptions pause;
    pause.bound = kSecondAddressPause;
    // Input must get through during the pause or the Cancel button could not be pressed; the done
    // test then ends the pause early.
    pause.acceptInput = true;
    pause.done = [&box] { return box.Cancelled(); };
    HoldThread(pause);
    if (box.WasCancelled()) {
      // TryJoin has not received this reference yet, so it is still released here.
      NSpReleaseAddressReference(address);
      return false;
    }
    box.SetText(QString("Joining \"%1\" at %2...")
                    .arg(FromWindowsText(name), QString::fromLatin1(internalAddress)));
    result = TryJoin(address, core_.LobbyUserName, password, type, core_.PeerJoinData, box, game);
    if (result == TJoinTry::kFailed)
      return fail(
          "Couldn't Find Host.  They may have stopped the game before you could join.  You might "
          "also try relaunching the application.");
  }
  if (result == TJoinTry::kCancelled) return false;
  // Kept from now on, although the host has yet to answer; PollJoinResult sets it back to 0 if the
  // join fails.
  core_.CurrentHostId = hostId;
  list->clearSelection();
  return true;
}

// --- Hosting -------------------------------------------------------------------------------------

bool TfrmMainServer::HostNewGame(NSpGameReference& game) {
  game = nullptr;
  // Reset on each attempt, so an earlier network's result does not stick. It becomes 1 only when
  // the user hosts despite translation, and FillHostedGameRecord copies it into the listing.
  core_.AddressTranslated = 0;
  // The port is this program's one hosting port: a second game here could only fail to bind it.
  if (core_.HostedGame) {
    core_.ShowServerMessage(kOneGameText);
    return false;
  }
  NSpProtocolListReference protocols = nullptr;
  if (NSpProtocolList_New(nullptr, &protocols) != 0 || !protocols) {
    core_.ShowServerMessage("Failed to create protocol list.");
    return false;
  }
  // Covers the early returns between here and NSpGame_Host. It captures the variable by reference,
  // so setting protocols to null later turns it into a no-op.
  TOnExit dispose{[&protocols] {
    if (protocols) NSpProtocolList_Dispose(protocols);
  }};

  char local[16];
  if (!core_.GetLocalIPAddress(local)) {
    core_.ShowServerMessage("Can't reach the internet.  Are you still online?");
    return false;
  }
  if (!core_.IsLocalAddressPublic(local)) {
    if (!AskLobbyBox(QMessageBox::Question,
                     "Your network provider is translating your network address.\nIt is "
                     "unlikely that player with a different provider can join a\ngame hosted by "
                     "you.  Host anyway?",
                     "Yes", "No"))
      return false;
    core_.AddressTranslated = 1;
    InvalidateLobby();
  }

  // Holds 31 characters and the NUL, so a long user name cuts the suggestion short.
  char suggested[32];
  StrCopy((std::string(core_.LobbyUserName) + "'s Game").c_str(), suggested, sizeof suggested);
  std::string password;
  if (!core_.AskHostGameDetails(suggested, password)) return false;
  // Set here because FillHostedGameRecord does not touch it, nor the game name that
  // AskHostGameDetails has just stored.
  core_.HostedGameRecord.passwordRequired = password.empty() ? 0 : 1;

  NSpProtocolReference ip = NSpProtocol_CreateIP(core_.HostingPort, 0, 0);
  if (!ip || NSpProtocolList_Append(protocols, ip) != 0) {
    // A protocol that was created but not appended is not in the list, so disposing the list would
    // not reach it.
    if (ip) NSpProtocol_Dispose(ip);
    core_.ShowServerMessage(std::string("Failed to add TCP/IP protocol. Contact Quillvane at ") +
                            kSupportPage + ".");
    return false;
  }

  unsigned char name[32], pass[32], user[32];
  ToPascal31(suggested, true, name);
  ToPascal31(password.c_str(), true, pass);
  ToPascal31(core_.LobbyUserName, true, user);
  NSpGameReference hosted = nullptr;
  const OSStatus r = NSpGame_Host(&hosted, protocols, std::uint32_t(core_.MaxPlayers), name, pass,
                                  user, 0, kNSpClientServer, kNSpGameFlag_DontAdvertise);
  NSpProtocolList_Dispose(protocols);
  // Tells the exit action that the list is already gone; without it the list would be disposed
  // twice.
  protocols = nullptr;
  if (r != 0 || !hosted) {
    core_.ShowServerMessage(kOneGameText);
    return false;
  }
  // HostedGame is what makes the next HostNewGame refuse, so it is set only once hosting has
  // succeeded.
  core_.HostedGame = hosted;
  core_.CurrentHostId = core_.LobbyGame ? NSpPlayer_GetMyID(core_.LobbyGame) : 0;
  // Must precede the two listing calls below, so that what is shown carries this game's address,
  // port and serial.
  core_.FillHostedGameRecord();
  core_.SendGameListing(0);
  core_.ShowGameListing(core_.HostedGameRecord);
  game = hosted;
  return true;
}

void TfrmQuillVane::FillHostedGameRecord() {
  TLobbyGameRecord& r = HostedGameRecord;
  char local[16];
  // Without a local address the listing carries an empty one; hosting still goes on.
  if (!GetLocalIPAddress(local)) local[0] = 0;
  StrCopy(local, r.hostAddress, sizeof r.hostAddress);
  r.hostPort = HostingPort;
  r.hostId = LobbyGame ? NSpPlayer_GetMyID(LobbyGame) : 0;
  r.joinable = 1;
  r.observable = ObserversAllowed;
  // The host itself is the one person seated at the start.
  r.humanSeats = 1;
  r.computerSeats = 0;
  // Only the host reads it back; a serial, so no address of this process goes out.
  r.gameReference = ++gHostedGameSerial;
  std::memcpy(r.publicAddress, MyAddressRecord, sizeof r.publicAddress);
  r.translated = AddressTranslated;
  r.creatorCode = LobbyCreatorCode;
  StrCopy(LobbyGameName, r.gameTypeName, sizeof r.gameTypeName);
}

bool TfrmQuillVane::AskHostGameDetails(const char* suggestedName, std::string& password) {
  // The suggestion survives the showing because FormShow clears only the password.
  frmGamePass->Name->setText(FromWindowsText(suggestedName));
  if (ExecLobbyDialog(frmGamePass, [] { frmGamePass->FormShow(); }) != 1) return false;
  StrCopy(ToWindowsText(frmGamePass->Name->text()).c_str(), HostedGameRecord.gameName,
          sizeof HostedGameRecord.gameName);
  // Cut to 31 characters, which with a length byte fill the 32-byte buffers handed to the network
  // library.
  password = ToWindowsText(frmGamePass->Password->text()).substr(0, 31);
  return true;
}

bool TfrmQuillVane::AskGamePassword(std::string& password) {
  // On any result but 1 the caller's password stays untouched.
  if (ExecLobbyDialog(frmPass, [] { frmPass->FormShow(); }) != 1) return false;
  password = ToWindowsText(frmPass->Password->text()).substr(0, 31);
  return true;
}

// --- The address test ----------------------------------------------------------------------------

bool TfrmQuillVane::GetLocalIPAddress(char (&text)[16]) const {
  // The lobby connection's own socket knows the address on the way out; the host name can
  // resolve to a loopback alias (127.0.1.1 on Debian) that would count as translated.
  if (LobbyGame && NSpGame_GetLocalAddress(LobbyGame, text, nullptr) == 0) return true;
  char host[256];
  if (::gethostname(host, sizeof host) != 0) return false;
  // A host name cut to the buffer's size may come back without a NUL.
  host[sizeof host - 1] = 0;
  addrinfo hints{};
  // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  const auto* a = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // The text is written before the result list is freed, because the address lies inside that
  // list.
  const bool ok = ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  return ok;
}

bool TfrmQuillVane::IsLocalAddressPublic(const char* text) const {
  in_addr local{};
  // A text that is not a dotted IPv4 address counts as not public.
  if (::inet_pton(AF_INET, text, &local) != 1) return false;
  // Both sides are in network byte order, so the bytes compare directly. A difference means that
  // the address on this machine is not the one in MyAddressRecord, which HostNewGame treats as
  // translated.
  return std::memcmp(&local.s_addr, MyAddressRecord + 4, 4) == 0;
}

// --- The host's answer and the hand-off
// ------------------------------------------------------------

void TfrmMainServer::PollJoinResult(NSpGameReference& game, int& code) {
  // A new join is parked and the caller's variables are emptied, so the hand-off at the end cannot
  // happen before the host approves. The code falls through to the poll, so an answer that is
  // already waiting is handled in this same call.
  if (code == kGameReadyJoined) {
    gPendingJoinStartTime = PackedNow();
    PendingJoinCode = code;
    PendingJoinGame = game;
    game = nullptr;
    code = kGameReadyNone;
  } else if (code == kGameReadyHosted) {
    PendingJoinGame = nullptr;
  }

  // Takes at most one message per call. With neither an answer nor a time-out the game stays
  // parked for the next call.
  if (NSpGameReference pending = PendingJoinGame) {
    bool decided = false, approved = false;
    std::string reason;
    if (!core_.LobbyGame) {
      // Without the lobby nothing could mark the game busy or end it there: it is not kept.
      decided = true;
      reason = kTerminatedText;
    } else if (NSpMessageHeader* m = NSpMessage_Get(pending)) {
      // A message turned away here decides nothing, but it is still released below.
      if (AcceptLobbyMessage(m, nullptr, nullptr)) {
        switch (m->what) {
          case kNSpJoinApproved:
            decided = approved = true;
            break;
          case kNSpJoinDenied: {
            // The refusal text follows the header as a length byte and then its characters.
            const auto* bytes = reinterpret_cast<const char*>(m);
            const std::size_t n =
                std::min<std::size_t>(std::uint8_t(bytes[kHeaderSize]), m->messageLen - 29);
            decided = true;
            reason.assign(bytes + kHeaderSize + 1, n);
            break;
          }
          case kNSpGameTerminated:
            decided = true;
            reason = kTerminatedText;
            break;
          case kNSpError: {
            char text[64];
            std::snprintf(text, sizeof text, "NetSprocket Error # %d",
                          int(reinterpret_cast<const NSpErrorMessage*>(m)->error));
            decided = true;
            reason = text;
            break;
          }
          default:
            break;
        }
      }
      // Released only after the switch, since the message is read there; reason holds its own copy
      // of the text.
      NSpMessage_Release(pending, m);
    }
    if (!decided) {
      const std::uint32_t now = PackedNow();
      // Exactly 10 units still wait; 11 time out. A negative result restarts the wait from the
      // present time, so it can last longer than that in all.
      const std::int64_t waited = PackedUnitsBetween(gPendingJoinStartTime, now);
      if (waited < 0) {
        gPendingJoinStartTime = now;  // the clock went back
      } else if (waited > 10) {
        decided = true;
        reason = "Connection to host timed out.  Try again later.";
      }
    }
    if (decided) {
      // Cleared before the game is handed over or disposed, so neither a later poll nor
      // DropPendingJoin can act on it again.
      PendingJoinGame = nullptr;
      if (approved) {
        game = pending;
        // The poll that sees the approval may have come in with another code, so the one stored
        // with the join is restored.
        code = PendingJoinCode;
      } else {
        NSpGame_Dispose(pending, kNSpGameFlag_ForceTerminateGame);
        core_.CurrentHostId = 0;
        core_.ShowServerMessage("Join Failed: " + reason);
      }
    }
  }

  if (game) {
    // Reached at once for a hosted game, and for a joined one only after approval, so a refused
    // join never marks the player busy or raises the count. Failing to join the busy group is
    // reported but does not stop the game.
    core_.MyRow.busy = 1;
    if (core_.LobbyGame &&
        LobbyAddToGroup(core_.LobbyGame, kBusyGroup, NSpPlayer_GetMyID(core_.LobbyGame)) != 0)
      core_.ShowServerMessage("Failed to set player busy.");
    ++core_.OpenGameCount;
  }
  // Called on every poll, also while a join is still waiting, so the receiver must accept a null
  // game with kGameReadyNone.
  if (core_.OnGameReady) core_.OnGameReady(game, code);
}

void TfrmMainServer::DropPendingJoin() {
  if (!PendingJoinGame) return;
  // Ends the parked game without a message and without calling OnGameReady; with nothing parked
  // the method has already returned.
  NSpGame_Dispose(PendingJoinGame, kNSpGameFlag_ForceTerminateGame);
  PendingJoinGame = nullptr;
  core_.CurrentHostId = 0;
}
