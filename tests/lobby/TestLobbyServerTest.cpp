// SPDX-License-Identifier: MIT
// The test lobby server driven by a small client over loopback: sign-on sequences, refusals
// and redirections, profiles, images, officer actions and synthetic players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/pictures/ImageFiles.h"

#include "tests/lobby/TestLobbyServer.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace lobby;
using namespace lobbytest;
using nsptest::Msg;
using nsptest::Peer;
using nsptest::PumpUntil;

namespace {

// Player type in a join request: type 0 is checked against an account's password, type 1 comes
// without one. The same two values decide whether a profile request about the player is answered
// with a member or a guest profile.
constexpr NSpPlayerType kMember = 0;
constexpr NSpPlayerType kGuest = 1;

// One server and four clients, run from the test's own thread: the server decides joins and reads
// messages only when Poll is called, so a test that sends something has to pump before it can see
// the effect. Tests choose their Options through StartServer, while the accounts are in place
// beforehand.
class LobbyServerTest : public ::testing::Test {
 protected:
  // The accounts live in the server object, apart from the Options given to Start, so they outlast
  // a Stop and a new Start; RefusalsCarryTheirTexts restarts the server for each case and still
  // expects Ann to be known.
  void SetUp() override {
    nsptest::InitOnce();
    // These figures come back in later checks: rank 3 and 1200 points in the sign-on record and
    // the profile, 14 wins and 9 losses in the profile. Change them here and those tests must
    // follow.
    Account annAccount("Ann", "pw", 3, 1200, kNotOfficer, 14, 9);
    annAccount.email = "ann@example.com";
    annAccount.notes = "Hi";
    server.AddAccount(annAccount);
    server.AddAccount(Account("Cap", "sea", 9, 5000, kCaptain));
    server.AddAccount(Account("Adm", "sky", 12, 9000, kAdmiral));
  }
  void TearDown() override {
    // Runs for peers that never joined as well, since few tests use all four. It comes before the
    // fixture's members are destroyed, so clients are gone while the server still exists.
    for (Peer* p : {&ann, &bob, &cap, &adm}) p->Dispose();
  }

  // Returns the port actually in use, because the default Options ask for port 0 and the system
  // picks one. The check is an EXPECT since a fatal gtest assertion cannot stand in a function
  // that returns a value.
  InetPort StartServer(TestLobbyServer::Options o = {}) {
    EXPECT_EQ(server.Start(o), 0);
    return server.Port();
  }

  // A result of 0 means that the request went out, not that it was accepted: approval or refusal
  // arrives later as a message in the peer's log. Even a wrong password gives 0 here, so callers
  // have to pump and look for the answer.
  OSStatus SignOn(Peer* p, const std::string& name, const std::string& password, NSpPlayerType type,
                  InetPort port, const char* address = "127.0.0.1") {
    // The server tells a lobby client by this data. A join without it is turned down with a
    // "Version: " text before any account matters, as the end of RefusalsCarryTheirTexts shows.
    TLobbyJoinData data = MakeJoinData(kRuvezoCreatorCode, nullptr);
    NSpAddressReference a = NSpCreateIPAddressReference(address, std::to_string(port).c_str());
    OSStatus r = NSpGame_Join(&p->ref, a, nsptest::Pascal(name), nsptest::Pascal(password), type,
                              &data, sizeof data, 0);
    // The address reference is released whether or not the join worked, which is why the result is
    // held in r across the call.
    NSpReleaseAddressReference(a);
    return r;
  }

  // Signs on and waits for the end of the sign-on sequence.
  bool SignedOn(Peer* p, const std::string& name, const std::string& password,
                NSpPlayerType type, InetPort port) {
    // The wait is for 571, the last of the sign-on steps, so it needs a server that behaves
    // normally and has kPremierRooms switched on. Tests that change either call SignOn and wait
    // for something else. A join that fails at once skips the wait, and a banner offer may still
    // follow after this returns.
    return SignOn(p, name, password, type, port) == 0 &&
           Pump([&] { return p->Count(kLobbyPremierRoomsMessage) == 1; });
  }

  // Returns void because ASSERT_EQ needs it; a failed send therefore ends this helper but not the
  // calling test. Messages are sent registered, since tests rely on one client's messages
  // arriving, and in the order sent.
  static void SendFrom(Peer& p, LobbyMessage m) {
    ASSERT_EQ(NSpMessage_Send(p.ref, Header(m), kNSpSendFlag_Registered), 0);
  }

  // The server is polled before the condition is tested, so a condition on the server's state sees
  // what has just arrived. It returns false when time runs out and leaves the verdict to the
  // caller. A peer outside the fixture's four is not served here and needs a PumpUntil of its own.
  bool Pump(const std::function<bool()>& done) {
    return PumpUntil({&ann, &bob, &cap, &adm}, [&] {
      server.Poll();
      return done();
    });
  }

  // Waits until p has a 536 notice sent after everything else, so nothing more is coming.
  bool Settle(Peer& p) {
    // Compared with the count before, not with 1, because a test may settle more than once or have
    // had notices already. This proves absence only for what the server has already handled: when
    // a request may still be under way, wait first until the server has recorded it. The notice
    // stays in the peer's log.
    int before = p.Count(kLobbyNoticeMessage);
    LobbyMessage notice = BuildText(kLobbyNoticeMessage, p.Id(), "end", TextForm::kRaw);
    server.Send(notice);
    return Pump([&] { return p.Count(kLobbyNoticeMessage) > before; });
  }

  std::vector<std::int32_t> Whats(const Peer& p) {
    std::vector<std::int32_t> out;
    for (const Msg& m : p.log) out.push_back(m.what);
    return out;
  }

