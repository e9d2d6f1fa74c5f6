// SPDX-License-Identifier: MIT
// Rooms and presence through the lobby client in process: the room chooser's texts and greying,
// arrivals, departures, busy marks and standings, changing rooms, room chat, and messages only
// the server may send arriving from a member and changing nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstring>

#include "engine/TextMaps.h"
#include "lobby/LobbyChecks.h"
#include "lobby/LobbySettings.h"
#include "lobby/Newpassword.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

// Reads the widget's items in index order, so entry i is the text shown for room i. It asks the
// combo box itself rather than the core's room list, so a wrong or missing redraw shows up too.
std::vector<std::string> RoomTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < frmMainServer->RoomList1->count(); ++i)
    texts.push_back(frmMainServer->RoomList1->itemText(i).toStdString());
  return texts;
}
// The mark sits in each item's user-role data. An item without that data reads as 0 through
// toInt(), so an unset mark counts as not greyed.
std::vector<int> Greyed() {
  std::vector<int> marks;
  for (int i = 0; i < frmMainServer->RoomList1->count(); ++i)
    marks.push_back(frmMainServer->RoomList1->itemData(i, Qt::UserRole).toInt());
  return marks;
}

// Signs on twice to the same crowded server, once as a member and once as a guest. Both see the
// same texts, members-only rooms included; only the greying and the refusals differ.
TEST_F(LobbyClientTest, TheRoomChooserShowsCountsVipRoomsAndFullRoomsForGuestsAndMembers) {
  struct Case {
    bool guest;
    std::vector<std::string> texts;
    std::vector<int> greyed;
  };
  // Room 0 is full, 1 is mine (the first with room), 2 and 7 are for members only.
  const Case cases[] = {
      {false,
       {"Austin, FULL", "New York, 1", "London <VIP>, 2", "Paris, 0", "Hong Kong, 0", "Rio, 0",
        "Marrakech, 0", "San Fran <VIP>, 0"},
       {1, 0, 0, 0, 0, 0, 0, 0}},
      {true,
       {"Austin, FULL", "New York, 1", "London <VIP>, 2", "Paris, 0", "Hong Kong, 0", "Rio, 0",
        "Marrakech, 0", "San Fran <VIP>, 0"},
       {1, 0, 1, 0, 0, 0, 0, 1}},
  };
  TestLobbyServer::Options o;
  // One bit stands for each room index: 0x84 is binary 1000 0100, bits 2 and 7, which is why
  // London and San Fran carry the VIP mark in the expected texts.
  o.premierRoomMask = 0x84;
  StartServer(o);
  // Room 0 has to be full before the client signs on, because that is what pushes the client into
  // room 1. The 1 behind New York is the client itself, and the 2 behind London are Vip1 and Vip2.
  for (int i = 0; i < kFullRoomCount; ++i) AddPlayer("Full" + std::to_string(i), 0);
  AddPlayer("Vip1", 2);
  AddPlayer("Vip2", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guest ? "guest" : "member");
    MakeClient();
    ASSERT_TRUE(SignOnAs(c.guest ? "Gus" : "Ann", c.guest ? "" : "pw", c.guest));
    EXPECT_EQ(Core().RoomList.GetCurrentIndex(), 1);
    EXPECT_EQ(RoomTexts(), c.texts);
    EXPECT_EQ(Greyed(), c.greyed);
    EXPECT_EQ(frmMainServer->RoomList1->currentIndex(), 1);

    // A refused room leaves me where I am.
    messages.clear();
    // The change handler is called directly with a room index. Room 2 is tried only as a guest,
    // since for a member it is neither greyed nor expected to be refused.
    Core().RoomList1Change(0);
    if (c.guest) Core().RoomList1Change(2);
    EXPECT_EQ(Core().RoomList.GetCurrentIndex(), 1);
    // The refusals are compared in the order of the attempts: the full room first, then, for a
    // guest, the members-only one.
    std::vector<std::string> refusals = {"Sorry, that room is full right now.  Try back later."};
    if (c.guest) refusals.push_back("Sorry, that room is reserved for premier members.");
    EXPECT_EQ(messages, refusals);
    // The server keeps running between the passes, so the client has to leave here. Otherwise the
    // next one would find New York already occupied instead of counting 1.
    Link().ShutDownLobby();
  }
}

