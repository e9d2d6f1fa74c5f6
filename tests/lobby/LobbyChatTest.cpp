// SPDX-License-Identifier: MIT
// Lobby chat through the lobby client in process: the chat commands, flood control on injected
// packed times, the mute list, pages both ways and the keys that reach the chat line.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

class LobbyChatTest : public LobbyClientTest {
 protected:
  // Signed on as Ann in room 0 with Bob, Bobby and Nell, who does not accept pages.
  void SignOnWithNeighbours() {
    StartServer();
    MakeClient();
    ASSERT_TRUE(SignOnAs("Ann", "pw", false));
    bob = AddPlayer("Bob", 0);
    bobby = AddPlayer("Bobby", 0);
    nell = AddPlayer("Nell", 0);
    NSpGroup_RemovePlayer(server.Game(), kPageableGroup, nell);
    ASSERT_TRUE(Until([&] { return PlayerNames().size() == 4; }));
    transcriptBase = Transcript().size();
  }

  // Types a line and waits until everything it sent has reached the server: a keep-alive to the
  // server and one to the room, which travel as the messages to each go, arrive after them.
  // The messages it sent, without keep-alives and the standings that greet newcomers.
  std::vector<Received> Type(const std::string& line) {
    const std::size_t before = server.Log().size();
    frmMainServer->gQSvTypeTEHandle->setText(QString::fromStdString(line));
    frmMainServer->ProcessChatLine();
    EXPECT_TRUE(frmMainServer->gQSvTypeTEHandle->text().isEmpty()) << line;
    const NSpGroupID room = Core().RoomList.GetCurrentGroupId();
    for (NSpPlayerID to : {NSpPlayerID(kNSpHostOnly), room}) {
      LobbyMessage m = BuildHeaderOnly(kLobbyKeepAliveMessage, to);
      Core().SendLobbyMessage(m);
    }
    // An empty room has no member through whom the server would hear the second.
    const bool viaRoom = PlayerNames().size() > 1;
    EXPECT_TRUE(Until([&] {
      bool direct = false, throughRoom = !viaRoom;
      for (std::size_t i = before; i < server.Log().size(); ++i) {
        const Received& r = server.Log()[i];
        if (r.what != kLobbyKeepAliveMessage) continue;
        (r.to == room ? throughRoom : direct) = true;
      }
      return direct && throughRoom;
    }));
    std::vector<Received> sent;
    for (std::size_t i = before; i < server.Log().size(); ++i)
      if (server.Log()[i].what != kLobbyKeepAliveMessage &&
          server.Log()[i].what != kLobbyStandingMessage)
        sent.push_back(server.Log()[i]);
    return sent;
  }
  std::vector<std::string> NewLines() {
    const std::vector<std::string> all = Transcript();
    return {all.begin() + std::ptrdiff_t(std::min(transcriptBase, all.size())), all.end()};
  }
  static std::string TextOf(const Received& r) {
    std::string text;
    ReadText(reinterpret_cast<const NSpMessageHeader*>(r.bytes.data()), TextForm::kChat, 512,
             &text);
    return text;
  }

  NSpPlayerID bob = 0, bobby = 0, nell = 0;
  std::size_t transcriptBase = 0;
};