  // Declared before the peers and so destroyed after them; its destructor calls Stop.
  TestLobbyServer server;
  Peer ann, bob, cap, adm;
};

TEST_F(LobbyServerTest, AMemberSignsOnAndGetsTheSequenceInOrder) {
  TestLobbyServer::Options o;
  o.backupServers = {"127.0.0.2", "127.0.0.3"};
  // The program's own type is put at index 2, not first, so that a server using a fixed group
  // would be caught: GameTypeGroup(k) subtracts k from the first group's id, which gives -12 here
  // where index 0 would give -10.
  o.gameTypes = {FourCC("AAAA"), FourCC("BBBB"), kRuvezoCreatorCode};
  o.gameTypeNames = {"A", "B", "Ruvezo"};
  // Bits 0 and 7, the two ends of a mask for eight rooms, so that a mask cut short or shifted
  // would not compare equal.
  o.premierRoomMask = 0x81;
  InetPort port = StartServer(o);
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyPremierRoomsMessage) == 1; }));
  // The whole log is compared, so a missing, extra or swapped message fails. The checks below also
  // index the log by this order: entry 2 is the address record, 3 the group event and 6 the backup
  // list.
  const std::vector<std::int32_t> expected = {
      kNSpJoinApproved,           kNSpPlayerJoined,           kLobbySignOnAcceptedMessage,
      kNSpPlayerAddedToGroup,     kLobbyGameTypesMessage,     kLobbyGameIconsMessage,
      kLobbyBackupServersMessage, kLobbyGameTypeNamesMessage, kLobbyPremierRoomsMessage};
  EXPECT_EQ(Whats(ann), expected);
  for (const Msg& m : ann.log) {
    // The library's own events have negative types and are passed over. What remains are the
    // lobby's types, which a client may trust only when they come from the host.
    if (m.what >= 512) {
      EXPECT_EQ(m.from, kNSpHostID);
    }
  }

  SignOnAccepted accepted;
  ASSERT_TRUE(ReadSignOnAccepted(&ann.log[2].As<NSpMessageHeader>(), &accepted));
  EXPECT_EQ(accepted.rank, 3);
  EXPECT_EQ(accepted.points, 1200);
  EXPECT_EQ(accepted.roomMask, 0x81u);
  // Four raw bytes, highest first, are compared at offset 4, so the check for the loopback address
  // does not depend on the byte order of the machine.
  EXPECT_EQ(std::memcmp(accepted.address + 4, "\x7f\x00\x00\x01", 4), 0);
  // This program's game type is listed third: its group is -12.
  EXPECT_EQ(ann.log[3].As<TLobbyGroupEvent>().groupId, -12);
  EXPECT_EQ(ann.log[3].As<TLobbyGroupEvent>().playerId, ann.Id());
  std::vector<std::string> backups;
  ASSERT_TRUE(ReadBackupServers(&ann.log[6].As<NSpMessageHeader>(), &backups));
  EXPECT_EQ(backups, o.backupServers);

  // The groups in the order the client enumerates them.
  NSpGroupEnumerationPtr groups = nullptr;
  ASSERT_EQ(NSpGroup_GetEnumeration(ann.ref, &groups), 0);
  // The positions matter as much as the ids: rooms take index 0 to 7 with ids -2 to -9, right
  // before the first game-type group at -10, and the pageable group is the last of the 28.
  ASSERT_EQ(groups->count, 28u);
  for (int i = 0; i < kRoomCount; ++i) EXPECT_EQ(groups->groups[i]->id, -2 - i);
  EXPECT_EQ(groups->groups[24]->id, kBusyGroup);
  EXPECT_EQ(groups->groups[27]->id, kPageableGroup);
  NSpGroup_ReleaseEnumeration(ann.ref, groups);

  // The client enters a room and the busy group itself; keep-alives are recorded.
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, TestLobbyServer::Room(0), ann.Id()), 0);
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, kBusyGroup, ann.Id()), 0);
  // Addressed to the host alone, so it reaches the server's record without a synthetic player in a
  // room to pass it on.
  LobbyMessage keepAlive = BuildHeaderOnly(kLobbyKeepAliveMessage, kNSpHostOnly);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(keepAlive), kNSpSendFlag_Registered), 0);
  ASSERT_TRUE(Pump([&] { return server.Count(kLobbyKeepAliveMessage, ann.Id()) == 1; }));
}

TEST_F(LobbyServerTest, AGuestSignsOnInProcess) {
  TestLobbyServer::Options o;
  o.inProcess = true;
  // An in-process address is nothing but this number, so server and client must name the same one;
  // a port chosen by the system is not used here.
  o.port = 31765;
  ASSERT_EQ(server.Start(o), 0);
  TLobbyJoinData data = MakeJoinData(kRuvezoCreatorCode, nullptr);
  NSpAddressReference a = NSpCreateInProcessAddressReference(31765);
  ASSERT_EQ(NSpGame_Join(&bob.ref, a, nsptest::Pascal("Bob"), nsptest::Pascal(""), kGuest, &data,
                         sizeof data, 0),
            0);
  NSpReleaseAddressReference(a);
  // The backup list is sent even though these Options name no servers. Later steps may still be on
  // their way at this point, but the name is already known.
  ASSERT_TRUE(Pump([&] { return bob.Count(kLobbyBackupServersMessage) == 1; }));
  EXPECT_EQ(server.NameOf(bob.Id()), "Bob");
}

TEST_F(LobbyServerTest, SwitchedOffStepsAreLeftOut) {
  TestLobbyServer::Options o;
  // 1 | 4 leaves out the group step too, so no group event may appear between the address record
  // and the game types.
  o.steps = kAddressRecord | kGameTypes;
  InetPort port = StartServer(o);
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyGameTypesMessage) == 1; }));
  // Having the game types says nothing about the steps after them; only a later message that has
  // arrived shows that they were skipped and not merely late.
  ASSERT_TRUE(Settle(ann));
  // The notice at the end is the one Settle sent.
  EXPECT_EQ(Whats(ann), (std::vector<std::int32_t>{kNSpJoinApproved, kNSpPlayerJoined,
                                                   kLobbySignOnAcceptedMessage,
                                                   kLobbyGameTypesMessage, kLobbyNoticeMessage}));
}