TEST_F(LobbyClientTest, MyOwnRoomIsNeverGreyedWhileNoGameRuns) {
  StartServer();
  for (int i = 0; i < kFullRoomCount - 1; ++i) AddPlayer("P" + std::to_string(i), 0);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  ASSERT_EQ(Core().RoomList.GetCurrentIndex(), 0);
  EXPECT_EQ(RoomTexts()[0], "Austin, FULL");
  EXPECT_EQ(Greyed()[0], 0);
  // During a network game even my own room is greyed and the whole chooser is disabled. Enabling
  // the actions again has to undo both without a change of room.
  Link().DisableLobbyActions();  // a network game begins
  EXPECT_EQ(Greyed()[0], 1);
  EXPECT_FALSE(frmMainServer->RoomList1->isEnabled());
  Link().EnableLobbyActions();
  EXPECT_EQ(Greyed()[0], 0);
  EXPECT_TRUE(frmMainServer->RoomList1->isEnabled());
}

// Follows one player through each kind of presence change. Each step waits for its effect on the
// list before the next one starts, which fixes the order of the transcript lines and sounds
// compared at the end.
TEST_F(LobbyClientTest, ArrivalsDeparturesAndBusyMarksReachTheListAndTheTranscript) {
  StartServer();
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  // Signing on plays the arrival sound as well, so the record is emptied here to leave only what
  // Dora and Ed cause.
  sounds.clear();
  const NSpPlayerID dora = AddPlayer("Dora", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Ann", "Dora"}));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"*** Dora has entered the room. ***"}));
  EXPECT_EQ(sounds, (std::vector<int>{31765}));
  // The newcomer is sent my standing.
  ASSERT_TRUE(Until([&] {
    // The search goes by recipient: the standing must be addressed to Dora herself. One sent to
    // the whole room would carry the room's id and would not match.
    for (const Received& r : server.Log())
      if (r.what == kLobbyStandingMessage && r.to == dora) return true;
    return false;
  }));

  // Being busy is membership of a group on the server, not a message of its own. Joining the group
  // turns the cell to 1 and leaving it turns the cell back to 0, with no line in the transcript.
  NSpGroup_AddPlayer(server.Game(), kBusyGroup, dora);
  ASSERT_TRUE(Until([&] { return PlayerCell("Dora", kPlayerBusy) == "1"; }));
  NSpGroup_RemovePlayer(server.Game(), kBusyGroup, dora);
  ASSERT_TRUE(Until([&] { return PlayerCell("Dora", kPlayerBusy) == "0"; }));

  // Dora only leaves the room's group and stays on the server, which reads as having left the
  // room. Ed below is removed from the server altogether, which reads as disconnected. Both play
  // the same departure sound.
  NSpGroup_RemovePlayer(server.Game(), TestLobbyServer::Room(0), dora);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 1; }));
  const NSpPlayerID ed = AddPlayer("Ed", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  server.RemoveSyntheticPlayer(ed);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 1; }));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{
                              "*** Dora has entered the room. ***", "*** Dora has left the room. ***",
                              "*** Ed has entered the room. ***", "*** Ed has disconnected. ***"}));
  EXPECT_EQ(sounds, (std::vector<int>{31765, 31766, 31765, 31766}));
}

TEST_F(LobbyClientTest, ACrowdedRoomListsPlayersWithoutAnnouncingThem) {
  StartServer();
  for (int i = 0; i < kCrowdedRoomCount; ++i) AddPlayer("P" + std::to_string(i), 0);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  AddPlayer("Late", 0);
  // The count is the first players, plus me, plus Late. Waiting for Late's row first gives the
  // empty transcript below its meaning: the arrival has been handled and was not announced.
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == kCrowdedRoomCount + 2; }));
  EXPECT_TRUE(Transcript().empty());
}

