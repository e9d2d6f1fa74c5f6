// SPDX-License-Identifier: MIT
// Joining and hosting through the lobby client in process: hosting lists the game in the room,
// marks the user busy and hands the game over, and its end withdraws the listing; a join waits
// for the host's answer with the game's own password and hands over only an approved game; the
// checks before a join, refusals, time-outs and a lost lobby; the second address after the pause,
// and Cancel while the join waits; listings taken only from their own host.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "lobby/Gamepass.h"
#include "lobby/Pass.h"
#include "tests/app/NetworkTestSupport.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

// One call of the game callback. The code is kGameReadyHosted, kGameReadyJoined or kGameReadyNone,
// and the game may be null, which is why TearDown tests it before disposing.
struct THandOff {
  NSpGameReference game;
  int code;
};
// Global because the callback is a plain function that gets no context. TearDown disposes of the
// games still in it, so a test that ends a game itself has to empty the list afterwards.
std::vector<THandOff> gHandOffs;
void RecordHandOff(NSpGameReference game, int code) { gHandOffs.push_back({game, code}); }

// What the test's host saw of each join request.
struct TJoinSeen {
  std::string name, password;
  std::vector<std::uint8_t> custom;
};
struct THostAnswer {
  bool approve = true;
  std::string reason;
  std::vector<TJoinSeen> seen;
};
// The join request handler of the test's host. It notes the request in the THostAnswer passed as
// context and answers from it. The answer is read when the request arrives, so a test may still
// change it after the handler is installed.
bool AnswerJoin(NSpGameReference, NSpJoinRequestMessage* m, void* context, unsigned char* reason) {
  auto* answer = static_cast<THostAnswer*>(context);
  answer->seen.push_back(
      {nsptest::FromPascal(m->name), nsptest::FromPascal(m->password),
       std::vector<std::uint8_t>(m->customData, m->customData + m->customDataLen)});
  // The reason goes back as a Pascal string: the length in the first byte, then the characters
  // without a terminator. "Game is Full" gives a length byte of 12, and a reason may have 255
  // characters at most.
  reason[0] = std::uint8_t(answer->reason.size());
  std::memcpy(reason + 1, answer->reason.data(), answer->reason.size());
  return answer->approve;
}

// Runs answer on the box or dialog that next becomes the active modal window.
void WhenModal(std::function<bool(QWidget*)> answer) {
  // A modal box holds up its caller in an event loop of its own, so the answer has to come from a
  // timer that was started before the click. Whatever answer captures by reference must live until
  // it has returned true.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    QWidget* w = QApplication::activeModalWidget();
    // A false from answer leaves the timer running, so a window that is not the expected one, or
    // not ready yet, is looked at again 5 ms later. After the first true it stops, so one call
    // answers one window.
    if (!w || !w->isVisible() || !answer(w)) return;
    timer->stop();
    // Deleted later, since this code still runs inside the timer's own signal.
    timer->deleteLater();
  });
  timer->start(5);
}

// Clicks the first button whose caption matches exactly. False means that no such button was
// found, which makes WhenModal try again at its next tick.
bool ClickButton(QWidget* window, const QString& caption) {
  for (auto* b : window->findChildren<QAbstractButton*>())
    if (b->text() == caption) {
      b->click();
      return true;
    }
  return false;
}

// Boxes and dialogs wait for an answer while this lives.
class TAnsweredByHand {
 public:
  // The path is copied before the variable is removed, so that the destructor can put it back. The
  // variable must be set at this point, since a string cannot be built from a null pointer.
  TAnsweredByHand() : path_(std::getenv("RUVEZO_TEST_BOXES")) { ::unsetenv("RUVEZO_TEST_BOXES"); }
  ~TAnsweredByHand() { ::setenv("RUVEZO_TEST_BOXES", path_.c_str(), 1); }

 private:
  std::string path_;
};

// Ann is the client under test, and Dora is a player who exists on the test server only. Dora's
// listed game is really host_, which the test runs itself: put into peers_ it gets to answer while
// the test waits, and left out it keeps a join pending.
class LobbyJoiningTest : public LobbyClientTest {
 protected:
  void SetUp() override {
    LobbyClientTest::SetUp();
    gHandOffs.clear();
  }
  void TearDown() override {
    // Games handed to the test belong to it, so they are ended here, before the base class takes
    // down the rest. Hand-offs with code kGameReadyNone may carry no game.
    for (const THandOff& h : gHandOffs)
      if (h.game) NSpGame_Dispose(h.game, kNSpGameFlag_ForceTerminateGame);
    gHandOffs.clear();
    host_.Dispose();
    LobbyClientTest::TearDown();
  }