// Every row starts the server afresh with its own behaviour and text, and stops it again so that
// the next Start finds it idle.
TEST_F(LobbyServerTest, RefusalsCarryTheirTexts) {
  struct Case {
    Behaviour behaviour;
    const char* refusal;
    const char* name;
    const char* password;
    NSpPlayerType type;
    const char* reason;
  };
  // The first three rows are judged by the accounts: wrong password, unknown name, and a guest
  // using a member's name. The unknown name gets the same text as the wrong password. In the last
  // three the scripted refusal wins whatever the credentials: Ann's are correct and she is still
  // turned away.
  const Case cases[] = {
      {Behaviour::kNormal, "", "Ann", "wrong", kMember, "Invalid user name or password."},
      {Behaviour::kNormal, "", "Nobody", "pw", kMember, "Invalid user name or password."},
      {Behaviour::kNormal, "", "Ann", "", kGuest, "That name belongs to a member."},
      {Behaviour::kRefuse, "Alt Server: 127.0.0.2", "Ann", "pw", kMember, "Alt Server: 127.0.0.2"},
      {Behaviour::kRefuse, "New Server: 127.0.0.3", "Ann", "pw", kMember, "New Server: 127.0.0.3"},
      {Behaviour::kRefuse, "Version: 2.3", "Gus", "", kGuest, "Version: 2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TestLobbyServer::Options o;
    o.behaviour = c.behaviour;
    o.refusal = c.refusal;
    InetPort port = StartServer(o);
    // A new peer for each row, so that the count of denials starts at zero. It is not among the
    // fixture's four, hence the separate PumpUntil below.
    Peer p;
    ASSERT_EQ(SignOn(&p, c.name, c.password, c.type, port), 0);
    ASSERT_TRUE(PumpUntil({&p}, [&] {
      server.Poll();
      return p.Count(kNSpJoinDenied) == 1;
    }));
    EXPECT_EQ(nsptest::FromPascal(p.Find(kNSpJoinDenied)->As<NSpJoinDeniedMessage>().reason),
              c.reason);
    p.Dispose();
    server.Stop();
  }
  // Without the lobby's join data the server asks for a newer version.
  InetPort port = StartServer();
  // Joined by hand because SignOn always supplies the join data that has to be missing here.
  NSpAddressReference a = NSpCreateIPAddressReference("127.0.0.1", std::to_string(port).c_str());
  ASSERT_EQ(
      NSpGame_Join(&bob.ref, a, nsptest::Pascal("Bob"), nsptest::Pascal(""), kGuest, nullptr, 0, 0),
      0);
  NSpReleaseAddressReference(a);
  ASSERT_TRUE(Pump([&] { return bob.Count(kNSpJoinDenied) == 1; }));
  // rfind with start position 0 can match only at the beginning, so 0 means that the text starts
  // with "Version: ". The number behind it is left open.
  EXPECT_EQ(nsptest::FromPascal(bob.Find(kNSpJoinDenied)->As<NSpJoinDeniedMessage>().reason)
                .rfind("Version: ", 0),
            0u);
}

// A redirection text names an address but no port, so the servers here share one port and differ
// by address alone. The first lets the system choose it and the others take it over.
TEST_F(LobbyServerTest, SeveralAddressesRefuseStaySilentOrAreNotThere) {
  TestLobbyServer::Options refusing;
  refusing.address = "127.0.0.2";
  refusing.behaviour = Behaviour::kRefuse;
  refusing.refusal = "Alt Server: 127.0.0.3";
  InetPort port = StartServer(refusing);
  TestLobbyServer alternate, silent, unanswered;
  TestLobbyServer::Options o;
  o.port = port;
  o.address = "127.0.0.3";
  ASSERT_EQ(alternate.Start(o), 0);
  // Each server keeps its own accounts, and SetUp filled only the fixture's server. The one that
  // leaves joins undecided needs none.
  alternate.AddAccount(Account("Ann", "pw"));
  // The same Options are changed step by step, so the port carries over from one server to the
  // next while address and behaviour are replaced.
  o.address = "127.0.0.5";
  o.behaviour = Behaviour::kSilent;
  ASSERT_EQ(silent.Start(o), 0);
  silent.AddAccount(Account("Ann", "pw"));
  o.address = "127.0.0.6";
  o.behaviour = Behaviour::kUnanswered;
  ASSERT_EQ(unanswered.Start(o), 0);
  // Polls all four servers but only the one peer it is given; a second peer that matters has to be
  // polled inside the condition. The bound can be shortened for waits that are meant to run out.
  auto pumpAll = [&](Peer& p, const std::function<bool()>& done,
                     std::chrono::milliseconds bound = std::chrono::milliseconds(8000)) {
    return PumpUntil(
        {&p},
        [&] {
          for (TestLobbyServer* s : {&server, &alternate, &silent, &unanswered}) s->Poll();
          return done();
        },
        bound);
  };

  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port, "127.0.0.2"), 0);
  ASSERT_TRUE(pumpAll(ann, [&] { return ann.Count(kNSpJoinDenied) == 1; }));
  // The same peer joins again below, so the refused join has to be cleared away first.
  ann.Dispose();
  // Following the redirection works.
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port, "127.0.0.3"), 0);
  ASSERT_TRUE(pumpAll(ann, [&] { return ann.Count(kLobbySignOnAcceptedMessage) == 1; }));
  // Nothing listens on .4: the join itself fails, as for an unreachable backup server.
  EXPECT_EQ(SignOn(&bob, "Bob", "", kGuest, port, "127.0.0.4"), kNSpConnectFailedErr);
  // .5 approves and then says nothing; .6 never answers the join.
  ASSERT_EQ(SignOn(&bob, "Ann", "pw", kMember, port, "127.0.0.5"), 0);
  ASSERT_EQ(SignOn(&cap, "Cap", "sea", kMember, port, "127.0.0.6"), 0);
  ASSERT_TRUE(pumpAll(bob, [&] { return bob.Count(kNSpPlayerJoined) == 1; }));
  // Success here means that the wait runs out, so the whole bound is spent each time and is kept
  // short. Bob's log may hold two entries, the approval and his own joining; a third would be
  // something the silent server sent. Cap's log has to stay empty.
  EXPECT_FALSE(pumpAll(
      cap,
      [&] {
        bob.Poll();
        return cap.log.size() > 0 || bob.log.size() > 2;
      },
      std::chrono::milliseconds(300)));
}

TEST_F(LobbyServerTest, ProfilesOfMembersAndGuestsAndTheirEdits) {
  InetPort port = StartServer();
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_EQ(SignOn(&bob, "Bob", "", kGuest, port), 0);
  // Waiting for the address record is enough: both players are known to the server by then,
  // although the rest of their sequences may still be arriving.
  ASSERT_TRUE(Pump([&] {
    return ann.Count(kLobbySignOnAcceptedMessage) == 1 &&
           bob.Count(kLobbySignOnAcceptedMessage) == 1;
  }));
  SignOnAccepted guest;
  ASSERT_TRUE(
      ReadSignOnAccepted(&bob.Find(kLobbySignOnAcceptedMessage)->As<NSpMessageHeader>(), &guest));
  // A guest has no account to take a standing from, so the record carries zero points.
  EXPECT_EQ(guest.points, 0);

  LobbyMessage edit =
      BuildText(kLobbyEmailMessage, kNSpHostOnly, "new@example.com", TextForm::kChat);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(edit), kNSpSendFlag_Registered), 0);
  LobbyMessage askAnn = BuildProfileRequest(std::uint32_t(ann.Id()));
  LobbyMessage askBob = BuildProfileRequest(std::uint32_t(bob.Id()));
  ASSERT_EQ(NSpMessage_Send(bob.ref, Header(askAnn), kNSpSendFlag_Registered), 0);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(askBob), kNSpSendFlag_Registered), 0);
  ASSERT_TRUE(Pump([&] {
    return bob.Count(kLobbyMemberProfileMessage) == 1 && ann.Count(kLobbyGuestProfileMessage) == 1;
  }));
  MemberProfile p;
  ASSERT_TRUE(ReadMemberProfile(&bob.Find(kLobbyMemberProfileMessage)->As<NSpMessageHeader>(), &p));
  EXPECT_EQ(p.playerId, std::uint32_t(ann.Id()));
  // One game type is listed by default and one entry comes back. The size is asserted first
  // because reading entry 0 of an empty vector would be undefined.
  ASSERT_EQ(p.rank.size(), 1u);
  EXPECT_EQ(p.rank[0], 3u);
  EXPECT_EQ(p.points[0], 1200u);
  // The e-mail comes from Ann's edit and the notes from SetUp: an edit replaces its one field and
  // leaves the others as they were.
  EXPECT_EQ(p.email, "new@example.com");
  EXPECT_EQ(p.notes, "Hi");
  std::uint32_t id, n;
  std::string ip;
  ASSERT_TRUE(
      ReadGuestProfile(&ann.Find(kLobbyGuestProfileMessage)->As<NSpMessageHeader>(), &id, &n, &ip));
  EXPECT_EQ(id, std::uint32_t(bob.Id()));
  EXPECT_EQ(ip, "127.0.0.1");
}