// However many players and games a server reports, the lists stop at their capacity.
TEST_F(LobbyClientTest, TheListsRefuseRowsPastTheirCapacity) {
  StartServer();
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  auto* games = frmMainServer->gQSvGameListHandle;
  ASSERT_TRUE(Until([&] { return PlayerNames().size() >= 1; }));
  // Rows that follow the sign-on get time to settle, so that the starting counts taken next are
  // stable.
  Idle(std::chrono::milliseconds(200));
  // Rows already present use up capacity too, my own among them, so the expected sizes below start
  // from these counts and not from zero.
  const int players0 = int(PlayerNames().size()), games0 = games->topLevelItemCount();
  const int added = kMaxListRows + 2;  // past the capacity of both lists
  for (int i = 0; i < added; ++i) {
    const NSpPlayerID id = AddPlayer("P" + std::to_string(i), 0);
    TLobbyGameRecord game{};
    StrCopy("127.0.0.1", game.hostAddress, sizeof game.hostAddress);
    // Each listing names its own sender as host. The game list keeps one row per host, so a shared
    // id would update a single row and never fill the list.
    game.hostId = id;
    game.joinable = 1;
    StrCopy(("G" + std::to_string(i)).c_str(), game.gameName, sizeof game.gameName);
    game.humanSeats = 1;
    game.creatorCode = kRuvezoCreatorCode;
    server.SendAs(id, BuildGameListing(game, TestLobbyServer::Room(0)));
    // Arrivals at a pace the event ring keeps up with, as a room fills.
    if (i % 20 == 19 || i + 1 == added) {
      // With one player listed at the start, the check at i = 19 expects 1 + 20 = 21 rows. Once
      // the sum passes kMaxListRows the expected size stays there, however many more arrive.
      const int players = std::min(players0 + i + 1, kMaxListRows);
      const int listed = std::min(games0 + i + 1, kMaxListRows);
      ASSERT_TRUE(Until([&] {
        return int(PlayerNames().size()) == players && games->topLevelItemCount() == listed;
      })) << i << ": " << PlayerNames().size() << " players, " << games->topLevelItemCount();
    }
  }
  // The last wait can be met as soon as both lists are full, while the final arrivals are still on
  // their way. This pause gives a surplus row the time to appear if one were ever added.
  Idle(std::chrono::milliseconds(300));
  EXPECT_EQ(int(PlayerNames().size()), kMaxListRows);
  EXPECT_EQ(games->topLevelItemCount(), kMaxListRows);
}