  // Ann signed on in room 0 with Dora there, her hand-offs recorded.
  void SignOnAnn(TestLobbyServer::Options o = {}) {
    // Dora is in the room before the client exists, and the callback is set before the sign-on, so
    // no hand-off can go unrecorded. Ann's id is read last because it is known only once she is
    // signed on.
    StartServer(o);
    dora_ = AddPlayer("Dora", 0);
    MakeClient();
    Link().SetGameCallback(&RecordHandOff);
    ASSERT_TRUE(SignOnAs("Ann", "pw", false));
    ann_ = Core().MyRow.playerId;
  }

  // A game the test hosts on loopback (address: where it listens), listed in room 0 by Dora;
  // the client joins its public address at the hosting port.
  void HostAndList(const std::string& name, bool password, const char* address = "127.0.0.1") {
    // The host picks the port and 0 means that it failed. The address given here is where it
    // really listens, which need not be the public address of the listing.
    const InetPort port =
        nsptest::Host(nsptest::Transport::kTcp, &host_, password ? "gamepw" : "", 4, address);
    ASSERT_NE(port, 0);
    NSpGame_InstallJoinRequestHandler(host_.ref, &AnswerJoin, &answer_);
    TLobbyGameRecord r{};
    StrCopy(address, r.hostAddress, sizeof r.hostAddress);
    r.hostPort = port;
    r.joinable = 1;
    r.passwordRequired = password;
    StrCopy(name.c_str(), r.gameName, sizeof r.gameName);
    r.humanSeats = 1;
    const std::uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(r.publicAddress + 4, loopback, 4);
    r.creatorCode = kRuvezoCreatorCode;
    StrCopy("Ruvezo", r.gameTypeName, sizeof r.gameTypeName);
    // Kept so that tests can list variants of this game by changing a few fields of a copy.
    record_ = r;
    server.SyntheticListing(dora_, 0, r);
    // The client takes the port for the public address from its own setting and not from the
    // listing, so the two must agree.
    Core().HostingPort = port;
    ASSERT_TRUE(Until([&] { return GameRow(name) >= 0; }));
  }

  // The row's present position, or -1 if the game is not listed. Rows can move or go as listings
  // change, so it is looked up afresh each time. The name stands one column to the right of its
  // field number.
  int GameRow(const std::string& name) {
    auto* list = frmMainServer->gQSvGameListHandle;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(kGameName + 1).toStdString() == name) return i;
    return -1;
  }
  // The game must be listed, since a row of -1 has no item to select. The old selection is cleared
  // first so that this row is the only one chosen.
  void Select(const std::string& name) {
    auto* list = frmMainServer->gQSvGameListHandle;
    list->clearSelection();
    list->topLevelItem(GameRow(name))->setSelected(true);
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (const THandOff& h : gHandOffs) codes.push_back(h.code);
    return codes;
  }
  // Asks the server's group and not the client's own row, so the answer changes only once the
  // client's message has arrived. Tests that expect a change wait for it with Until.
  bool AnnIsBusy() { return server.InGroup(kBusyGroup, ann_); }

  nsptest::Peer host_;
  THostAnswer answer_;
  TLobbyGameRecord record_{};
  NSpPlayerID dora_ = 0, ann_ = 0;
};