TEST_F(LobbyServerTest, IconAndBannerRequestsAreAnswered) {
  TestLobbyServer::Options o;
  // Icon 4 belongs to the first game type. The bytes only have to come back unchanged, so they
  // need not decode; pictures that do are tested in PicturesDecodeAndBannersAreOffered.
  o.icons[4].jpeg = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
  InetPort port = StartServer(o);
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbySignOnAcceptedMessage) == 1; }));
  LobbyMessage icon = BuildImageRequest(kLobbyIconRequestMessage, 4);
  LobbyMessage banner = BuildImageRequest(kLobbyBannerRequestMessage, 7);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(icon), kNSpSendFlag_Registered), 0);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(banner), kNSpSendFlag_Registered), 0);
  // The banner was asked for last and requests are answered in turn, so once its data is here the
  // icon's is too.
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyBannerDataMessage) == 1; }));
  ImageData d;
  ASSERT_TRUE(ReadIconData(&ann.Find(kLobbyIconDataMessage)->As<NSpMessageHeader>(), &d));
  EXPECT_EQ(d.id, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(d.jpeg.begin(), d.jpeg.end()), o.icons[4].jpeg);
  ASSERT_TRUE(ReadBannerData(&ann.Find(kLobbyBannerDataMessage)->As<NSpMessageHeader>(), &d));
  // No banner 7 is set in the Options, yet the request is answered, with a link made from the id.
  EXPECT_EQ(d.id, 7);
  EXPECT_EQ(d.link, "http://banners.example/7");
}

TEST_F(LobbyServerTest, OnlyOfficersActOnOthers) {
  InetPort port = StartServer();
  // Accounts may be added while the server runs, as long as it is before the player signs on. One
  // with a name already present would replace the old account.
  server.AddAccount(Account("Bob", "b"));
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_EQ(SignOn(&bob, "Bob", "b", kMember, port), 0);
  ASSERT_EQ(SignOn(&cap, "Cap", "sea", kMember, port), 0);
  ASSERT_TRUE(Pump([&] {
    return ann.Count(kLobbySignOnAcceptedMessage) && bob.Count(kLobbySignOnAcceptedMessage) &&
           cap.Count(kLobbySignOnAcceptedMessage);
  }));
  LobbyMessage kick = BuildText(kLobbyKickMessage, kNSpHostOnly, "Bob", TextForm::kChat);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(kick), kNSpSendFlag_Registered), 0);
  // The refusal record is the sign that the kick was handled; waiting for Bob not to leave would
  // prove nothing.
  ASSERT_TRUE(Pump([&] { return server.RefusedActions().size() == 1; }));
  EXPECT_EQ(server.RefusedActions()[0],
            std::make_pair(std::int32_t(kLobbyKickMessage), std::string("Bob")));
  LobbyMessage ban = BuildText(kLobbyBanMessage, kNSpHostOnly, "Bob", TextForm::kChat);
  ASSERT_EQ(NSpMessage_Send(cap.ref, Header(ban), kNSpSendFlag_Registered), 0);
  // Both ends of a ban: the target is told that its session is over, and the others see a player
  // leave.
  ASSERT_TRUE(
      Pump([&] { return bob.Count(kNSpGameTerminated) == 1 && ann.Count(kNSpPlayerLeft) == 1; }));
  // The ban is kept in the account, not the connection, so it outlasts the session. That is why
  // the correct password is denied below.
  EXPECT_TRUE(server.FindAccount("Bob")->banned);
  Peer again;
  ASSERT_EQ(SignOn(&again, "Bob", "b", kMember, port), 0);
  ASSERT_TRUE(PumpUntil({&again}, [&] {
    server.Poll();
    return again.Count(kNSpJoinDenied) == 1;
  }));
  again.Dispose();
}

