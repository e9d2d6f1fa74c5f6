// SPDX-License-Identifier: MIT
// Signing on to the test lobby server in process: members and guests, the log-on and its
// time-out, refusals and redirections, backup servers, the error texts, the stored values and
// the keep-alive.
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>

#include "app/StoredPassword.h"
#include "lobby/LobbySettings.h"
#include "lobby/Newpassword.h"
#include "lobby/Signon.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

// The plain case from start to finish: connection, entry into a room, my own row filled from the
// account, and another player's row waiting for its standing.
TEST_F(LobbyClientTest, AMemberSignsOnEntersTheFirstRoomAndIsListed) {
  StartServer();
  // Carl is in the room before the client arrives. He is therefore listed first, and since he has
  // sent no standing, his row starts out with a question mark.
  NSpPlayerID carl = AddPlayer("Carl", 0);
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  EXPECT_TRUE(Link().IsConnected());
  EXPECT_TRUE(frmMainServer->isVisible());
  EXPECT_EQ(core.RoomList.GetCurrentIndex(), 0);
  EXPECT_EQ(core.MyRow.rank, 3);
  EXPECT_EQ(core.MyRow.points, 1200);
  // The port for hosting games is the server's port less 7331, kept to 16 bits. Port 20000 gives
  // 12669, while port 5000 would wrap round to 63205.
  EXPECT_EQ(core.HostingPort, std::uint16_t(server.Port() - 7331));
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Carl", "Ann"}));
  // Carl's standing has not come; mine has.
  EXPECT_EQ(PlayerCell("Ann", 1), "3");
  EXPECT_EQ(PlayerCell("Ann", 2), "1200");
  EXPECT_EQ(PlayerCell("Carl", 1), "?");
  // The log-on's work: my standing to the room, and the arrival sound.
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyStandingMessage, core.MyRow.playerId) >= 1; }));
  // Only the presence of the arrival sound matters here, not its place among others.
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 31765), sounds.end());
  EXPECT_TRUE(frmMainServer->RoomList1->isEnabled());
  EXPECT_TRUE(messages.empty()) << messages.front();

  // Carl's standing arrives and fills his row.
  server.SendAs(carl, BuildStanding(7, 555, TestLobbyServer::Room(0)));
  ASSERT_TRUE(Until([&] { return PlayerCell("Carl", 1) == "7"; }));
  EXPECT_EQ(PlayerCell("Carl", 2), "555");
}

// A guest has no standing to show, so the rank cell holds dashes, and none may be sent to anybody.
TEST_F(LobbyClientTest, AGuestSignsOnWithoutSendingAPassword) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  // The game's remembered password is offered; a guest never sends it.
  ASSERT_TRUE(SignOnAs("Gus", "secret", true));
  EXPECT_EQ(PlayerCell("Gus", 1), "--");
  EXPECT_FALSE(core.IsMember());
  // A guest's standing is never sent.
  Idle(std::chrono::milliseconds(200));
  // That something is not sent can only be seen by waiting a while first. The count names no
  // player, so a standing from any sender would show.
  EXPECT_EQ(server.Count(kLobbyStandingMessage), 0);
}

// Calls the core's sign-on directly and not the helper, whose success would mean a completed
// sign-on, and here the refusal is the expected end.
TEST_F(LobbyClientTest, AWrongPasswordIsRefusedWithTheServersText) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  core.PlayerType = kMemberPlayerType;
  // True means only that the attempt is under way. The server's refusal arrives later, while the
  // wait below runs the client.
  ASSERT_TRUE(core.SignOn("Ann", "wrong", false, true));
  ASSERT_TRUE(Until([&] { return !messages.empty(); }));
  EXPECT_EQ(messages, (std::vector<std::string>{"Invalid user name or password."}));
  EXPECT_EQ(Boxes(), messages);
  // After a refusal the game reference must be gone and the link must report no connection, with
  // the lobby window never having opened.
  EXPECT_FALSE(core.LobbyGame);
  EXPECT_FALSE(Link().IsConnected());
  EXPECT_FALSE(frmMainServer->isVisible());
}