TEST_F(LobbyJoiningTest, HostingListsTheGameMarksMeBusyHandsItOverAndItsEndWithdrawsIt) {
  SignOnAnn();
  Core().HostingPort = InetPort(FreeLoopbackPort());
  ASSERT_TRUE(frmMainServer->HostButton->isEnabled());
  frmMainServer->HostButtonClick();
  // Checked without waiting: the hand-over happens within the click. The listing and the busy mark
  // below have to travel to the server and are waited for.
  ASSERT_EQ(Codes(), (std::vector<int>{kGameReadyHosted}));
  NSpGameReference game = gHandOffs[0].game;
  ASSERT_EQ(game, Core().HostedGame);
  EXPECT_EQ(NSpGame_GetPort(game), Core().HostingPort);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Host Game"}));

  ASSERT_TRUE(Until([&] { return server.Listings().count(ann_) && AnnIsBusy(); }));
  const TLobbyGameRecord listed = server.Listings().at(ann_);
  EXPECT_STREQ(listed.gameName, "Ann's Game");
  EXPECT_EQ(std::int32_t(listed.hostId), ann_);
  EXPECT_STREQ(listed.hostAddress, "127.0.0.1") << "the lobby socket's own address";
  EXPECT_EQ(InetPort(listed.hostPort), Core().HostingPort);
  EXPECT_EQ(int(listed.humanSeats), 1);
  EXPECT_EQ(int(listed.computerSeats), 0);
  EXPECT_EQ(listed.joinable, 1);
  EXPECT_EQ(listed.passwordRequired, 0);
  EXPECT_EQ(listed.translated, 0);
  EXPECT_EQ(std::uint32_t(listed.creatorCode), kRuvezoCreatorCode);
  EXPECT_EQ(std::vector<std::uint8_t>(listed.publicAddress + 4, listed.publicAddress + 8),
            (std::vector<std::uint8_t>{127, 0, 0, 1}));
  EXPECT_GE(GameRow("Ann's Game"), 0) << "my own game has a row in my list";
  EXPECT_EQ(Core().OpenGameCount, 1);
  EXPECT_EQ(int(Core().MyRow.busy), 1);
  EXPECT_EQ(Core().CurrentHostId, ann_);

  // The table fills: the listing follows it.
  Link().AddHostedGameSeat(2);
  Link().AddHostedGameSeat(1);  // no kind of seat
  Link().AddHostedGameSeat(0);
  Link().SetHostedGameStatus(false);
  ASSERT_TRUE(Until([&] {
    const TLobbyGameRecord& r = server.Listings().at(ann_);
    return r.computerSeats == 1 && r.humanSeats == 2 && r.joinable == 0;
  }));

  // A second game while this one is listed fails with the text, binding nothing more.
  messages.clear();
  // The refusal must leave the first game alone: it adds a hand-off with kGameReadyNone, and
  // HostedGame is still the same reference.
  frmMainServer->HostButtonClick();
  EXPECT_EQ(
      messages,
      (std::vector<std::string>{"You can only host one game at a time on any given machine."}));
  EXPECT_EQ(Codes(), (std::vector<int>{kGameReadyHosted, kGameReadyNone}));
  EXPECT_EQ(Core().HostedGame, game);

  // Ending the game clears the caller's reference as well. The copy in gHandOffs still has the old
  // value, so the list is emptied before TearDown could dispose of that game a second time.
  ASSERT_EQ(Link().EndLobbyGame(game), 0);
  EXPECT_EQ(game, nullptr);
  gHandOffs.clear();
  ASSERT_TRUE(
      Until([&] { return server.Count(kLobbyGameRemovedMessage, ann_) == 1 && !AnnIsBusy(); }));
  EXPECT_EQ(server.Listings().count(ann_), 0u);
  EXPECT_EQ(GameRow("Ann's Game"), -1);
  EXPECT_EQ(Core().HostedGame, nullptr);
  EXPECT_EQ(Core().OpenGameCount, 0);
  EXPECT_EQ(Core().CurrentHostId, 0);
}

TEST_F(LobbyJoiningTest, HostingOnAPortInUseFailsAndHandsOverNothing) {
  SignOnAnn();
  nsptest::Peer other;
  // Another peer holds the port during the click and is released only afterwards, so the client's
  // attempt to bind must fail.
  Core().HostingPort = nsptest::Host(nsptest::Transport::kTcp, &other);
  frmMainServer->HostButtonClick();
  other.Dispose();
  EXPECT_EQ(
      messages,
      (std::vector<std::string>{"You can only host one game at a time on any given machine."}));
  EXPECT_EQ(Codes(), (std::vector<int>{kGameReadyNone}));
  EXPECT_EQ(Core().HostedGame, nullptr);
  EXPECT_EQ(Core().OpenGameCount, 0);
  // That no listing comes cannot be waited for as an event, so a stray one gets a fixed 200 ms to
  // arrive.
  Idle(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Count(kLobbyGameListingMessage, ann_), 0);
}

