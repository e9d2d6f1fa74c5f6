// SPDX-License-Identifier: MIT
// ruvezo-test-lobby as a process: the port line, one printed line per client message with no
// password in it, the commands on standard input, backup servers and refusals, and SIGTERM.
#include <gtest/gtest.h>

#include "lobby/LobbyProtocol.h"
#include "tests/lobby/TestLobbyProcess.h"
#include "tests/lobby/TestLobbyServer.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace lobby;
using namespace lobbytest;
using nsptest::Peer;
using nsptest::PumpUntil;

namespace {

// The server tells the two apart by this join type alone: 0 is checked against the member
// accounts, and another value is treated as a guest.
constexpr NSpPlayerType kMember = 0;
constexpr NSpPlayerType kGuest = 1;

// Joins with the lobby join data that the server's join handler reads; without it the sign-on is
// refused. The result is that of the join call only: a refused client also gets 0 here and learns
// of the refusal from a later kNSpJoinDenied message.
OSStatus SignOn(Peer* p, const std::string& name, const std::string& password, NSpPlayerType type,
                const std::string& address, InetPort port) {
  nsptest::InitOnce();
  TLobbyJoinData data = MakeJoinData(kRuvezoCreatorCode, nullptr);
  NSpAddressReference a = NSpCreateIPAddressReference(address.c_str(), std::to_string(port).c_str());
  OSStatus r = NSpGame_Join(&p->ref, a, nsptest::Pascal(name), nsptest::Pascal(password), type,
                            &data, sizeof data, 0);
  NSpReleaseAddressReference(a);
  return r;
}

// Counts the room as this client sees it, not as the server does. A failed lookup gives -1, which
// keeps it apart from an empty room and lets a PumpUntil on the count go on waiting.
int RoomCount(Peer& p, int room) {
  NSpGroupInfoPtr info = nullptr;
  if (NSpGroup_GetInfo(p.ref, TestLobbyServer::Room(room), &info) != 0) return -1;
  int n = int(info->playerCount);
  NSpGroup_ReleaseInfo(p.ref, info);
  return n;
}

TEST(TestLobbyProgram, PrintsEveryClientMessageObeysCommandsAndEndsOnTerm) {
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  Peer ann, gus;
  ASSERT_EQ(SignOn(&ann, "Ann", "ann-pw", kMember, "127.0.0.1", server.Port()), 0);
  ASSERT_EQ(SignOn(&gus, "Gus", "", kGuest, "127.0.0.1", server.Port()), 0);
  // The premier rooms message closes the run of sign-on messages, so once it is here the earlier
  // ones have been sent too.
  ASSERT_TRUE(PumpUntil({&ann, &gus}, [&] {
    return ann.Count(kLobbyPremierRoomsMessage) == 1 && gus.Count(kLobbyPremierRoomsMessage) == 1;
  }));
  EXPECT_TRUE(server.WaitForLine([](const std::string& l) {
    return l == "signon \"Ann\" member: approved";
  }));
  std::string annId = std::to_string(ann.Id());

  // Every room has a synthetic member; the client enters a room and talks.
  EXPECT_GE(RoomCount(ann, 0), 1);
  ASSERT_EQ(NSpGroup_AddPlayer(ann.ref, TestLobbyServer::Room(0), ann.Id()), 0);
  LobbyMessage chat = BuildText(kLobbyRoomChatMessage, TestLobbyServer::Room(0), "<Ann> hello", TextForm::kChat);
  LobbyMessage password = BuildText(kLobbyNewPasswordMessage, kNSpHostOnly, "s3cret-new",
                                    TextForm::kMacRoman);
  // The keep-alive goes last on purpose: registered messages arrive in order, so once its line is
  // printed the password message before it has been printed as well, and the search for passwords
  // below covers that line.
  LobbyMessage keepAlive = BuildHeaderOnly(kLobbyKeepAliveMessage, kNSpHostOnly);
  for (LobbyMessage* m : {&chat, &password, &keepAlive})
    ASSERT_EQ(NSpMessage_Send(ann.ref, Header(*m), kNSpSendFlag_Registered), 0);
  EXPECT_TRUE(server.WaitForLine([&](const std::string& l) {
    return l == "512 from " + annId + " \"Ann\" to room 0: chat \"<Ann> hello\"";
  }));
  EXPECT_TRUE(server.WaitForLine([&](const std::string& l) {
    return l == "515 from " + annId + " \"Ann\" to server: keep-alive";
  }));
  // Two secrets could leak: the password given at sign-on and the one sent in the new password
  // message.
  for (const std::string& line : server.Lines()) {
    EXPECT_EQ(line.find("ann-pw"), std::string::npos) << line;
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  }

  // Commands: a full room, a notice from the server and the same kind of message forged.
  ASSERT_TRUE(server.Command("fill 3"));
  // The crowd is waited for through Gus's own view of the room. The server turns a full room
  // leave-only, so his attempt to enter must then fail.
  EXPECT_TRUE(PumpUntil({&ann, &gus}, [&] { return RoomCount(gus, 3) == kFullRoom; }));
  EXPECT_EQ(NSpGroup_AddPlayer(gus.ref, TestLobbyServer::Room(3), gus.Id()),
            kNSpAddPlayerFailedErr);
  ASSERT_TRUE(server.Command("close 4"));
  EXPECT_EQ(NSpGroup_AddPlayer(gus.ref, TestLobbyServer::Room(4), gus.Id()),
            kNSpAddPlayerFailedErr);
  ASSERT_TRUE(server.Command("send 536 Ann from the server"));
  ASSERT_TRUE(server.Command("forge 543 Ann 127.0.0.9"));
  ASSERT_TRUE(PumpUntil({&ann}, [&] {
    return ann.Count(kLobbyNoticeMessage) == 1 && ann.Count(kLobbyNewServerAddressMessage) == 1;
  }));
  // Only the sender tells a real server message from a forged one: the first comes from the host,
  // the second from a synthetic player.
  EXPECT_EQ(ann.Find(kLobbyNoticeMessage)->from, kNSpHostID);
  EXPECT_NE(ann.Find(kLobbyNewServerAddressMessage)->from, kNSpHostID);
  // A failed command must be answered with an error and leave the program running: the first names
  // a message kind the server does not build, the second a room number that is expected to be
  // refused.
  EXPECT_FALSE(server.Command("send 9999 Ann"));
  EXPECT_FALSE(server.Command("fill 8"));

  EXPECT_EQ(server.Terminate(), 0);
  // The clients are pumped after the process has ended, because the notice that the game is over
  // may still be waiting to be read.
  EXPECT_TRUE(PumpUntil({&ann, &gus}, [&] {
    return ann.Count(kNSpGameTerminated) == 1 && gus.Count(kNSpGameTerminated) == 1;
  }));
  ann.Dispose();
  gus.Dispose();
}

// The cues of sign-on as the client meets them: which address answers, and how.
TEST(TestLobbyProgram, BackupServersAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    OSStatus primaryJoin;   // what joining the primary gives
    const char* primary;    // the primary's refusal, "" for approval, null when unreachable
    bool backupApproves;
  };
  // A refusal still has a join result of 0, as it arrives as a message; the join itself fails only
  // in the row where nobody listens at the primary's address.
  const Case cases[] = {
      {{"--backup-server", "127.0.0.2"}, 0, "", true},
      {{"--backup-server", "127.0.0.2", "--primary-down"}, kNSpConnectFailedErr, nullptr, true},
      {{"--backup-server", "127.0.0.2", "--refuse", "New Server: 127.0.0.2"}, 0,
       "New Server: 127.0.0.2", true},
      {{"--refuse", "Version: 2.3"}, 0, "Version: 2.3", false},
      {{"--no-guests"}, 0, "Guests are not allowed on this server.", false},
  };
  for (const Case& c : cases) {
    // The last argument differs from row to row, so it is enough to name the failing case.
    SCOPED_TRACE(c.args.back());
    TestLobbyProcess server(c.args);
    ASSERT_NE(server.Port(), 0);
    Peer first, second;
    ASSERT_EQ(SignOn(&first, "Gus", "", kGuest, "127.0.0.1", server.Port()), c.primaryJoin);
    if (c.primary) {
      ASSERT_TRUE(PumpUntil({&first}, [&] {
        return first.Count(kNSpJoinDenied) + first.Count(kLobbySignOnAcceptedMessage) == 1;
      }));
      // With no denial the reason reads as "", which is what the approval rows expect, so one
      // comparison serves both outcomes.
      const nsptest::Msg* denied = first.Find(kNSpJoinDenied);
      EXPECT_EQ(denied ? nsptest::FromPascal(denied->As<NSpJoinDeniedMessage>().reason) : "",
                c.primary);
    }
    if (c.backupApproves) {
      // The name Gus can be used again although the first peer may be signed on with it, because
      // the backup is a server with its own list of clients.
      ASSERT_EQ(SignOn(&second, "Gus", "", kGuest, "127.0.0.2", server.Port()), 0);
      ASSERT_TRUE(
          PumpUntil({&second}, [&] { return second.Count(kLobbyBackupServersMessage) == 1; }));
      std::vector<std::string> backups;
      ASSERT_TRUE(ReadBackupServers(
          &second.Find(kLobbyBackupServersMessage)->As<NSpMessageHeader>(), &backups));
      EXPECT_EQ(backups, std::vector<std::string>{"127.0.0.2"});
    }
    first.Dispose();
    second.Dispose();
  }
}

}  // namespace