// Packed times count in steps of two seconds, with minutes and hours in higher bits, so
// subtracting two of them directly gives a false distance across a minute or an hour.
TEST_F(LobbyClientTest, TheLogOnTimesOutOnTheLobbysClockAndNotEarlyAtAnHour) {
  TestLobbyServer::Options o;
  o.behaviour = Behaviour::kSilent;  // approves, then says nothing
  StartServer(o);
  // Just before an hour turns, where the packed values jump by more than a hundred units.
  std::uint32_t now = PackDosDateTime(2024, 3, 9, 13, 59, 50);
  // The clock reads the local variable by reference, so each assignment to now moves the lobby's
  // time without any real waiting.
  SetPackedClock([&] { return now; });
  TfrmQuillVane& core = MakeClient();
  core.PlayerType = kMemberPlayerType;
  ASSERT_TRUE(core.SignOn("Ann", "pw", false, true));
  // The timer must have started, and so have noted its starting time, before the clock is moved.
  // Otherwise it would start at the later time.
  ASSERT_TRUE(Until([&] { return core.gLogOnTimerRunning != 0; }));
  // The time parts of the packed values are 28537 and 28675, which differ by 138, although only
  // eight two-second units have really passed. A time-out here would mean that the raw values were
  // subtracted.
  now = PackDosDateTime(2024, 3, 9, 14, 0, 6);  // 16 seconds later, across the hour
  Idle(std::chrono::milliseconds(100));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(core.LobbyGame);
  now = PackDosDateTime(2024, 3, 9, 14, 0, 12);  // 22 seconds: eleven units
  ASSERT_TRUE(Until([&] { return !messages.empty(); }));
  EXPECT_EQ(messages, (std::vector<std::string>{"The logon attempt timed out for unknown reasons."}));
  EXPECT_FALSE(core.LobbyGame);
  EXPECT_FALSE(core.gLogOnTimerRunning);
}

// Signing off while the server is still silent has to stop the log-on timer too, not just drop the
// connection.
TEST_F(LobbyClientTest, SigningOffDuringTheLogOnShowsNoTimeOutLater) {
  TestLobbyServer::Options o;
  o.behaviour = Behaviour::kSilent;
  StartServer(o);
  std::uint32_t now = PackDosDateTime(2024, 3, 9, 10, 0, 0);
  SetPackedClock([&] { return now; });
  TfrmQuillVane& core = MakeClient();
  core.PlayerType = kMemberPlayerType;
  ASSERT_TRUE(core.SignOn("Ann", "pw", false, true));
  ASSERT_TRUE(Until([&] { return core.gLogOnTimerRunning != 0; }));
  EXPECT_EQ(core.SignOff(), 0);
  // A minute is thirty units, far beyond the eleven that end a log-on in the test above. A timer
  // left running would show its message during the pause that follows.
  now = PackDosDateTime(2024, 3, 9, 10, 1, 0);
  Idle(std::chrono::milliseconds(100));
  EXPECT_TRUE(messages.empty());
}

// One refusal text, and whether following it should also change the stored server address.
struct TRefusalCase {
  const char* refusal;
  bool movesDefault;  // the default server becomes the redirection's
};