TEST_F(LobbyJoiningTest, ATranslatedAddressIsAskedAboutAndMarkedOnTheListing) {
  TestLobbyServer::Options o;
  // The server reports an address other than the loopback address the client sees on its own
  // socket, and this difference is what counts as translation.
  o.reportedAddress = "10.9.8.7";
  SignOnAnn(o);
  Core().HostingPort = InetPort(FreeLoopbackPort());
  {
    // Within this block the question really opens and the timer presses No. After the block the
    // variable is back, so the same question at the next click is answered by itself with Yes.
    TAnsweredByHand byHand;
    WhenModal([](QWidget* w) { return ClickButton(w, "No"); });
    frmMainServer->HostButtonClick();
  }
  EXPECT_EQ(Codes(), (std::vector<int>{kGameReadyNone}));
  EXPECT_EQ(Core().HostedGame, nullptr);
  frmMainServer->HostButtonClick();  // the boxes say Yes
  ASSERT_EQ(Codes(), (std::vector<int>{kGameReadyNone, kGameReadyHosted}));
  ASSERT_TRUE(Until([&] { return server.Listings().count(ann_) == 1; }));
  EXPECT_EQ(server.Listings().at(ann_).translated, 1);
  EXPECT_EQ(Boxes().front(),
            "Your network provider is translating your network address. It is unlikely that "
            "player with a different provider can join a game hosted by you.  Host anyway?");
}

TEST_F(LobbyJoiningTest, AJoinSendsTheGamesPasswordWaitsForTheAnswerAndHandsOverTheGame) {
  SignOnAnn();
  HostAndList("Dora's Game", true);
  peers_.push_back(&host_);
  Select("Dora's Game");
  EXPECT_TRUE(frmMainServer->JoinButton->isEnabled());
  {
    TAnsweredByHand byHand;
    WhenModal([](QWidget* w) {
      // Any other modal window is passed over, so the password goes into the password dialog only.
      if (w != frmPass) return false;
      frmPass->Password->setText("gamepw");
      frmPass->Button1Click();
      return true;
    });
    frmMainServer->JoinButtonClick();
  }
  // The click returns while the join is still pending. It hands over kGameReadyNone at once, and
  // the game itself follows in a later hand-off when the host has answered.
  EXPECT_EQ(Codes(), (std::vector<int>{kGameReadyNone})) << "the answer has not come yet";
  EXPECT_NE(frmMainServer->PendingJoinGame, nullptr);
  EXPECT_EQ(Core().CurrentHostId, dora_);
  EXPECT_TRUE(frmMainServer->gQSvGameListHandle->selectedItems().isEmpty());

  // While it waits, no second join, no hosting and no other room.
  messages.clear();
  // A second join, hosting and a change of room are each tried once and must each give the same
  // text, hence three copies of it. The room index must stay at 0.
  frmMainServer->JoinButtonClick();
  frmMainServer->HostButtonClick();
  Core().RoomList1Change(1);
  const std::string patience =
      "Please be patient, we're waiting for the previous game join request to be answered.";
  EXPECT_EQ(messages, (std::vector<std::string>(3, patience)));
  EXPECT_EQ(Core().RoomList.GetCurrentIndex(), 0);

  // The last entry is what counts, since the clicks before it may have added hand-offs of their
  // own with kGameReadyNone.
  ASSERT_TRUE(
      Until([&] { return gHandOffs.size() >= 2 && gHandOffs.back().code != kGameReadyNone; }));
  EXPECT_EQ(gHandOffs.back().code, kGameReadyJoined);
  EXPECT_NE(gHandOffs.back().game, nullptr);
  EXPECT_EQ(frmMainServer->PendingJoinGame, nullptr);
  ASSERT_EQ(answer_.seen.size(), 1u);
  EXPECT_EQ(answer_.seen[0].name, "Ann");
  EXPECT_EQ(answer_.seen[0].password, "gamepw") << "never the lobby password";
  // Compared byte for byte with what the host received, so the length of the custom data is
  // checked along with its content.
  const TJoinCustomData data = Core().PeerJoinData;
  EXPECT_EQ(answer_.seen[0].custom,
            std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&data),
                                      reinterpret_cast<const std::uint8_t*>(&data) + sizeof data));
  ASSERT_TRUE(Until([&] { return AnnIsBusy(); }));
  EXPECT_EQ(Core().OpenGameCount, 1);

  // Double-clicking the game I am in only sounds the alert (of the active lobby window).
  frmMainServer->activateWindow();
  ASSERT_TRUE(Until([] { return frmMainServer->isActiveWindow(); }));
  sounds.clear();
  Select("Dora's Game");
  frmMainServer->gQSvGameListHandleDblClick();
  EXPECT_EQ(sounds, (std::vector<int>{31768}));
  // The double click hands over kGameReadyNone, and the host has still seen just the one request,
  // so no second join was sent.
  EXPECT_EQ(gHandOffs.back().code, kGameReadyNone);
  EXPECT_EQ(answer_.seen.size(), 1u);
}