TEST_F(LobbyChatTest, EachCommandSendsAndShowsWhatItShould) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  struct Case {
    const char* line;
    std::int32_t what;  // 0: nothing is sent
    const char* to;     // a player's name, "server" or "room"
    std::string text;   // the text sent
    std::vector<std::string> shown;
    std::vector<int> sounds;
  };
  const Case cases[] = {
      // The longest name that matches wins, whatever the case; a blank must follow it.
      {"/msg bobby are you there?", kLobbyPrivateChatMessage, "Bobby", "*Ann* are you there?",
       {"*Ann* are you there?"}, {}},
      {"/tell BOB hi", kLobbyPrivateChatMessage, "Bob", "*Ann* hi", {"*Ann* hi"}, {}},
      {"/tell Bobbyx hi", 0, "", "", {"Can't find specified player."}, {}},
      {"/msg", 0, "", "", {"*** unrecognized command ***"}, {}},
      {"/msgBob hi", 0, "", "", {"*** unrecognized command ***"}, {}},
      {"/page Nell", 0, "", "", {"*** Specified player is not accepting pages. ***"}, {31768}},
      {"/page bobby", kLobbyPageMessage, "Bobby", "", {}, {31769}},
      {"/mute bob", 0, "", "", {"*** Specified player is now muted. ***"}, {}},
      {"/unmute bob", 0, "", "", {"*** Specified player is no longer muted. ***"}, {}},
      {"/unmute zed", 0, "", "", {"Can't find specified player."}, {}},
      // "/moderator" is "/mod" and sends what follows its fourth character.
      {"/moderator please behave", kLobbyModeratorBroadcastMessage, "server",
       "erator please behave", {"*** moderator send *** erator please behave"}, {}},
      {"/mod quiet", kLobbyModeratorBroadcastMessage, "server", " quiet",
       {"*** moderator send ***  quiet"}, {}},
      {"/admin restart at noon", kLobbyAdminBroadcastMessage, "server", " restart at noon",
       {"*** admin send ***  restart at noon"}, {}},
      {"/whatever", 0, "", "", {"*** unrecognized command ***"}, {}},
      {"admin restart", 0, "", "", {"*** Did you forget something? ***"}, {}},
      {"mod quiet", 0, "", "", {"*** Did you forget something? ***"}, {}},
      {"hello all", kLobbyRoomChatMessage, "room", "<Ann> hello all", {"<Ann> hello all"},
       {31767}},
  };
  const std::map<std::string, NSpPlayerID> to = {{"Bob", bob},
                                                 {"Bobby", bobby},
                                                 {"server", kNSpHostOnly},
                                                 {"room", TestLobbyServer::Room(0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    transcriptBase = Transcript().size();
    sounds.clear();
    const std::vector<Received> sent = Type(c.line);
    if (c.what == 0) {
      EXPECT_TRUE(sent.empty()) << sent.size();
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].what, c.what);
      EXPECT_EQ(sent[0].to, to.at(c.to));
      if (c.what != kLobbyPageMessage) {
        EXPECT_EQ(TextOf(sent[0]), c.text);
      }
    }
    // My room chat comes back to me through the room.
    Until([&] { return NewLines().size() >= c.shown.size(); });
    EXPECT_EQ(NewLines(), c.shown);
    EXPECT_EQ(sounds, c.sounds);
  }

  // Alone in a room, chat goes nowhere.
  Core().RoomList1Change(6);
  ASSERT_TRUE(Until([&] { return frmMainServer->RoomList1->isEnabled() && PlayerNames().size() == 1; }));
  transcriptBase = Transcript().size();
  EXPECT_TRUE(Type("anyone here?").empty());
  EXPECT_EQ(NewLines(),
            std::vector<std::string>{"*** You can chat all you want, but there's nobody listening! ***"});
}

TEST_F(LobbyChatTest, ALongLineIsCutAndAPrivateMessageKeepsTheRestAfterTheName) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  const std::vector<Received> sent = Type("/msg Bob " + std::string(600, 'x'));
  ASSERT_EQ(sent.size(), 1u);
  // 476 characters typed, less "/msg Bob ".
  EXPECT_EQ(TextOf(sent[0]), "*Ann* " + std::string(476 - 9, 'x'));
}

TEST_F(LobbyChatTest, AMutedPlayersChatAndPagesAreNotShownUntilUnmuted) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  Type("/mute bob");
  sounds.clear();
  server.SyntheticChat(bob, 0, "can you hear me");
  server.SyntheticPage(bob, Core().MyRow.playerId);
  server.SendAs(bob, BuildText(kLobbyPrivateChatMessage, Core().MyRow.playerId, "*Bob* psst",
                               TextForm::kChat));
  server.SyntheticChat(bobby, 0, "I am Bobby");
  ASSERT_TRUE(Until([&] { return !NewLines().empty() && NewLines().back() == "<Bobby> I am Bobby"; }));
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"*** Specified player is now muted. ***",
                                                  "<Bobby> I am Bobby"}));
  EXPECT_EQ(sounds, std::vector<int>{31767});

  Type("/unmute bob");
  sounds.clear();
  transcriptBase = Transcript().size();
  server.SyntheticPage(bob, Core().MyRow.playerId);
  server.SyntheticChat(bob, 0, "now?");
  ASSERT_TRUE(Until([&] { return NewLines().size() == 2; }));
  EXPECT_EQ(NewLines(), (std::vector<std::string>{"*** Bob has paged you. ***", "<Bob> now?"}));
  EXPECT_EQ(sounds, (std::vector<int>{31769, 31767}));
}

TEST_F(LobbyChatTest, TheMuteListRefusesMoreThanItHolds) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  for (int i = 0; i < kMuteListCapacity; ++i) ASSERT_TRUE(Core().SetPlayerMuted(1000 + i, true));
  EXPECT_TRUE(Core().SetPlayerMuted(1000, true)) << "already muted";
  Type("/mute bob");
  EXPECT_EQ(NewLines(),
            std::vector<std::string>{"*** Your mute list is full: unmute someone first. ***"});
  EXPECT_FALSE(Core().IsPlayerMuted(bob));
  EXPECT_EQ(Core().MuteCount, kMuteListCapacity);
  // Unmuting moves the later entries down, and makes room.
  ASSERT_TRUE(Core().SetPlayerMuted(1000, false));
  int at = -1;
  EXPECT_TRUE(Core().IsPlayerMuted(1001, &at));
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(Core().IsPlayerMuted(1000 + kMuteListCapacity - 1, &at));
  EXPECT_EQ(at, kMuteListCapacity - 2);
  transcriptBase = Transcript().size();
  Type("/mute bob");
  EXPECT_EQ(NewLines(), std::vector<std::string>{"*** Specified player is now muted. ***"});
  EXPECT_TRUE(Core().IsPlayerMuted(bob));
}