// The first server turns the client away and names a second one. Both forms of refusal lead to the
// second server, but only New Server may leave its address in the settings.
TEST_F(LobbyClientTest, RedirectionsAreFollowedAndOnlyNewServerIsKept) {
  const TRefusalCase cases[] = {{"Alt Server: 127.0.0.3", false}, {"New Server: 127.0.0.3", true}};
  for (const TRefusalCase& c : cases) {
    SCOPED_TRACE(c.refusal);
    TestLobbyServer::Options refusing;
    refusing.address = "127.0.0.2";
    refusing.behaviour = Behaviour::kRefuse;
    refusing.refusal = c.refusal;
    StartServer(refusing);
    TestLobbyServer other;
    TestLobbyServer::Options o;
    o.address = "127.0.0.3";
    // The refusal names an address without a port, so the second server has to listen on the port
    // the client is already using.
    o.port = server.Port();
    ASSERT_EQ(other.Start(o), 0);
    // This server is started directly and not through the fixture's StartServer, so the account
    // has to be added here.
    other.AddAccount(Account("Ann", "pw", 3, 1200));
    servers_ = {&other};
    TfrmQuillVane& core = MakeClient();
    // Set after the client is made, so that it replaces whatever address the client started with
    // and the first contact goes to the refusing server.
    StrCopy("127.0.0.2", core.ServerAddress, sizeof core.ServerAddress);
    ASSERT_TRUE(SignOnAs("Ann", "pw", false));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Link().IsConnected());
    // Looks up my player id on the second server, which proves where the client really ended up.
    // Being connected alone would not.
    EXPECT_EQ(other.NameOf(core.MyRow.playerId), "Ann");
    const TSettingValue* stored = Stored(kServerAddressValue);
    if (c.movesDefault) {
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->text, "127.0.0.3");
    } else {
      EXPECT_FALSE(stored);
    }
    // The client leaves first, then the fixture's list is emptied, and then the servers stop. The
    // list holds a pointer to other, which is local to this pass and must not stay behind.
    Link().ShutDownLobby();
    servers_.clear();
    other.Stop();
    server.Stop();
    // Each pass starts from empty settings. An address stored in one would otherwise be found in
    // the next and spoil the check that nothing was kept.
    std::filesystem::remove(folder_ / "settings");
    store_ = std::make_unique<TSettingsStore>((folder_ / "settings").string());
  }
}

// Each refusal ends in a single message and no connection, whether it names a server that doesn't
// answer, holds a malformed address, speaks of a version or is plain text.
TEST_F(LobbyClientTest, RefusalsThatCannotBeFollowedShowTheirTexts) {
  struct Case {
    const char* refusal;
    const char* shown;
  };
  // The table below holds only a pointer into this string, so the string has to outlive it.
  const std::string version = std::string(
                                  "This program's networking is too old to connect to this "
                                  "server.  Please visit ") +
                              "https://quillvane.example/support/" + " for updates.";
  const Case cases[] = {
      {"Alt Server: 127.0.0.4", "Alt Server: 127.0.0.4"},  // nothing listens there
      {"New Server: not-an-address", "New Server: not-an-address"},
      {"Version: 3.0", version.c_str()},
      {"Server full", "Server full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Messages and opened pages pile up across the passes, so both are emptied before each
    // refusal.
    messages.clear();
    pages_.pages.clear();
    TestLobbyServer::Options o;
    o.behaviour = Behaviour::kRefuse;
    o.refusal = c.refusal;
    StartServer(o);
    TfrmQuillVane& core = MakeClient();
    core.PlayerType = kGuestPlayerType;
    ASSERT_TRUE(core.SignOn("Gus", "", false, true));
    ASSERT_TRUE(Until([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{c.shown}));
    EXPECT_FALSE(core.LobbyGame);
    EXPECT_FALSE(Link().IsConnected());
    EXPECT_FALSE(Stored(kServerAddressValue));
    // Nine is the length of the prefix compared. Only the version refusal also opens the support
    // page; the others must leave the browser alone.
    if (std::strncmp(c.refusal, "Version: ", 9) == 0) {
      EXPECT_EQ(pages_.pages, (std::vector<std::string>{"https://quillvane.example/support/"}));
    } else {
      EXPECT_TRUE(pages_.pages.empty());
    }
    server.Stop();
  }
}

// The client should go through its stored backups on its own and say nothing to the user as long
// as one of them answers.
TEST_F(LobbyClientTest, AnUnreachablePrimaryGivesWayToTheFirstBackupThatAnswers) {
  TestLobbyServer::Options o;
  o.address = "127.0.0.3";
  StartServer(o);
  // Backups as a previous session's server left them: out of order, one damaged.
  {
    // The inner block ends the life of the settings objects before the client is made, and the
    // store is saved by then, so the client finds finished values.
    TLobbySettings settings(*store_);
    // These take the indices 0 and 1. The values written by hand below add 10 and then 2, and the
    // one at 2 is not a valid address.
    settings.StoreBackupServers({"127.0.0.4", "127.0.0.3"});
    TSettingsKey key(*store_);
    ASSERT_TRUE(key.Open(kLobbyKey, true));
    key.WriteString("1346991426-10", "127.0.0.9");
    key.WriteString("1346991426-2", "999.1.1.1");
    store_->Save();
  }
  TfrmQuillVane& core = MakeClient();
  // Four values are stored and one is invalid, so three are left. The list closes the gaps, which
  // puts the address stored under 10 into slot 2.
  ASSERT_EQ(core.BackupServerCount, 3);
  EXPECT_STREQ(core.BackupServers[0], "127.0.0.4");
  EXPECT_STREQ(core.BackupServers[1], "127.0.0.3");
  EXPECT_STREQ(core.BackupServers[2], "127.0.0.9");
  StrCopy("127.0.0.2", core.ServerAddress, sizeof core.ServerAddress);  // nothing listens there
  // Nothing answers at the primary address or at the first backup, 127.0.0.4. The second backup is
  // where the server runs, and reaching it counts as an ordinary sign-on.
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  EXPECT_EQ(server.NameOf(core.MyRow.playerId), "Ann");
  EXPECT_TRUE(messages.empty());
}

// With no backup stored and nothing listening, the failure is known before the call returns. That
// is why SignOn gives false and the message is checked without waiting, unlike a refusal, which
// comes later.
TEST_F(LobbyClientTest, NoServerAtAllShowsConnectionFailed) {
  TfrmQuillVane& core = MakeClient();
  StrCopy("127.0.0.2", core.ServerAddress, sizeof core.ServerAddress);
  core.ServerPort = 9;  // discard: nothing listens on loopback
  core.PlayerType = kGuestPlayerType;
  EXPECT_FALSE(core.SignOn("Gus", "", false, true));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Connection Failed.  Please try again in a short while. If you continue "
                          "to have trouble connecting, please visit https://varnoworld.example/ "
                          "for further support or software upgrades."}));
  EXPECT_FALSE(core.LobbyGame);
  EXPECT_FALSE(Link().IsConnected());
}