TEST_F(LobbyJoiningTest, AJoinThatIsNotApprovedEndsWithItsTextAndHandsOverNothing) {
  // The ways a join can end without approval. A lost lobby gives the same text as a lost host.
  enum class End { kRefused, kUnanswered, kHostGone, kLobbyGone };
  struct Case {
    End end;
    const char* text;
  };
  const Case cases[] = {
      {End::kRefused, "Join Failed: Game is Full"},
      {End::kUnanswered, "Join Failed: Connection to host timed out.  Try again later."},
      {End::kHostGone,
       "Join Failed: Connection to host was unexpectedly terminated.  Try again later."},
      {End::kLobbyGone,
       "Join Failed: Connection to host was unexpectedly terminated.  Try again later."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case signs on anew to a fresh server, so the end of the loop has to undo the clock, the
    // peers and the host before the next round.
    SignOnAnn();
    HostAndList("Dora's Game", false);
    answer_ = {false, "Game is Full", {}};
    Select("Dora's Game");
    // Just before an hour turns: the time-out counts on the calendar.
    std::uint32_t now = PackDosDateTime(2026, 5, 1, 12, 59, 50);
    // The clock reads now by reference, so the cases move time by assigning to it. It has to be
    // reset before now goes out of scope.
    SetPackedClock([&now] { return now; });
    frmMainServer->JoinButtonClick();
    ASSERT_NE(frmMainServer->PendingJoinGame, nullptr);
    // Cleared before the join is brought to its end, so that the list holds nothing but the text
    // of that end.
    messages.clear();
    switch (c.end) {
      case End::kRefused:
        // Only now does the host get to run. It refuses, and its reason appears behind "Join
        // Failed: ".
        peers_.push_back(&host_);
        break;
      case End::kUnanswered:
        now = PackDosDateTime(2026, 5, 1, 13, 0, 10);
        Idle(std::chrono::milliseconds(100));
        EXPECT_TRUE(messages.empty()) << "ten units, not more";
        now = PackDosDateTime(2026, 5, 1, 13, 0, 12);
        break;
      case End::kHostGone:
        host_.Dispose();
        break;
      case End::kLobbyGone:
        Link().SignOff();
        break;
    }
    ASSERT_TRUE(Until([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{c.text}));
    EXPECT_EQ(frmMainServer->PendingJoinGame, nullptr);
    EXPECT_EQ(Core().CurrentHostId, 0);
    EXPECT_EQ(Core().OpenGameCount, 0);
    for (const THandOff& h : gHandOffs) EXPECT_EQ(h.code, kGameReadyNone);
    EXPECT_FALSE(AnnIsBusy());
    SetPackedClock({});
    peers_.clear();
    host_.Dispose();
    server.Stop();
  }
}

TEST_F(LobbyJoiningTest, TheChecksBeforeAJoinStopItWithTheirTexts) {
  SignOnAnn();
  HostAndList("Dora's Game", true);
  // Both variants point at the same real host as Dora's game. Had a check let one of them through,
  // the request would show up in answer_.seen.
  TLobbyGameRecord other = record_;
  StrCopy("Bob's Cards", other.gameName, sizeof other.gameName);
  other.creatorCode = FourCC("QRDS");
  StrCopy("Quarry Cards", other.gameTypeName, sizeof other.gameTypeName);
  const NSpPlayerID bob = AddPlayer("Bob2", 0);
  server.SyntheticListing(bob, 0, other);
  TLobbyGameRecord closed = record_;
  StrCopy("Full Table", closed.gameName, sizeof closed.gameName);
  closed.joinable = 0;
  const NSpPlayerID cy = AddPlayer("Cy", 0);
  server.SyntheticListing(cy, 0, closed);
  ASSERT_TRUE(Until([&] { return GameRow("Bob's Cards") >= 0 && GameRow("Full Table") >= 0; }));

  // Another program's game: the download text, and nothing reaches the host.
  Select("Bob's Cards");
  // The button is disabled for this game, but a double click does not go through the button and
  // needs the check of its own that is tested here.
  EXPECT_FALSE(frmMainServer->JoinButton->isEnabled());
  frmMainServer->gQSvGameListHandleDblClick();
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "The selected game is a \"Quarry Cards\" game.  You are currently running "
                "\"Ruvezo\" and cannot join.\nTo download \"Quarry Cards\" please visit "
                "https://varnoworld.example/"}));
  // A game not open: the double click says so.
  messages.clear();
  Select("Full Table");
  frmMainServer->gQSvGameListHandleDblClick();
  EXPECT_EQ(
      messages,
      (std::vector<std::string>{"Sorry, that game is not open for new players at this time."}));
  // A cancelled password.
  messages.clear();
  Select("Dora's Game");
  {
    // The password dialog is answered by hand, but the failure box that follows opens while byHand
    // still lives. The handler therefore sets the variable again so that this box is answered by
    // itself, and the destructor then restores the real path.
    TAnsweredByHand byHand;
    WhenModal([](QWidget* w) {
      if (w != frmPass) return false;
      frmPass->Button2Click();
      ::setenv("RUVEZO_TEST_BOXES", "/dev/null", 1);  // the failure text that follows
      return true;
    });
    frmMainServer->JoinButtonClick();
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"Join Failed: That game needs a password."}));
  // While a network game runs.
  messages.clear();
  // Both buttons are disabled now, yet the handlers are called directly and must still refuse,
  // each with its own text.
  Link().DisableLobbyActions();
  EXPECT_FALSE(frmMainServer->JoinButton->isEnabled());
  EXPECT_FALSE(frmMainServer->HostButton->isEnabled());
  Select("Dora's Game");
  frmMainServer->gQSvGameListHandleDblClick();
  frmMainServer->HostButtonClick();
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "This version of Ruvezo does not allow multiple games! Try closing the active game "
                "window. You must leave your current game before starting another.",
                "This version of Ruvezo does not allow multiple games. Try closing the active game "
                "window."}));
  Link().EnableLobbyActions();
  EXPECT_TRUE(frmMainServer->JoinButton->isEnabled());

  EXPECT_EQ(Codes(), (std::vector<int>(4, kGameReadyNone)))
      << "every click on an open game hands over, and only code 1";
  EXPECT_EQ(frmMainServer->PendingJoinGame, nullptr);
  // The host has not run until now. It gets its chance here, so a request that had reached it
  // would be noted, and an empty list shows that the checks stopped every attempt before anything
  // was sent.
  peers_.push_back(&host_);
  Idle(std::chrono::milliseconds(100));
  EXPECT_TRUE(answer_.seen.empty());
}