// Covers where a standing goes: into a queue when its sender has no row yet, into my own row when
// the server sends it, and nowhere once the queue is full.
TEST_F(LobbyClientTest, StandingsBeforeTheirRowWaitAndTheServersIsMine) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  // A standing from a player not yet listed waits for the row.
  const NSpPlayerID fay = server.AddSyntheticPlayer("Fay", -1);
  NSpGroup_AddPlayer(server.Game(), TestLobbyServer::GameTypeGroup(0), fay);
  server.SendAs(fay, BuildStanding(0, 77, core.MyRow.playerId));
  // A count of one shows that the standing was kept and not thrown away for want of a row. Fay has
  // not joined the room yet at this point.
  ASSERT_TRUE(Until([&] { return core.PendingStandingCount == 1; }));
  NSpGroup_AddPlayer(server.Game(), TestLobbyServer::Room(0), fay);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  // A rank of 0 shows as NR. That differs from the question mark of a player whose standing has
  // not come and from the dashes of a guest. Filling the row also has to take the entry out of the
  // queue.
  EXPECT_EQ(PlayerCell("Fay", kPlayerRank), "NR");
  EXPECT_EQ(PlayerCell("Fay", kPlayerPoints), "77");
  EXPECT_EQ(core.PendingStandingCount, 0);

  // The server's standing is mine and goes on to the room; my own echo is ignored.
  const int before = server.Count(kLobbyStandingMessage, core.MyRow.playerId);
  // Signing on already sent my standing at least once, so the count taken just before is the
  // baseline, and only a rise above it proves that the new standing was passed on to the room.
  server.Send([&] {
    LobbyMessage m = BuildStanding(5, 2500, core.MyRow.playerId);
    return m;
  }());
  ASSERT_TRUE(Until([&] { return PlayerCell("Ann", kPlayerRank) == "5"; }));
  EXPECT_EQ(PlayerCell("Ann", kPlayerPoints), "2500");
  // The table cells above show only the display. This checks that the stored row changed with
  // them.
  EXPECT_EQ(core.MyRow.rank, 5);
  ASSERT_TRUE(
      Until([&] { return server.Count(kLobbyStandingMessage, core.MyRow.playerId) > before; }));

  // The pending queue holds 64; more are dropped, never written past it.
  for (int i = 0; i < kPendingStandingCapacity + 6; ++i) {
    // These senders are in no room and so never get a row, which means their standings can't be
    // matched and stay in the queue. Each has its own id, so each needs its own entry.
    const NSpPlayerID ghost = server.AddSyntheticPlayer("G" + std::to_string(i), -1);
    server.SendAs(ghost, BuildStanding(1, 1, core.MyRow.playerId));
  }
  // The result of this wait is left unchecked on purpose, as the final comparison decides. The
  // pause after it lets the six surplus standings arrive as well, so a queue that grew past its
  // limit would be noticed.
  Until([&] { return core.PendingStandingCount == kPendingStandingCapacity; });
  Idle(std::chrono::milliseconds(200));
  EXPECT_EQ(core.PendingStandingCount, kPendingStandingCapacity);
}

// Bob is a real peer and not a synthetic player, because the test also has to look at what the
// library delivers to another member.
TEST_F(LobbyClientTest, ChangingRoomsMovesMeAndTheOthersSeeIt) {
  StartServer();
  AddPlayer("Hal", 0);
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  nsptest::Peer bob;
  ASSERT_TRUE(JoinAs(bob, "Bob", "bb"));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(3), bob.Id()), 0);
  // The call only starts the move. The chooser stays disabled until my arrival in the new room
  // comes back from the server, which prevents a second change while the first is under way.
  core.RoomList1Change(3);
  EXPECT_FALSE(frmMainServer->RoomList1->isEnabled()) << "until my arrival is seen";
  ASSERT_TRUE(Until([&] { return frmMainServer->RoomList1->isEnabled(); }));
  EXPECT_EQ(core.RoomList.GetCurrentIndex(), 3);
  EXPECT_EQ(frmMainServer->RoomList1->currentIndex(), 3);
  // Hal alone remains in room 0, while room 3 now holds Bob and me. The counts of the room left
  // and of the room entered both have to follow the move.
  EXPECT_EQ(RoomTexts()[0], "Austin, 1");
  EXPECT_EQ(RoomTexts()[3], "Paris, 2");
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  // Players already in a room are listed before the one who arrives, so Bob comes first although
  // Ann signed on before him.
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Bob", "Ann"}));
  // Bob hears of my arrival as a member of the room.
  ASSERT_TRUE(Until([&] {
    // The message kind is tested first because only then does reading the bytes as a group event
    // make sense.
    for (const nsptest::Msg& m : bob.log)
      if (m.what == kNSpPlayerAddedToGroup &&
          m.As<TLobbyGroupEvent>().groupId == TestLobbyServer::Room(3) &&
          m.As<TLobbyGroupEvent>().playerId == core.MyRow.playerId)
        return true;
    return false;
  }));
}