TEST_F(LobbyServerTest, SyntheticPlayersFillRoomsChatPageAndListGames) {
  InetPort port = StartServer();
  // Made before Ann signs on, so it is the first player in its game-type group when her client
  // looks. Its rank 4 and 900 points are what she must hear on entering its room.
  NSpPlayerID bot = server.AddSyntheticPlayer("Bot", 0, kMember, Standing{4, 900, 7, 3});
  ASSERT_NE(bot, 0);
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbySignOnAcceptedMessage) == 1; }));
  // Synthetic players run a game type, so that clients give them rows.
  NSpGroupInfoPtr group = nullptr;
  ASSERT_EQ(NSpGroup_GetInfo(ann.ref, TestLobbyServer::GameTypeGroup(0), &group), 0);
  EXPECT_EQ(group->players[0], bot);
  NSpGroup_ReleaseInfo(ann.ref, group);
  ASSERT_EQ(NSpGroup_AddPlayer(ann.ref, TestLobbyServer::Room(0), ann.Id()), 0);
  // Counts connected and synthetic players alike, and already includes Ann without a Poll. The
  // bot's standing, in contrast, reaches her only after the server has been polled.
  EXPECT_EQ(server.PlayersInRoom(0), 2);
  // A newcomer hears the standing of every synthetic member of the room.
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyStandingMessage) == 1; }));
  const Msg* standing = ann.Find(kLobbyStandingMessage);
  TLobbyStandingMessage s;
  ASSERT_TRUE(ReadStanding(&standing->As<NSpMessageHeader>(), &s));
  EXPECT_EQ(standing->from, bot);
  // Packed fields are copied out: the check macros bind references.
  EXPECT_EQ(std::int16_t{s.rank}, 4);
  EXPECT_EQ(std::uint32_t{s.points}, 900u);

  server.SyntheticChat(bot, 0, "hello");
  EXPECT_FALSE(server.SyntheticPage(bot, ann.Id()));  // Ann does not accept pages yet
  ASSERT_EQ(NSpGroup_AddPlayer(ann.ref, kPageableGroup, ann.Id()), 0);
  EXPECT_TRUE(server.SyntheticPage(bot, ann.Id()));
  // Zeroed first, so the copied names end properly and unset fields are 0. The host id is left at
  // 0 on purpose: SyntheticListing has to fill in the sender, which the check on got.hostId
  // confirms.
  TLobbyGameRecord record{};
  std::strcpy(record.gameName, "Bots only");
  std::strcpy(record.gameTypeName, "Ruvezo");
  record.creatorCode = kRuvezoCreatorCode;
  server.SyntheticListing(bot, 0, record);
  // The listing is sent after the chat and the page, so once it has arrived both of those are in
  // Ann's log.
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyGameListingMessage) == 1; }));
  const Msg* chat = ann.Find(kLobbyRoomChatMessage);
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->from, bot);
  std::string text;
  ASSERT_TRUE(ReadText(&chat->As<NSpMessageHeader>(), TextForm::kChat, 256, &text));
  // SyntheticChat puts the speaker's name in front, in the form clients use for room chat; the
  // caller passes only "hello".
  EXPECT_EQ(text, "<Bot> hello");
  EXPECT_EQ(ann.Find(kLobbyPageMessage)->from, bot);
  TLobbyGameRecord got;
  ASSERT_TRUE(ReadGameListing(&ann.Find(kLobbyGameListingMessage)->As<NSpMessageHeader>(), &got));
  EXPECT_EQ(std::int32_t{got.hostId}, bot);
  EXPECT_STREQ(got.gameName, "Bots only");

  // A later newcomer gets the standing and the listing too.
  ASSERT_EQ(SignOn(&bob, "Bob", "", kGuest, port), 0);
  ASSERT_TRUE(Pump([&] { return bob.Count(kLobbySignOnAcceptedMessage) == 1; }));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(0), bob.Id()), 0);
  // Exactly one standing, although Ann is in the room as well: the server speaks for its synthetic
  // players, while a connected client has to announce its own.
  ASSERT_TRUE(Pump([&] {
    return bob.Count(kLobbyStandingMessage) == 1 && bob.Count(kLobbyGameListingMessage) == 1;
  }));

  // What the client says in the room reaches the server through its synthetic member.
  LobbyMessage said =
      BuildText(kLobbyRoomChatMessage, TestLobbyServer::Room(0), "<Ann> hi", TextForm::kChat);
  ASSERT_EQ(NSpMessage_Send(ann.ref, Header(said), kNSpSendFlag_Registered), 0);
  ASSERT_TRUE(Pump([&] { return server.Count(kLobbyRoomChatMessage, ann.Id()) == 1; }));
  // Left until last, because without the bot the server would no longer hear what is said in the
  // room.
  server.RemoveSyntheticPlayer(bot);
  ASSERT_TRUE(Pump([&] { return ann.Count(kNSpPlayerLeft) == 1; }));
}

TEST_F(LobbyServerTest, ARoomFillsToFullAndEmpties) {
  InetPort port = StartServer();
  ASSERT_EQ(SignOn(&ann, "Ann", "pw", kMember, port), 0);
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbySignOnAcceptedMessage) == 1; }));
  server.FillRoom(1);
  // Looks at the group from Ann's client, not from the server, so changes show up only after
  // pumping. A failed query gives -1, which cannot be taken for an empty room.
  auto count = [&](NSpGroupID g) {
    NSpGroupInfoPtr info = nullptr;
    if (NSpGroup_GetInfo(ann.ref, g, &info) != 0) return -1;
    int n = int(info->playerCount);
    NSpGroup_ReleaseInfo(ann.ref, info);
    return n;
  };
  ASSERT_TRUE(Pump([&] { return count(TestLobbyServer::Room(1)) == kFullRoom; }));
  EXPECT_EQ(count(TestLobbyServer::GameTypeGroup(0)), kFullRoom + 1);  // and Ann
  server.EmptyRoom(1);
  ASSERT_TRUE(Pump([&] { return count(TestLobbyServer::Room(1)) == 0; }));
}

TEST_F(LobbyServerTest, ProfileRepliesOnCue) {
  struct Case {
    ProfileCue cue;
    int replies;
    bool aboutAnn;
  };
  // aboutAnn has no meaning for the row without replies, since the loop leaves before using it.
  const Case cases[] = {{ProfileCue::kAnswer, 1, true},
                        {ProfileCue::kLeaveOut, 0, false},
                        {ProfileCue::kTwice, 2, true},
                        {ProfileCue::kWrongPlayer, 1, false}};
  InetPort port = StartServer();
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  ASSERT_TRUE(SignedOn(&bob, "Bob", "", kGuest, port));
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.cue));
    server.SetProfileCue(c.cue);
    // Cleared so that the counts below belong to this round alone. The server's record is not
    // cleared, so it is compared with its earlier count instead.
    bob.log.clear();
    int asked = server.Count(kLobbyProfileRequestMessage);
    SendFrom(bob, BuildProfileRequest(std::uint32_t(ann.Id())));
    // The request has to be recorded before Settle is called. Otherwise the notice could go out
    // ahead of the answer, and a late reply would pass for none.
    ASSERT_TRUE(Pump([&] { return server.Count(kLobbyProfileRequestMessage) > asked; }));
    ASSERT_TRUE(Settle(bob));
    // Both kinds are added up, so a reply of the wrong kind counts as one too many and is not
    // overlooked.
    int replies = bob.Count(kLobbyMemberProfileMessage) + bob.Count(kLobbyGuestProfileMessage);
    EXPECT_EQ(replies, c.replies);
    if (c.replies == 0) continue;
    // The wrong player is Bob himself, a guest.
    const Msg* reply = bob.Find(c.aboutAnn ? kLobbyMemberProfileMessage : kLobbyGuestProfileMessage);
    ASSERT_TRUE(reply);
    std::uint32_t about = 0, n = 0;
    std::string ip;
    MemberProfile p;
    if (!c.aboutAnn) {
      ASSERT_TRUE(ReadGuestProfile(&reply->As<NSpMessageHeader>(), &about, &n, &ip));
      EXPECT_EQ(about, std::uint32_t(bob.Id()));
      continue;
    }
    ASSERT_TRUE(ReadMemberProfile(&reply->As<NSpMessageHeader>(), &p));
    EXPECT_EQ(p.playerId, std::uint32_t(ann.Id()));
    EXPECT_EQ(p.wins, std::vector<std::uint32_t>{14});
    EXPECT_EQ(p.losses, std::vector<std::uint32_t>{9});
  }
}