// A result of 0 goes with codes that are only reported, or even passed over in silence as -30387
// is. A result of 1 goes with the text that says the connection is lost.
TEST_F(LobbyClientTest, NetSprocketErrorsShowTheirTextsAndOthersDisconnect) {
  struct Case {
    OSStatus code;
    int result;
    const char* shown;  // null: nothing
  };
  // The last three rows are codes without a text of their own. They share one message that quotes
  // the number, and one of them lies outside the -303xx range altogether.
  const Case cases[] = {
      {-30399, 0, "NetSprocket Error:An attempt to join a game has failed."},
      {-30393, 0, "NetSprocket Error:A time out (-30393) has occurred."},
      {-30387, 0, nullptr},
      {-30378, 0,
       "NetSprocket Error:NetSprocket has exhausted its allocated queue elements and new messages "
       "will be dropped."},
      {-30369, 0, "NetSprocket Error: A generic parameter (-30369) occurred."},
      {-30362, 0, "NetSprocket Error:The requested topology is unimplemented + or invalid value."},
      {-30360, 0, "NetSprocket Error:NetSprocket could not be initialized."},
      {-30398, 1, "NetSprocket Error: -30398\nYou have been disconnected from the Quillvane."},
      {-30375, 1, "NetSprocket Error: -30375\nYou have been disconnected from the Quillvane."},
      {-1, 1, "NetSprocket Error: -1\nYou have been disconnected from the Quillvane."},
  };
  TfrmQuillVane& core = MakeClient();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    messages.clear();
    EXPECT_EQ(core.ShowNetSprocketError(c.code), c.result);
    if (c.shown) {
      EXPECT_EQ(messages, (std::vector<std::string>{c.shown}));
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

// Runs through what one session writes to the settings: the server's backup list, the login record
// with and without its password, and the values written on closing.
TEST_F(LobbyClientTest, TheLobbysValuesAreStoredUnderTheirNames) {
  TestLobbyServer::Options o;
  // The positions matter. The second and third entries are unusable, so the fourth has to be
  // stored under index 3 and not move up to 1.
  o.backupServers = {"127.0.0.5", "", "bad", "127.0.0.6"};
  StartServer(o);
  TfrmQuillVane& core = MakeClient();
  core.PlayerType = kMemberPlayerType;
  core.SignOn("Ann", "pw", false, true);
  // The wait covers the last backup entry too, because being signed on and listed does not mean
  // that the backup list has already been stored.
  ASSERT_TRUE(Until([&] { return SignedOnAndListed() && Stored("1346991426-3"); }));
  // Backup servers: index kept, empty and invalid ones left out.
  EXPECT_EQ(Stored("1346991426-0")->text, "127.0.0.5");
  EXPECT_FALSE(Stored("1346991426-1"));
  EXPECT_FALSE(Stored("1346991426-2"));
  EXPECT_EQ(Stored("1346991426-3")->text, "127.0.0.6");

  // A remembered login: the record's password is sealed, never in clear.
  core.SaveLoginRecord(1);
  const TSettingValue* login = Stored("1934653009-31765");
  ASSERT_TRUE(login);
  // The sealed password is appended after the fixed-size record, so a remembered login is longer
  // than the structure itself.
  ASSERT_GT(login->bytes.size(), sizeof(TLobbyLoginRecord));
  TLobbyLoginRecord record;
  // Copied out instead of cast, because a byte vector makes no promise to be aligned as the
  // structure may need.
  std::memcpy(&record, login->bytes.data(), sizeof record);
  EXPECT_STREQ(record.gameName, "Ruvezo");
  EXPECT_STREQ(record.userName, "Ann");
  EXPECT_STREQ(record.password, "");
  EXPECT_EQ(record.rememberPassword, 1);
  // Whatever follows the record's 97 bytes is the sealed password.
  const std::string sealed(login->bytes.begin() + sizeof record, login->bytes.end());
  EXPECT_TRUE(IsProtectedPassword(sealed));

  // Not remembered: no password at all.
  core.SaveLoginRecord(0);
  // Looked up again after the second save, as the earlier pointer refers to the value from before
  // it.
  login = Stored("1934653009-31765");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->bytes.size(), sizeof(TLobbyLoginRecord));
  // The password field takes up bytes 64 to 95, with the remember flag behind it in byte 96. The
  // whole field has to be zero, not just its first character, so that no remains of a password are
  // stored.
  EXPECT_EQ(std::memcmp(login->bytes.data() + 64, std::string(32, '\0').data(), 32), 0);

  // Closing the lobby writes the window's bounds and, at shutdown, the guest choice.
  Link().ShutDownLobby();
  // Written only when the lobby closes, so it can be checked only after the shutdown.
  const TSettingValue* rect = Stored("1413694802-31765");
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->bytes.size(), 16u);
  ASSERT_TRUE(Stored("1280266050-31765"));
  EXPECT_EQ(Stored("1280266050-31765")->kind, TSettingKind::Dword);
}