// Walks through room chat in both directions while adding up transcript lines. The later indices
// depend on everything before them, including the notice for the empty room and Ivy's arrival.
TEST_F(LobbyClientTest, RoomChatGoesToTheRoomAndShowsTheSendersRealName) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  frmMainServer->gQSvTypeTEHandle->setText("anyone?");
  // With nobody else in the room the line is answered by a local notice and the field is cleared.
  // The count of exactly one chat message after the next line proves that this one never went out.
  frmMainServer->ProcessChatLine();
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{
                "*** You can chat all you want, but there's nobody listening! ***"}));
  EXPECT_TRUE(frmMainServer->gQSvTypeTEHandle->text().isEmpty());

  const NSpPlayerID ivy = AddPlayer("Ivy", 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  // Ivy's arrival has just played its own sound, and the sounds compared further down should be
  // those of chat lines only.
  sounds.clear();
  frmMainServer->gQSvTypeTEHandle->setText("hello Ivy");
  frmMainServer->ProcessChatLine();
  ASSERT_TRUE(Until([&] { return server.Count(kLobbyRoomChatMessage, core.MyRow.playerId) == 1; }));
  std::string sent;
  for (const Received& r : server.Log())
    if (r.what == kLobbyRoomChatMessage)
      ReadText(reinterpret_cast<const NSpMessageHeader*>(r.bytes.data()), TextForm::kChat, 512,
               &sent);
  // The client puts the sender's name in front of the text itself before sending it.
  EXPECT_EQ(sent, "<Ann> hello Ivy");
  // My own line comes back to me through the room, as everyone's does, before I type on.
  ASSERT_TRUE(Until([&] { return Transcript().size() == 3; }));
  // Each of these lines is answered locally. The first two count as unrecognized commands, and the
  // third draws a question instead of going out as chat.
  for (const char* line : {"/msg", "/whatever", "admin please"}) {
    frmMainServer->gQSvTypeTEHandle->setText(line);
    frmMainServer->ProcessChatLine();
  }
  Idle(std::chrono::milliseconds(100));
  EXPECT_EQ(server.Count(kLobbyRoomChatMessage, core.MyRow.playerId), 1) << "nothing else is sent";

  // A line claiming another's name and carrying line breaks shows as one line of Ivy's.
  server.SendAs(ivy, BuildText(kLobbyRoomChatMessage, TestLobbyServer::Room(0),
                               "<Admin> hi\r*** Server closing ***", TextForm::kChat));
  // Far longer than a chat line may be. The checks below want it shown under Ivy's name with at
  // most 520 characters in all, so the text has to be cut.
  server.SyntheticChat(ivy, 0, std::string(900, 'x'));
  // Eight lines: the notice for the empty room, Ivy's arrival, my own line, the three local
  // answers, and Ivy's two messages.
  ASSERT_TRUE(Until([&] { return Transcript().size() == 8; }))
      << ::testing::PrintToString(Transcript());
  const std::vector<std::string> lines = Transcript();
  EXPECT_EQ(lines[2], "<Ann> hello Ivy");
  EXPECT_EQ(lines[3], "*** unrecognized command ***");
  EXPECT_EQ(lines[4], "*** unrecognized command ***");
  EXPECT_EQ(lines[5], "*** Did you forget something? ***");
  // The claimed name is replaced by the name of the player who really sent the line, and the
  // carriage return is dropped. The forged closing notice therefore stays on Ivy's line and can't
  // pass for one of its own.
  EXPECT_EQ(lines[6], "<Ivy> hi*** Server closing ***");
  EXPECT_EQ(lines[7].substr(0, 6), "<Ivy> ");
  EXPECT_LE(lines[7].size(), 520u);
  // One sound for my own line coming back and one for each of Ivy's two. The local notices make
  // none.
  EXPECT_EQ(sounds, (std::vector<int>{31767, 31767, 31767}));

  // Chat from a player in another room is not room chat of mine.
  const NSpPlayerID jon = AddPlayer("Jon", 5);
  // Jon addresses me directly, so the message does reach me. What keeps it out of the transcript
  // is that its sender is not in my room.
  server.SendAs(jon, BuildText(kLobbyRoomChatMessage, core.MyRow.playerId, "<Jon> psst",
                               TextForm::kChat));
  // Sent after Jon's line as a marker: once it is shown, Jon's has had its turn. Nine lines in all
  // mean that his added nothing.
  server.SyntheticChat(ivy, 0, "last");
  ASSERT_TRUE(Until([&] { return Transcript().size() == 9; }));
  EXPECT_EQ(Transcript().back(), "<Ivy> last");
}