// Every message the server sends on cue reads as the client's receive loop reads it.
TEST_F(LobbyServerTest, ServerMessagesOnCueAreWellFormed) {
  TestLobbyServer::Options o;
  o.backupServers = {"127.0.0.2"};
  StartServer(o);
  // Serves only as the addressee. The messages in this test are built and examined, not sent, so
  // no client is needed.
  NSpPlayerID bot = server.AddSyntheticPlayer("Bot", 0);
  for (std::int32_t what :
       {kLobbyAdminBroadcastMessage, kLobbySignOnAcceptedMessage, kLobbyEndSessionMessage,
        kLobbyAlternateServerMessage, kLobbyChangePasswordMessage, kLobbyNoticeMessage,
        kLobbyEndSessionNoticeMessage, kLobbyBannerOnMessage, kLobbyBannerOffMessage,
        kLobbyGameTypesMessage, kLobbyGhostCheckMessage, kLobbyNewServerAddressMessage,
        kLobbyBannerOfferMessage, kLobbyStandingMessage, kLobbyGameIconsMessage,
        kLobbyGameTypeNamesMessage, kLobbyMemberProfileMessage, kLobbyBackupServersMessage,
        kLobbyPremierRoomsMessage, kLobbyIconDataMessage, kLobbyBannerDataMessage,
        kLobbyPingMessage}) {
    SCOPED_TRACE(what);
    LobbyMessage m = server.ServerMessage(what, bot, "");
    // An empty argument has to be acceptable for every type in the list. An empty message here
    // would leave Header with nothing to point to, so the test stops at once.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(Header(m)->what, what);
    EXPECT_EQ(Header(m)->to, bot);
    EXPECT_EQ(Header(m)->messageLen, m.size());
    // Comes last because it is handed the message itself; the header fields are compared before
    // anything can change them.
    EXPECT_TRUE(ConvertReceived(Header(m)));
  }
  std::vector<std::string> backups;
  // A comma-separated argument takes the place of the configured list: the Options name one backup
  // server, and two others come back.
  LobbyMessage list = server.ServerMessage(kLobbyBackupServersMessage, bot, "127.0.0.7,127.0.0.8");
  ASSERT_TRUE(ReadBackupServers(Header(list), &backups));
  EXPECT_EQ(backups, (std::vector<std::string>{"127.0.0.7", "127.0.0.8"}));
  // Room chat comes from clients, so the server has no such message to offer and says so with an
  // empty one.
  EXPECT_TRUE(server.ServerMessage(kLobbyRoomChatMessage, bot, "").empty());
}

TEST_F(LobbyServerTest, BroadcastsAndOfficerActionsNeedTheRightLevel) {
  InetPort port = StartServer();
  server.AddAccount(Account("Bob", "b"));
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  ASSERT_TRUE(SignedOn(&bob, "Bob", "b", kMember, port));
  ASSERT_TRUE(SignedOn(&cap, "Cap", "sea", kMember, port));
  ASSERT_TRUE(SignedOn(&adm, "Adm", "sky", kMember, port));
  // Officers are placed in their groups at sign-on.
  EXPECT_TRUE(server.InGroup(kCaptainGroup, cap.Id()));
  EXPECT_TRUE(server.InGroup(kAdmiralGroup, adm.Id()));
  EXPECT_FALSE(server.InGroup(kCaptainGroup, ann.Id()));

  // Broadcasts: from a member refused; from an officer relayed to everyone, the moderator's as
  // a notice.
  SendFrom(ann, BuildText(kLobbyAdminBroadcastMessage, kNSpHostOnly, "fake", TextForm::kChat));
  SendFrom(cap, BuildText(kLobbyAdminBroadcastMessage, kNSpHostOnly, "real", TextForm::kChat));
  // A captain's level is enough for both kinds. The sender is not left out of the relay, which is
  // why Cap's own notice is waited for as well.
  SendFrom(cap, BuildText(kLobbyModeratorBroadcastMessage, kNSpHostOnly, "mod", TextForm::kChat));
  ASSERT_TRUE(Pump([&] {
    return ann.Count(kLobbyAdminBroadcastMessage) == 1 && ann.Count(kLobbyNoticeMessage) == 1 &&
           cap.Count(kLobbyNoticeMessage) == 1;
  }));
  std::string text;
  ASSERT_TRUE(ReadText(&ann.Find(kLobbyAdminBroadcastMessage)->As<NSpMessageHeader>(),
                       TextForm::kIncoming, 256, &text));
  EXPECT_EQ(text, "real");
  // The relay goes out under the host's id, not Cap's, because clients accept such a message only
  // from the server.
  EXPECT_EQ(ann.Find(kLobbyAdminBroadcastMessage)->from, kNSpHostID);
  ASSERT_TRUE(ReadText(&ann.Find(kLobbyNoticeMessage)->As<NSpMessageHeader>(),
                       TextForm::kIncoming, 256, &text));
  EXPECT_EQ(text, "mod");
  ASSERT_EQ(server.RefusedActions().size(), 1u);
  EXPECT_EQ(server.RefusedActions()[0].first, kLobbyAdminBroadcastMessage);

  // Officer actions, each obeyed or refused by the actor's level against the target's.
  struct Case {
    Peer* actor;
    std::int32_t what;
    const char* target;
    bool obeyed;
  };
  // The order of the rows matters, as Bob's level changes along the way: a member in row 2, a
  // captain after row 4, a member again after row 6. Row 5 fails only because of row 4.
  const Case cases[] = {
      {&cap, kLobbyKickMessage, "Adm", false},     // a captain cannot kick an admiral
      {&cap, kLobbyPromoteMessage, "Bob", false},  // only admirals promote
      {&adm, kLobbyDemoteMessage, "Adm", false},   // nor demote an admiral, themselves included
      {&adm, kLobbyPromoteMessage, "Bob", true},   // Bob becomes a captain
      {&cap, kLobbyKickMessage, "Bob", false},     // who is now out of a captain's reach
      {&adm, kLobbyDemoteMessage, "Bob", true},    // and back to a member
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.what) + " " + c.target);
    std::size_t refused = server.RefusedActions().size();
    bool wasCaptain = server.InGroup(kCaptainGroup, bob.Id());
    SendFrom(*c.actor, BuildText(c.what, kNSpHostOnly, c.target, TextForm::kMacRoman));
    // Each action shows itself in one of two ways: the refusal list grows, or Bob enters or leaves
    // the captain group. That covers promotions and demotions of Bob; an obeyed kick would show
    // neither, so it is tested after the loop.
    ASSERT_TRUE(Pump([&] {
      return server.RefusedActions().size() > refused ||
             server.InGroup(kCaptainGroup, bob.Id()) != wasCaptain;
    }));
    EXPECT_EQ(server.RefusedActions().size() == refused, c.obeyed);
  }
  // The account has to follow the group, or Bob would be a captain again at his next sign-on.
  EXPECT_EQ(server.FindAccount("Bob")->officer, kNotOfficer);
  // A captain kicks a member, who is signed off.
  SendFrom(cap, BuildText(kLobbyKickMessage, kNSpHostOnly, "Bob", TextForm::kMacRoman));
  ASSERT_TRUE(Pump([&] { return bob.Count(kNSpGameTerminated) == 1; }));
  // A kick ends the session only; unlike a ban it leaves no mark on the account.
  EXPECT_FALSE(server.FindAccount("Bob")->banned);
}