// Stored logins in the old layout must still be read and offered, and the next save must bring
// them into the sealed form.
TEST_F(LobbyClientTest, SavedLoginsOfferTheRememberedPasswordAndOldClearOnesStillWork) {
  // A record as an older version wrote it: 97 bytes, the password in clear. And a gap after it.
  TLobbyLoginRecord old{};
  StrCopy("Ruvezo", old.gameName, sizeof old.gameName);
  StrCopy("Ann", old.userName, sizeof old.userName);
  StrCopy("pw", old.password, sizeof old.password);
  old.rememberPassword = 1;
  {
    TSettingsKey key(*store_);
    ASSERT_TRUE(key.Open(kLobbyKey, true));
    // The bytes of the structure are written just as they are, with nothing appended, which is
    // what tells such a record from a sealed one.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&old);
    key.WriteBinary("1934653009-31765", std::vector<std::uint8_t>(p, p + sizeof old));
    key.WriteBinary("1934653009-31767", std::vector<std::uint8_t>(p, p + sizeof old));
    store_->Save();
  }
  StartServer();
  TfrmQuillVane& core = MakeClient();
  // Records are read from index 31765 upwards until one is missing. 31766 does not exist, so the
  // record under 31767 is never reached.
  ASSERT_EQ(core.LoginRecords.size(), 1u) << "a gap hides the later records";
  // The dialog offers the remembered password; the user only presses Ok.
  WhenShown(frmSignOn, [] {
    EXPECT_TRUE(frmSignOn->CheckBox1->isChecked());
    EXPECT_EQ(frmSignOn->password->text(), "pw");
    frmSignOn->RadioButton1Click();
    frmSignOn->Button1Click();
  });
  // The empty password and the request for the dialog are the point here: the password has to come
  // from the stored record by way of the dialog's field.
  ASSERT_TRUE(core.SignOn("Ann", "", true, true));
  ASSERT_TRUE(Until([&] { return SignedOnAndListed(); }));
  // As the login is remembered, the game may ask for its password. In the next test it isn't, and
  // the same call gives an empty string.
  EXPECT_EQ(Link().GetLobbyPassword(), "pw");
  // The next write of the record seals it.
  const TSettingValue* login = Stored("1934653009-31765");
  ASSERT_TRUE(login);
  // A longer value than the bare record means that the sealed password has been appended.
  EXPECT_GT(login->bytes.size(), sizeof(TLobbyLoginRecord));
}