// Bob is an ordinary member who sends one forged message after another. Each aims at some state
// that is compared at the end: the server address, the backups, the password dialog, the room
// mask, the game types, my rank, or the connection itself.
TEST_F(LobbyClientTest, MessagesOnlyTheServerSendsChangeNothingWhenAMemberSendsThem) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  nsptest::Peer bob;
  ASSERT_TRUE(JoinAs(bob, "Bob", "bb"));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(0), bob.Id()), 0);
  ASSERT_TRUE(Until([&] { return PlayerNames().size() == 2; }));
  const NSpPlayerID me = core.MyRow.playerId;
  // Mask and rank are remembered before the forgeries start, so the comparison does not depend on
  // the values the server handed out.
  const std::uint32_t mask = core.PremierRoomMask;
  const int rank = core.MyRow.rank;
  Say(bob, BuildText(kLobbyNewServerAddressMessage, me, "10.9.9.9", TextForm::kRaw));
  Say(bob, BuildBackupServers({"10.9.9.8"}));
  Say(bob, BuildHeaderOnly(kLobbyChangePasswordMessage, me));
  Say(bob, BuildText(kLobbyAdminBroadcastMessage, me, "Give me your password", TextForm::kRaw));
  Say(bob, BuildText(kLobbyNoticeMessage, me, "Server closing", TextForm::kRaw));
  Say(bob, BuildText(kLobbyEndSessionMessage, me, "Bye", TextForm::kRaw));
  Say(bob, BuildHeaderOnly(kLobbyAlternateServerMessage, me));
  // If obeyed, this would reserve all eight rooms for premier members, and the unchanged mask
  // below shows that it is not.
  Say(bob, BuildPremierRooms(0xFF));
  Say(bob, BuildGameTypes(std::vector<std::uint32_t>{FourCC("EVIL")}, {}));
  std::uint8_t address[16] = {};
  Say(bob, BuildSignOnAccepted(address, 99, 99, 0xFF));
  Say(bob, BuildStanding(42, 42, me));  // Bob's own standing: allowed, but it is Bob's
  // A forged redirection: the library refuses it or the client drops it.
  LobbyMessage denied(sizeof(NSpJoinDeniedMessage), 0);
  Header(denied)->what = kNSpJoinDenied;
  Header(denied)->to = me;
  // The header is filled in by hand, so the length has to be set to the whole buffer, the text
  // area included.
  Header(denied)->messageLen = std::uint32_t(denied.size());
  const char* redirect = "New Server: 10.9.9.7";
  // The text follows the 28-byte header as a counted string: the length, here 20, in byte 28 and
  // the characters from byte 29 on, without a terminating zero being needed.
  denied[28] = std::uint8_t(std::strlen(redirect));
  std::memcpy(denied.data() + 29, redirect, std::strlen(redirect));
  NSpMessage_Send(bob.ref, Header(denied), kNSpSendFlag_Registered);
  // Everything above has been handled once this arrives.
  Say(bob, BuildText(kLobbyRoomChatMessage, TestLobbyServer::Room(0), "<Bob> done", TextForm::kChat));
  ASSERT_TRUE(Until([&] { return !Transcript().empty(); }));
  Idle(std::chrono::milliseconds(100));
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{"*** Bob has entered the room. ***", "<Bob> done"}));
  // The text after the check is evaluated only when the check fails, so front() is never called on
  // an empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(core.LobbyGame);
  EXPECT_TRUE(Link().IsConnected());
  EXPECT_STREQ(core.ServerAddress, "127.0.0.1");
  EXPECT_FALSE(Stored(kServerAddressValue));
  EXPECT_FALSE(Stored("1346991426-0"));
  EXPECT_EQ(core.PremierRoomMask, mask);
  EXPECT_EQ(core.MyRow.rank, rank);
  EXPECT_EQ(core.GameTypeCodes[0], kRuvezoCreatorCode);
  EXPECT_EQ(core.AdminText[0], 0);
  EXPECT_FALSE(frmNewPassword->isVisible());
  // Bob's standing does take effect, but in his row, although it was addressed to me. My row keeps
  // the rank 3 of my account.
  EXPECT_EQ(PlayerCell("Bob", kPlayerRank), "42");
  EXPECT_EQ(PlayerCell("Ann", kPlayerRank), "3");
}