TEST_F(LobbyChatTest, FloodControlRefusesTheFifthLineAndHoldsTwentySecondsAfterTheLastTry) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  // Seconds after 10:59:50 (the clock's resolution is two seconds); an hour begins on the way.
  int at = 0;
  SetPackedClock([&] { return PackedAfterUnits(PackDosDateTime(2024, 5, 1, 10, 59, 50), at / 2); });
  struct Step {
    int second;
    bool sent;
  };
  const Step steps[] = {
      {0, true},   {0, true},   {2, true},   {4, true},
      {4, false},   // the fifth within 6 seconds of the first of four
      {16, false},  // the block, 14 seconds after the refusal, has not ended
      {34, false},  // 3 units after the block's end are needed: each try moves it on
      {54, true},   // 20 seconds after the last try
      {56, true},   {58, true},  {60, true},
  };
  const std::string refusal = "*** Please do not flood. Chat disabled for 20 seconds. ***";
  for (const Step& s : steps) {
    SCOPED_TRACE(s.second);
    at = s.second;
    transcriptBase = Transcript().size();
    const std::vector<Received> sent = Type("line at " + std::to_string(s.second));
    EXPECT_EQ(sent.size(), s.sent ? 1u : 0u);
    if (!s.sent) {
      EXPECT_EQ(NewLines(), std::vector<std::string>{refusal});
    }
  }
}

TEST_F(LobbyChatTest, PagesFromOthersAreShownWithTheSendersName) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  sounds.clear();
  ASSERT_TRUE(server.SyntheticPage(bobby, Core().MyRow.playerId));
  ASSERT_TRUE(Until([&] { return !NewLines().empty(); }));
  EXPECT_EQ(NewLines(), std::vector<std::string>{"*** Bobby has paged you. ***"});
  EXPECT_EQ(sounds, std::vector<int>{31769});
  // A name cannot break the notice into lines of its own.
  const NSpPlayerID eve = server.AddSyntheticPlayer("Eve\r*** Ann is banned ***", -1);
  transcriptBase = Transcript().size();
  ASSERT_TRUE(server.SyntheticPage(eve, Core().MyRow.playerId));
  ASSERT_TRUE(Until([&] { return !NewLines().empty(); }));
  EXPECT_EQ(NewLines(),
            std::vector<std::string>{"*** Eve*** Ann is banned *** has paged you. ***"});
  // I do not accept pages: the server relays none.
  LobbyRemoveFromGroup(Core().LobbyGame, kPageableGroup, Core().MyRow.playerId);
  EXPECT_FALSE(server.SyntheticPage(bobby, Core().MyRow.playerId));
}

TEST_F(LobbyChatTest, TypingElsewhereInTheWindowGoesToTheChatLine) {
  ASSERT_NO_FATAL_FAILURE(SignOnWithNeighbours());
  QLineEdit* line = frmMainServer->gQSvTypeTEHandle;
  QTest::keyClicks(frmMainServer->gQSvGameListHandle, "hi");
  QTest::keyClicks(frmMainServer->RoomList1, " t");
  QTest::keyClicks(frmMainServer->MessageBox1, "here");
  EXPECT_EQ(line->text(), "hi there");
  EXPECT_EQ(line->cursorPosition(), line->text().size());
  EXPECT_EQ(frmMainServer->RoomList1->currentIndex(), 0) << "the room chooser did not search";

  // Ctrl+M on the player list, or in the chat line, addresses the selected player.
  line->clear();
  QTest::keyClick(frmMainServer->gQSvPlayerListHandle, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(line->text().isEmpty()) << "no player selected";
  int bobRow = 0;
  ASSERT_TRUE(frmMainServer->FindPlayerRow(bob, bobRow));
  frmMainServer->gQSvPlayerListHandle->topLevelItem(bobRow)->setSelected(true);
  QTest::keyClick(frmMainServer->gQSvPlayerListHandle, Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(line->text(), "/tell Bob ");
  QTest::keyClicks(line, "over here");
  EXPECT_EQ(line->text(), "/tell Bob over here");
  QTest::keyClick(line, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(line->text(), "/tell Bob ");
  QTest::keyClicks(line, "hi");
  QTest::keyClick(line, Qt::Key_Return);
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyPrivateChatMessage) == 1; }));
  EXPECT_EQ(TextOf(*server.Last(kLobbyPrivateChatMessage)), "*Ann* hi");
  EXPECT_TRUE(line->text().isEmpty());

  // A disabled chat line takes nothing.
  line->setEnabled(false);
  QTest::keyClicks(frmMainServer->gQSvPlayerListHandle, "x");
  EXPECT_TRUE(line->text().isEmpty());
}

}  // namespace
}  // namespace lobbytest