TEST_F(LobbyClientTest, APasswordChangeIsKeptOnlyWhenTheLoginIsRemembered) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  EXPECT_EQ(Link().GetLobbyPassword(), "") << "not remembered: the game keeps nothing";
  WhenShown(frmNewPassword, [] {
    // All three attempts happen within one showing of the dialog. The two refused ones leave it
    // open and each add a message, in the order compared below; only the third reaches the server.
    frmNewPassword->password->setText("pw");
    frmNewPassword->OkButtonClick();  // the same: refused, the dialog stays
    frmNewPassword->password->setText("");
    frmNewPassword->OkButtonClick();  // empty: refused
    frmNewPassword->password->setText("fresh");
    frmNewPassword->OkButtonClick();
  });
  server.Send([&] {
    LobbyMessage m = BuildHeaderOnly(kLobbyChangePasswordMessage, core.MyRow.playerId);
    return m;
  }());
  // The change is complete once the server's account holds the new password, so the wait looks
  // there and not at the dialog.
  ASSERT_TRUE(Until([&] { return server.FindAccount("Ann")->password == "fresh"; }));
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Your new password must be different from your old one.",
                          "Your new password can not be empty."}));
  const TSettingValue* login = Stored("1934653009-31765");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->bytes.size(), sizeof(TLobbyLoginRecord)) << "no password stored";
  // Byte 96 is the last of the 97 and holds the remember flag. It must still be 0: changing the
  // password does not turn a forgotten login into a remembered one.
  EXPECT_EQ(login->bytes[96], 0);
}

// The clock moves only when the test moves it, so the number of keep-alives depends on the packed
// time and not on how fast the test runs.
TEST_F(LobbyClientTest, KeepAlivesGoOutMoreThanTenUnitsApart) {
  StartServer();
  std::uint32_t now = PackDosDateTime(2024, 5, 1, 12, 0, 0);
  SetPackedClock([&] { return now; });
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  const NSpPlayerID me = core.MyRow.playerId;
  // The first tick counts as a keep-alive whether or not the server had answered by then.
  Idle(std::chrono::milliseconds(100));
  // Either 0 or 1 is right here, depending on when the server answered, so the later checks count
  // from this value.
  const int first = server.Count(kLobbyKeepAliveMessage, me);
  EXPECT_LE(first, 1);
  now = PackDosDateTime(2024, 5, 1, 12, 0, 20);  // ten units: not yet
  Idle(std::chrono::milliseconds(150));
  EXPECT_EQ(server.Count(kLobbyKeepAliveMessage, me), first);
  // Eleven units after the first tick at 12:00:00. Ten were not enough, so the distance must be
  // greater than ten and not merely reach it.
  now = PackDosDateTime(2024, 5, 1, 12, 0, 22);  // eleven
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyKeepAliveMessage, me) == first + 1; }));
  // Counted from the last one sent, at 12:00:22, this is ten units again and therefore too early.
  // Two seconds later makes eleven.
  now = PackDosDateTime(2024, 5, 1, 12, 0, 42);
  Idle(std::chrono::milliseconds(150));
  EXPECT_EQ(server.Count(kLobbyKeepAliveMessage, me), first + 1);
  now = PackDosDateTime(2024, 5, 1, 12, 0, 44);
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyKeepAliveMessage, me) == first + 2; }));
}