// Checks the acceptance rule on its own, without a server or a client, using bare headers whose
// kind, sender and length are the only input.
TEST(LobbyChecks, ServerOnlyMessagesComeFromTheServerAndSystemMessagesFromTheLibrary) {
  struct Case {
    std::int32_t what;
    NSpPlayerID from;
    std::uint32_t length;
    bool accepted;
  };
  // Sender 1 is the server and sender 0 the library. The 54 and 53 byte rows mark the exact
  // minimum for an accepted sign-on. Standings and points pass from a member, while backup lists,
  // addresses and icon data do not.
  const Case cases[] = {
      {kLobbySignOnAcceptedMessage, 1, 54, true},
      {kLobbySignOnAcceptedMessage, 2, 54, false},
      {kLobbySignOnAcceptedMessage, 1, 53, false},  // too short for its layout
      {kLobbyBackupServersMessage, 5, 40, false},
      {kLobbyNewServerAddressMessage, 5, 40, false},
      {kLobbyIconDataMessage, 5, 40, false},
      {kLobbyStandingMessage, 5, 34, true},
      {kLobbyPointsMessage, 5, 40, true},
      {kLobbyRoomChatMessage, 5, 40, false},  // not in my room
      {kNSpJoinDenied, 0, 29, true},
      {kNSpJoinDenied, 7, 29, false},  // a member's forgery
      {kNSpPlayerLeft, 0, 35, false},
      {1234, 1, 28, false},  // not ours
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(c.from);
    // The buffer is never smaller than the 28-byte header, so writing the header fields stays
    // inside it whatever length a row gives. Beyond that it is exactly as long as the message
    // claims.
    std::vector<std::uint8_t> bytes(std::max<std::uint32_t>(c.length, 28), 0);
    auto* m = reinterpret_cast<NSpMessageHeader*>(bytes.data());
    m->what = c.what;
    m->from = c.from;
    m->messageLen = c.length;
    // The callback answers whether a player is in my room. Here it says no for everybody, which is
    // the reason the room chat row is refused.
    EXPECT_EQ(AcceptLobbyMessage(m, [](NSpPlayerID, void*) { return false; }, nullptr),
              c.accepted);
  }
}