// A client changes only its own membership of rooms, busy and pageable; the officer groups are
// the server's to give, and authority is the server's own record besides.
TEST_F(LobbyServerTest, AClientCannotMakeItselfAnOfficer) {
  InetPort port = StartServer();
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  ASSERT_TRUE(SignedOn(&bob, "Bob", "", kGuest, port));
  // Group 1 is a game type that Ann does not run; the server put her in group 0. The refusal comes
  // back as the result of the call itself, so no pumping is needed.
  for (NSpGroupID g : {kAdmiralGroup, kCaptainGroup, TestLobbyServer::GameTypeGroup(1)})
    EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, g, ann.Id()), kNSpAddPlayerFailedErr) << g;
  for (NSpGroupID g : {TestLobbyServer::Room(0), kBusyGroup, kPageableGroup}) {
    EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, g, ann.Id()), 0) << g;
    // The same groups that are open to Ann for herself stay shut when she names another player.
    EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, g, bob.Id()), kNSpAddPlayerFailedErr) << g;
  }
  // What the server gave cannot be given up either: Ann may not leave her own game-type group.
  EXPECT_EQ(NSpGroup_RemovePlayer(ann.ref, TestLobbyServer::GameTypeGroup(0), ann.Id()),
            kNSpRemovePlayerFailedErr);
  SendFrom(ann, BuildText(kLobbyKickMessage, kNSpHostOnly, "Bob", TextForm::kMacRoman));
  ASSERT_TRUE(Pump([&] { return server.RefusedActions().size() == 1; }));
  // Once the refusal is recorded, a notice that still reaches Bob shows that he was not signed off
  // in the meantime.
  ASSERT_TRUE(Settle(bob));
  EXPECT_EQ(bob.Count(kNSpGameTerminated), 0);
}

TEST_F(LobbyServerTest, AFullOrClosedRoomRefusesNewcomers) {
  InetPort port = StartServer();
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  const NSpGroupID room1 = TestLobbyServer::Room(1), room2 = TestLobbyServer::Room(2);
  // 39 synthetic players leave room for one more, so Ann gets in and makes 40. The limit looks at
  // those already inside.
  server.FillRoom(1, kFullRoom - 1);
  ASSERT_EQ(NSpGroup_AddPlayer(ann.ref, room1, ann.Id()), 0);  // the fortieth
  ASSERT_EQ(NSpGroup_RemovePlayer(ann.ref, room1, ann.Id()), 0);
  // Ann has left, so this adds a single player to the 39. Filling and emptying update the room's
  // access at once, which is why her next attempts need no Poll in between.
  server.FillRoom(1);
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, room1, ann.Id()), kNSpAddPlayerFailedErr);
  server.EmptyRoom(1);
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, room1, ann.Id()), 0);

  // A closed room, members-only or not, refuses everyone; its members may still leave.
  server.CloseRoom(2, true);
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, room2, ann.Id()), kNSpAddPlayerFailedErr);
  EXPECT_EQ(NSpGroup_RemovePlayer(ann.ref, room1, ann.Id()), 0);
  server.CloseRoom(2, false);
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, room2, ann.Id()), 0);
  // Clients coming and going keep the room's access up to date: the server closes it when the
  // fortieth arrives and opens it when one leaves. (Their events are queued for the server by
  // the time the call returns.)
  server.FillRoom(3, kFullRoom - 1);
  ASSERT_TRUE(SignedOn(&bob, "Bob", "", kGuest, port));
  ASSERT_EQ(NSpGroup_AddPlayer(bob.ref, TestLobbyServer::Room(3), bob.Id()), 0);
  // Bob's arrival makes 40, but it is a client's doing and the server learns of it only by reading
  // the event. Without this Poll the room would still be open to Ann. The same holds for his
  // departure below.
  server.Poll();
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, TestLobbyServer::Room(3), ann.Id()), kNSpAddPlayerFailedErr);
  ASSERT_EQ(NSpGroup_RemovePlayer(bob.ref, TestLobbyServer::Room(3), bob.Id()), 0);
  server.Poll();
  EXPECT_EQ(NSpGroup_AddPlayer(ann.ref, TestLobbyServer::Room(3), ann.Id()), 0);
}