// Both hooks read the environment anew at each call, so setting a variable between calls is enough
// to try the next form.
TEST_F(LobbyClientTest, TheTestHooksReadTheirForms) {
  struct Case {
    const char* signOn;
    bool valid, guest;
    const char* name;
    const char* password;
  };
  // A member's name ends at the next colon and the rest is the password, so p:w keeps its own
  // colon. A member without a password part, a guest without a name and an unknown kind are
  // refused.
  const Case cases[] = {
      {"guest:Gus", true, true, "Gus", ""},
      {"member:Ann:p:w", true, false, "Ann", "p:w"},
      {"member:Ann", false, false, "", ""},
      {"guest:", false, true, "", ""},
      {"visitor:Ann", false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signOn);
    ::setenv("RUVEZO_TEST_SIGNON", c.signOn, 1);
    const auto got = TestSignOnFromEnvironment();
    ASSERT_EQ(got.has_value(), c.valid);
    // The remaining columns mean nothing for a refused form, and there is no value to compare them
    // with.
    if (!got) continue;
    EXPECT_EQ(got->guest, c.guest);
    EXPECT_EQ(got->name, c.name);
    EXPECT_EQ(got->password, c.password);
  }
  ::setenv("RUVEZO_TEST_LOBBY", "127.0.0.7:4567", 1);
  ASSERT_TRUE(TestLobbyServerFromEnvironment());
  EXPECT_EQ(TestLobbyServerFromEnvironment()->address, "127.0.0.7");
  EXPECT_EQ(TestLobbyServerFromEnvironment()->port, 4567);
  // In turn: no port, a name in place of an address, port zero, and a port above 65535.
  for (const char* bad : {"127.0.0.7", "host:1", "127.0.0.7:0", "127.0.0.7:70000"}) {
    ::setenv("RUVEZO_TEST_LOBBY", bad, 1);
    EXPECT_FALSE(TestLobbyServerFromEnvironment()) << bad;
  }
}

// Builds its own client instead of using the fixture's, because the variables have to be set
// before the lobby is initialized.
TEST_F(LobbyClientTest, TheSignOnHookSignsOnAtStartUpWithoutTheDialog) {
  StartServer();
  ::setenv("RUVEZO_TEST_LOBBY", ("127.0.0.1:" + std::to_string(server.Port())).c_str(), 1);
  ::setenv("RUVEZO_TEST_SIGNON", "member:Ann:pw", 1);
  std::unique_ptr<TLobbyLink> lobby = MakeLobbyClient(store_.get());
  ASSERT_EQ(lobby->InitLobby("Ruvezo", kRuvezoCreatorCode, nullptr, 0, false, 4), 0);
  EXPECT_STREQ(frmQuillVane->ServerAddress, "127.0.0.1");
  EXPECT_EQ(frmQuillVane->ServerPort, server.Port());
  ASSERT_TRUE(Until([&] {
    // The wait idles this client itself, as the sign-on goes forward only while the lobby gets its
    // idle calls.
    lobby->LobbyIdle();
    return lobby->IsConnected() && frmQuillVane->RoomList.GetCurrentIndex() == 0;
  }));
  EXPECT_FALSE(frmSignOn->isVisible());
  // The name is looked up on the server by the id the library gave, so it shows who was signed on
  // and not just that somebody was.
  EXPECT_EQ(server.NameOf(NSpPlayer_GetMyID(frmQuillVane->LobbyGame)), "Ann");
  lobby->ShutDownLobby();
}

}  // namespace
}  // namespace lobbytest