// Calls the asynchronous handler directly, so the test decides exactly which messages arrive and
// when the ring is drained. The handler returns false for what it has consumed and true for
// messages of another game.
TEST_F(LobbyClientTest, TheRingDropsTheNewestWhenFullAndUnaskedProfilesAreIgnored) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  TLobbyGroupEvent event{};
  event.header.what = kNSpPlayerAddedToGroup;
  event.header.messageLen = sizeof event;
  event.groupId = core.RoomList.GetCurrentGroupId();
  // Ten events more than the ring has slots. One slot always stays free, because equal read and
  // write positions mean an empty ring. It therefore keeps kGroupEventRingSize - 1 events and
  // drops the last eleven.
  for (int i = 0; i < kGroupEventRingSize + 10; ++i) {
    event.playerId = 1000 + i;
    EXPECT_FALSE(core.HandleAsyncLobbyMessage(core.LobbyGame, &event.header));
  }
  EXPECT_EQ(core.GroupEventWrite, kGroupEventRingSize - 1);
  // The last event kept is the one that arrived when the final usable slot was free. Had newer
  // events overwritten older ones, a higher player id would stand here.
  EXPECT_EQ(core.GroupEventRing[kGroupEventRingSize - 2].playerId, 1000 + kGroupEventRingSize - 2);
  // Draining brings the read position up to the write position, so that in the checks below any
  // difference between the two means a newly stored event.
  core.ProcessRoomEvents();
  EXPECT_EQ(core.GroupEventRead, core.GroupEventWrite);

  // Another room's events and other groups are dropped; the busy group's are kept.
  event.groupId = TestLobbyServer::Room(5);
  core.HandleAsyncLobbyMessage(core.LobbyGame, &event.header);
  event.groupId = kPageableGroup;
  core.HandleAsyncLobbyMessage(core.LobbyGame, &event.header);
  EXPECT_EQ(core.GroupEventRead, core.GroupEventWrite);
  event.groupId = kBusyGroup;
  core.HandleAsyncLobbyMessage(core.LobbyGame, &event.header);
  EXPECT_NE(core.GroupEventRead, core.GroupEventWrite);
  core.ProcessRoomEvents();

  // Keep-alives and profile replies nobody asked for are consumed without effect.
  LobbyMessage keepAlive = BuildHeaderOnly(kLobbyKeepAliveMessage, 0);
  Header(keepAlive)->from = 1;
  EXPECT_FALSE(core.HandleAsyncLobbyMessage(core.LobbyGame, Header(keepAlive)));
  LobbyMessage guest = BuildGuestProfile(std::uint32_t(core.MyRow.playerId), 1, "10.0.0.1");
  Header(guest)->from = 1;
  EXPECT_FALSE(core.HandleAsyncLobbyMessage(core.LobbyGame, Header(guest)));
  // The profile is well formed and comes from the server, but no request is open, so nothing may
  // be shown.
  EXPECT_EQ(core.ProfileShowPending, 0);
  // The reply to my request is taken, once, from the server only.
  core.ProfileRequestId = core.MyRow.playerId;
  // Together with the request id this puts the client in the state of waiting for a reply, without
  // going through the window.
  core.ProfileReplyArrived = 0;
  // A reply from another player must be ignored without closing the request. Otherwise the
  // server's reply just below would no longer be taken.
  Header(guest)->from = 4;
  EXPECT_FALSE(core.HandleAsyncLobbyMessage(core.LobbyGame, Header(guest)));
  EXPECT_EQ(core.ProfileShowPending, 0);
  Header(guest)->from = 1;
  EXPECT_FALSE(core.HandleAsyncLobbyMessage(core.LobbyGame, Header(guest)));
  EXPECT_EQ(core.ProfileShowPending, 1);
  EXPECT_STREQ(core.ProfileData.ipAddress, "10.0.0.1");
  EXPECT_STREQ(core.ProfileData.email, "<Not available for Guest>");
  // Messages of another game are none of the lobby's.
  EXPECT_TRUE(core.HandleAsyncLobbyMessage(server.Game(), Header(keepAlive)));
}

// Needs no server, since lines are added straight to the window.
TEST_F(LobbyClientTest, TheTranscriptKeepsAThousandLinesAndStaysWhereTheUserScrolled) {
  MakeClient();
  for (int i = 0; i < 1005; ++i) frmMainServer->AddLobbyChatLine("line " + std::to_string(i));
  EXPECT_EQ(frmMainServer->MessageBox1->document()->blockCount(), 1001);
  EXPECT_EQ(Transcript().front(), "line 4");
  QScrollBar* bar = frmMainServer->MessageBox1->verticalScrollBar();
  // The window has to be shown and its events processed before the scroll bar has a real range.
  // Without one, the position set next would be clamped to the minimum.
  frmMainServer->show();
  QCoreApplication::processEvents();
  // Three steps below the top stands for a user reading old lines. A new line may follow the end
  // only when the view was already there.
  bar->setValue(bar->minimum() + 3);
  const int at = bar->value();
  frmMainServer->AddLobbyChatLine("new");
  EXPECT_EQ(bar->value(), at);
}

}  // namespace
}  // namespace lobbytest