TEST_F(LobbyJoiningTest, ATranslatedHostIsWarnedAboutAndCancelEndsTheJoinSilently) {
  SignOnAnn();
  HostAndList("Dora's Game", false);
  TLobbyGameRecord translated = record_;
  translated.translated = 1;
  StrCopy("Far Game", translated.gameName, sizeof translated.gameName);
  server.SyntheticListing(AddPlayer("Tim", 0), 0, translated);
  ASSERT_TRUE(Until([&] { return GameRow("Far Game") >= 0; }));
  Select("Far Game");
  {
    // Cancel is pressed by hand and ends the attempt without a message or a pending join. After
    // the block the warning answers itself with "Try Anyway", and the same click leaves a join
    // waiting.
    TAnsweredByHand byHand;
    WhenModal([](QWidget* w) { return ClickButton(w, "Cancel"); });
    frmMainServer->JoinButtonClick();
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(frmMainServer->PendingJoinGame, nullptr);
  Select("Far Game");
  frmMainServer->JoinButtonClick();  // "Try Anyway"
  EXPECT_NE(frmMainServer->PendingJoinGame, nullptr);
  EXPECT_EQ(Boxes().back(),
            "That host's network address has been translated.  It is unlikely that you will be "
            "able to join this game.");
}

TEST_F(LobbyJoiningTest, CancelEndsTheWaitForTheSecondAddressAtOnce) {
  SignOnAnn();
  HostAndList("Dora's Game", false, "127.0.0.2");  // nothing at the public address
  Select("Dora's Game");
  bool boxSeen = false;
  // The wait box is known by its object name. It opens as a real window even though
  // TAnsweredByHand is not used here, so the timer can press its Cancel button during the pause.
  WhenModal([&boxSeen](QWidget* w) {
    if (w->objectName() != "JoinWait") return false;
    boxSeen = true;
    return ClickButton(w, "Cancel");
  });
  QElapsedTimer clock;
  clock.start();
  frmMainServer->JoinButtonClick();
  EXPECT_TRUE(boxSeen);
  // The limit lies well below the 11 seconds of the full pause but leaves a slow machine some
  // room.
  EXPECT_LT(clock.elapsed(), 8000) << "the 11-second pause ended with Cancel";
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(frmMainServer->PendingJoinGame, nullptr);
  EXPECT_EQ(Codes(), (std::vector<int>{kGameReadyNone}));
  EXPECT_EQ(Core().CurrentHostId, 0);
  // The lobby's controls must be usable again once the wait has ended.
  EXPECT_TRUE(frmMainServer->HostButton->isEnabled());
  EXPECT_TRUE(frmMainServer->gQSvTypeTEHandle->isEnabled());
}

TEST_F(LobbyJoiningTest, AFailedFirstJoinIsTriedAtTheInternalAddressAfterThePause) {
  SignOnAnn();
  HostAndList("Dora's Game", false, "127.0.0.2");
  peers_.push_back(&host_);
  Select("Dora's Game");
  QElapsedTimer clock;
  clock.start();
  frmMainServer->JoinButtonClick();
  // The click itself lasts through the pause and returns with the second join pending, so the
  // elapsed time shows that the pause was kept.
  EXPECT_GE(clock.elapsed(), 11000);
  ASSERT_NE(frmMainServer->PendingJoinGame, nullptr);
  ASSERT_TRUE(
      Until([&] { return !gHandOffs.empty() && gHandOffs.back().code == kGameReadyJoined; }));
  EXPECT_EQ(answer_.seen.size(), 1u);
}

TEST_F(LobbyJoiningTest, AListingIsTakenOnlyFromItsHostAndRemovedOnlyByIt) {
  SignOnAnn();
  HostAndList("Dora's Game", false);
  const NSpPlayerID eve = AddPlayer("Eve", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 3; }));
  // Eve's listing that claims Dora's row, pointing joiners elsewhere, changes nothing.
  TLobbyGameRecord forged = record_;
  forged.hostId = dora_;
  StrCopy("10.0.0.1", forged.hostAddress, sizeof forged.hostAddress);
  forged.humanSeats = 3;
  server.SendAs(eve, BuildGameListing(forged, TestLobbyServer::Room(0)));
  // Eve's removal takes nothing away either.
  server.SendAs(eve, BuildHeaderOnly(kLobbyGameRemovedMessage, TestLobbyServer::Room(0)));
  // Neither message should have an effect that could be waited for, so both get a fixed time to
  // arrive before the list is checked.
  Idle(std::chrono::milliseconds(300));
  ASSERT_EQ(frmMainServer->gQSvGameListHandle->topLevelItemCount(), 1);
  // Room for the longest dotted address, 15 characters, and its terminator.
  char address[16];
  ASSERT_TRUE(frmMainServer->GetListCell(address, sizeof address,
                                         MakeListCellRef(kGameHostAddress, 0),
                                         frmMainServer->gQSvGameListHandle));
  EXPECT_STREQ(address, "127.0.0.1");
  std::int16_t humans = 0;
  ASSERT_TRUE(frmMainServer->GetListCell(&humans, 2, MakeListCellRef(kGameHumanSeats, 0),
                                         frmMainServer->gQSvGameListHandle));
  EXPECT_EQ(humans, 1);
  // Dora's own removal does.
  server.SendAs(dora_, BuildHeaderOnly(kLobbyGameRemovedMessage, TestLobbyServer::Room(0)));
  // The same kind of message as Eve's, now from the listing's own host. This shows that the row
  // stayed because of the sender and not because removals have no effect.
  ASSERT_TRUE(Until([&] { return GameRow("Dora's Game") < 0; }));
}

}  // namespace
}  // namespace lobbytest