TEST_F(LobbyServerTest, RecordsWhatClientsReport) {
  InetPort port = StartServer();
  std::vector<std::string> lines;
  server.SetLog([&](const std::string& l) { lines.push_back(l); });
  server.AddSyntheticPlayer("Bot", 0);  // the room's messages reach the server through it
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  ASSERT_TRUE(SignedOn(&bob, "Bob", "", kGuest, port));
  for (Peer* p : {&ann, &bob})
    ASSERT_EQ(NSpGroup_AddPlayer(p->ref, TestLobbyServer::Room(0), p->Id()), 0);

  TLobbyGameRecord game{};
  std::strcpy(game.gameName, "Ann's Game");
  game.hostId = ann.Id();
  game.humanSeats = 1;
  game.joinable = 1;
  SendFrom(ann, BuildGameListing(game, TestLobbyServer::Room(0)));
  // Listings are keyed by the sender's id. Bob's copy is waited for too, since he hears the room
  // directly and not by way of the server.
  ASSERT_TRUE(Pump([&] {
    return server.Listings().count(ann.Id()) && bob.Count(kLobbyGameListingMessage) == 1;
  }));
  EXPECT_STREQ(server.Listings().at(ann.Id()).gameName, "Ann's Game");

  TLobbySummaryEntry entries[4] = {};
  const char* names[] = {"Ann", "Bob", "Cpu 1", "Cpu 2"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(entries[i].name, names[i]);
    // The first two are people and the last two computer players, which the log lines below spell
    // out for each entry.
    entries[i].human = i < 2;
  }
  SendFrom(ann, BuildGameRoster(entries));
  SendFrom(bob, BuildGameRoster(entries));
  // Set only after both rosters have been sent, so the roster line logs 0 for everyone while the
  // results line shows 512 and 430.
  entries[0].score = 512;
  entries[1].score = 430;
  SendFrom(ann, BuildGameResults(entries, {}));
  SendFrom(ann, BuildPoints(1250, kRuvezoCreatorCode, "Ann", kNSpHostOnly));
  SendFrom(ann, BuildPoints(1250, kRuvezoCreatorCode, "Ann", TestLobbyServer::Room(0)));
  // Sent last by Ann, so once it is counted the server has read her roster, results and both
  // points messages. It also ends her listing.
  SendFrom(ann, BuildHeaderOnly(kLobbyGameRemovedMessage, TestLobbyServer::Room(0)));
  ASSERT_TRUE(Pump([&] { return server.Count(kLobbyGameRemovedMessage) == 1; }));

  EXPECT_EQ(server.Count(kLobbyGameRosterMessage), 2);
  Summary results;
  // The record keeps each message as raw bytes, header included, so they can be read again with
  // the same functions a client uses.
  ASSERT_TRUE(ReadGameResults(
      reinterpret_cast<const NSpMessageHeader*>(server.Last(kLobbyGameResultsMessage)->bytes.data()),
      &results));
  ASSERT_EQ(results.entries.size(), 4u);
  EXPECT_EQ(std::int32_t{results.entries[0].score}, 512);
  EXPECT_EQ(server.Count(kLobbyPointsMessage, ann.Id()), 2);  // to the server, then to the room
  EXPECT_EQ(server.FindAccount("Ann")->standing.points, 1250);
  EXPECT_FALSE(server.Listings().count(ann.Id()));
  std::string annFrom = "from " + std::to_string(ann.Id()) + " \"Ann\" to ";
  // Each expected line must match in full: message type, sender, addressee, then the contents.
  // Their order in the log is not checked. The empty extra part of the results appears as 0 bytes,
  // and the creator code is written as its four characters.
  for (const std::string& expected :
       {"566 " + annFrom + "server: roster 4: \"Ann\" 0 human, \"Bob\" 0 human, \"Cpu 1\" 0 "
                           "computer, \"Cpu 2\" 0 computer",
        "567 " + annFrom + "server: results 4: \"Ann\" 512 human, \"Bob\" 430 human, \"Cpu "
                           "1\" 0 computer, \"Cpu 2\" 0 computer; extra 0 bytes",
        "531 " + annFrom + "server: points 1250 \"ZPKR\" \"Ann\"",
        "514 " + annFrom + "room 0: listing removed"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}

TEST_F(LobbyServerTest, PicturesDecodeAndBannersAreOffered) {
  TestLobbyServer::Options o;
  // Only the version is set. With no picture data given, the server supplies a small picture of
  // its own, which has to decode below.
  o.icons[4].version = 3;
  o.bannerOffer = 32001;
  InetPort port = StartServer(o);
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  // A second wait is needed because the offer follows the sign-on sequence, and SignedOn returns
  // as soon as that is complete.
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyBannerOfferMessage) == 1; }));
  std::vector<GameIcon> icons;
  ASSERT_TRUE(ReadGameIcons(&ann.Find(kLobbyGameIconsMessage)->As<NSpMessageHeader>(), &icons));
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].iconId, 4);
  EXPECT_EQ(icons[0].version, 3u);
  BannerOffer offer;
  ASSERT_TRUE(ReadBannerOffer(&ann.Find(kLobbyBannerOfferMessage)->As<NSpMessageHeader>(), &offer));
  EXPECT_EQ(offer.bannerId, 32001);

  SendFrom(ann, BuildImageRequest(kLobbyIconRequestMessage, 4));
  SendFrom(ann, BuildImageRequest(kLobbyBannerRequestMessage, offer.bannerId));
  ASSERT_TRUE(Pump([&] { return ann.Count(kLobbyBannerDataMessage) == 1; }));
  ImageData icon, banner;
  ASSERT_TRUE(ReadIconData(&ann.Find(kLobbyIconDataMessage)->As<NSpMessageHeader>(), &icon));
  ASSERT_TRUE(ReadBannerData(&ann.Find(kLobbyBannerDataMessage)->As<NSpMessageHeader>(), &banner));
  // The icon list and the icon data must carry the same version, here 3.
  EXPECT_EQ(icon.version, 3u);
  EXPECT_EQ(banner.link, offer.link);
  TPicture picture;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(icon.jpeg, picture, &error, true)) << error;
  EXPECT_EQ(picture.width, 16);
  ASSERT_TRUE(DecodeJpeg(banner.jpeg, picture, &error, true)) << error;
  EXPECT_EQ(picture.width, 468);
  EXPECT_EQ(picture.height, 60);
}

// Every type a client could send, cut to its header: the server logs it and goes on.
TEST_F(LobbyServerTest, MessagesTooShortForTheirFieldsChangeNothing) {
  InetPort port = StartServer();
  std::vector<std::string> lines;
  server.SetLog([&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(SignedOn(&ann, "Ann", "pw", kMember, port));
  // Runs through every number in the range, both ends included, whether or not a client would
  // normally send it. All go to the host alone, so even room messages arrive without a synthetic
  // player.
  for (std::int32_t what = kLobbyRoomChatMessage; what <= kLobbyBannerDataMessage; ++what)
    SendFrom(ann, BuildHeaderOnly(what, kNSpHostOnly));
  // The highest type is sent last, so when it is recorded all of Ann's earlier messages have been
  // read.
  ASSERT_TRUE(Pump([&] {
    return server.Count(kLobbyBannerDataMessage, ann.Id()) == 1;
  }));
  // Shows two things: that Ann is still connected after all this, and that no late reply can upset
  // the counts below.
  ASSERT_TRUE(Settle(ann));
  EXPECT_EQ(ann.Count(kLobbyIconDataMessage) + ann.Count(kLobbyBannerDataMessage), 0);
  EXPECT_EQ(ann.Count(kLobbyMemberProfileMessage), 0);
  EXPECT_EQ(server.FindAccount("Ann")->standing.points, 1200);
  // A password change cut to its header must not be taken for an empty new password.
  EXPECT_EQ(server.FindAccount("Ann")->password, "pw");
  EXPECT_TRUE(server.Listings().empty());
  int malformed = int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("malformed") != std::string::npos;
  }));
  // Six kinds are named one by one and the images count twice, as icon request and banner request,
  // which makes 8. Chat, kicks and other text messages are in the range too, but without their
  // text they are not logged as malformed.
  EXPECT_EQ(malformed, 8);  // listing, points, standing, profile request, roster, results, images
}

}  // namespace
