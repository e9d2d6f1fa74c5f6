// SPDX-License-Identifier: MIT
// The networking library over both transports: a host and three joiners in one process, over
// the in-process double and over loopback TCP.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <map>
#include <set>

#include "platform/netsprocket/NspTesting.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace nsptest;
using nsp::FrameKind;

namespace {

// Both numbers lie outside the library's own message numbers, so they may be sent freely. They
// differ from each other so that Barrier's markers never count as chat.
constexpr std::int32_t kChat = 300;
constexpr std::int32_t kMarker = 999;

// The sequence number comes straight after the 28-byte header, which is why the tests read it back
// with Body32(28).
struct Body {
  NSpMessageHeader h;
  std::uint32_t seq;
};

// The length covers header and sequence number, and the sender field is left for the library to
// fill. The status is returned untouched, so a test can expect a refusal as well as a success.
OSStatus SendSeq(Peer& from, NSpPlayerID to, std::int32_t what, std::uint32_t seq,
                 NSpFlags flags = kNSpSendFlag_Registered) {
  Body b;
  NSpClearMessageHeader(&b.h);
  b.h.what = what;
  b.h.to = to;
  b.h.messageLen = sizeof b;
  b.seq = seq;
  return NSpMessage_Send(from.ref, &b.h, flags);
}

// Each test runs once per transport. In a fresh game the host is player 1 and the joiners are
// numbered from 2 in the order they are approved, which the literal ids in the tests rely on.
class NetTest : public ::testing::TestWithParam<Transport> {
 protected:
  void SetUp() override { InitOnce(); }
  void TearDown() override {
    // The handler is not tied to a game, so one left installed would also be asked about the joins
    // of the next test.
    NSpInstallJoinRequestHandler(nullptr, nullptr);
    for (Peer* p : {&host, &a, &b, &c}) p->Dispose();
  }

  // A host and three approved joiners (ids 2, 3, 4), every queue drained of the joins.
  void FullTable() {
    port = Host(GetParam(), &host);
    ASSERT_NE(port, 0);
    Peer* js[] = {&a, &b, &c};
    const char* names[] = {"Ann", "Bob", "Cy"};
    // Joining one at a time and waiting for each approval fixes the ids: Ann is 2, Bob 3 and Cy 4.
    // Joins sent together could be decided in another order.
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(Join(GetParam(), port, js[i], names[i]), 0);
      ASSERT_TRUE(PumpUntil({&host, js[i]}, [&] { return js[i]->Count(kNSpJoinApproved) == 1; }));
    }
    // Each joiner hears of itself and of everyone after it, so no arrival is left in flight.
    ASSERT_TRUE(PumpUntil(All(),
                          [&] {
                            // The host hears of itself and three joiners, which makes 4. Ann hears
                            // of herself, Bob and Cy, Bob of himself and Cy, and Cy of himself
                            // alone.
                            return host.Count(kNSpPlayerJoined) == 4 &&
                                   a.Count(kNSpPlayerJoined) == 3 &&
                                   b.Count(kNSpPlayerJoined) == 2 && c.Count(kNSpPlayerJoined) == 1;
                          }))
        << "joined seen: " << host.Count(kNSpPlayerJoined) << " " << a.Count(kNSpPlayerJoined)
        << " " << b.Count(kNSpPlayerJoined) << " " << c.Count(kNSpPlayerJoined)
        << ", left seen by the host: " << host.Count(kNSpPlayerLeft);
    ASSERT_EQ(a.Id(), 2);
    ASSERT_EQ(b.Id(), 3);
    ASSERT_EQ(c.Id(), 4);
  }
  std::vector<Peer*> All() { return {&host, &a, &b, &c}; }
  void ClearLogs() {
    for (Peer* p : All()) p->log.clear();
  }
  // Waits until every peer has every other's marker and its own, so whatever was sent before
  // the markers has arrived (each path through the host keeps its order).
  bool Barrier() {
    // A message to all players does not come back to its sender, so each peer also sends one to
    // its own id. Three markers from the others and one of its own make the 4 awaited below. The
    // count starts from the log as it stands, so markers from an earlier call must have been
    // cleared first.
    for (Peer* p : All()) {
      SendSeq(*p, kNSpAllPlayers, kMarker, 0);
      SendSeq(*p, p->Id(), kMarker, 0);
    }
    return PumpUntil(All(), [&] {
      for (Peer* p : All())
        if (p->Count(kMarker) != 4) return false;
      return true;
    });
  }

  InetPort port = 0;
  Peer host, a, b, c;
};

TEST_P(NetTest, RegisteredMessagesArriveInOrderFromEverySender) {
  FullTable();
  ClearLogs();
  // Four senders with 200 messages each mean that a peer receives 600, those of the three others.
  constexpr std::uint32_t kEach = 200;
  for (std::uint32_t i = 0; i < kEach; ++i)
    for (Peer* p : All()) {
      ASSERT_EQ(SendSeq(*p, kNSpAllPlayers, kChat, i), 0);
    }
  ASSERT_TRUE(PumpUntil(All(), [&] {
    for (Peer* p : All())
      if (p->Count(kChat) != int(3 * kEach)) return false;
    return true;
  }));
  for (Peer* p : All()) {
    // Holds the next number expected from each sender, starting at 0. A lost, repeated or swapped
    // message breaks the sequence, while messages of different senders may interleave freely.
    std::map<NSpPlayerID, std::uint32_t> next;
    for (const Msg& m : p->log) {
      if (m.what != kChat) continue;
      EXPECT_NE(m.from, p->Id());
      EXPECT_EQ(m.Body32(28), next[m.from]++) << "from " << m.from;
    }
  }
}

// A program polls on the wake handle instead of a timer: it is readable once a message waits.
TEST_P(NetTest, TheWakeHandleBecomesReadableWhenAMessageArrives) {
  FullTable();
  // Arrivals left over from the joins are taken out first, so that they do not signal the handle
  // during the test.
  for (Peer* p : All()) p->Poll();
  const int wake = NSpGetWakeHandle();
  ASSERT_GE(wake, 0);
  std::uint64_t count = 0;
  // Reads until nothing is left. The handle must not block on an empty read, or this loop would
  // never end.
  while (::read(wake, &count, sizeof count) > 0) {
  }
  pollfd fd{wake, POLLIN, 0};
  // A zero timeout asks for the present state: nothing may be signalled before the send.
  ASSERT_EQ(::poll(&fd, 1, 0), 0);
  ASSERT_EQ(SendSeq(a, kNSpHostID, kChat, 7), 0);
  // The host is not polled between the send and this wait, so the handle has to become readable
  // without any help from the program.
  ASSERT_EQ(::poll(&fd, 1, 5000), 1);
  EXPECT_EQ(::read(wake, &count, sizeof count), ssize_t(sizeof count));
  // The value read is a count, and a single read may stand for more than one signal.
  EXPECT_GE(count, 1u);
  EXPECT_EQ(::poll(&fd, 1, 0), 0);  // read, it is clear again
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kChat) == 1; }));
}

TEST_P(NetTest, AddressingReachesExactlyTheAddressees) {
  FullTable();
  NSpGroupID g = 0;
  ASSERT_EQ(NSpGroup_New(host.ref, &g), 0);
  // Group ids are negative and the first one is -2, so they never collide with player ids.
  EXPECT_EQ(g, -2);
  ASSERT_EQ(NSpGroup_AddPlayer(host.ref, g, 1), 0);
  ASSERT_EQ(NSpGroup_AddPlayer(host.ref, g, 3), 0);
  // Cy is outside the group but is told of both additions. The notices must be in before the logs
  // are cleared and before joiners address the group.
  ASSERT_TRUE(PumpUntil(All(), [&] { return c.Count(kNSpPlayerAddedToGroup) == 2; }));
  ClearLogs();

  struct Case {
    Peer* from;
    NSpPlayerID to;
    std::set<NSpPlayerID> receivers;
  };
  const Case cases[] = {
      {&a, kNSpAllPlayers, {1, 3, 4}},
      {&host, kNSpAllPlayers, {2, 3, 4}},
      {&a, kNSpHostOnly, {1}},
      {&a, 4, {4}},
      {&host, 2, {2}},
      {&a, 2, {2}},     // the sender's own id comes back through the host
      {&b, g, {1, 3}},  // a member sending to its group receives it too
      {&a, g, {1, 3}},
      {&host, g, {1, 3}},
  };
  // The case number travels as the sequence number, so each received message can be traced to the
  // case that sent it.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(SendSeq(*cases[i].from, cases[i].to, kChat, std::uint32_t(i)), 0) << i;
  }
  // Some cases expect that a peer gets nothing. That can be judged only once something sent later
  // has arrived.
  ASSERT_TRUE(Barrier());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::set<NSpPlayerID> got;
    for (Peer* p : All())
      for (const Msg& m : p->log)
        if (m.what == kChat && m.Body32(28) == i) {
          got.insert(p->Id());
          EXPECT_EQ(m.from, cases[i].from->Id());
          EXPECT_EQ(m.to, cases[i].to);
        }
    // This compares the whole set, so an extra receiver fails the case just as a missing one does.
    EXPECT_EQ(got, cases[i].receivers);
  }
}

TEST_P(NetTest, SendChecksAddresseeAndLength) {
  FullTable();
  Body m;
  NSpClearMessageHeader(&m.h);
  m.h.what = kChat;
  // One byte less than the header itself. The other limit is tried below with one byte more than
  // the maximum.
  m.h.messageLen = 27;
  EXPECT_EQ(NSpMessage_Send(a.ref, &m.h, kNSpSendFlag_Registered), kNSpInvalidParameterErr);
  m.h.messageLen = kNSpMaxMessageLength + 1;
  EXPECT_EQ(NSpMessage_Send(a.ref, &m.h, kNSpSendFlag_Registered), kNSpInvalidParameterErr);
  // Id 9 was never given out, which is an error. Id 4 at the end of this test belonged to a player
  // who left, which is not.
  EXPECT_EQ(SendSeq(a, 9, kChat, 0), kNSpNoSuchPlayerErr);
  EXPECT_EQ(SendSeq(a, -7, kChat, 0), kNSpInvalidGroupIDErr);
  EXPECT_EQ(SendSeq(a, -5, kChat, 0), kNSpInvalidGroupIDErr);
  // The network game's computer players: no error, and nobody receives it.
  ClearLogs();
  // No group exists in this game, yet -2, -3 and -4 are accepted, while -5 and -7 above are
  // refused as unknown groups.
  for (NSpPlayerID computer : {-2, -3, -4})
    for (Peer* p : {&host, &a}) {
      EXPECT_EQ(SendSeq(*p, computer, kChat, 0), 0) << computer;
    }
  // Nothing can be awaited for a message that must not arrive, so the markers behind it show that
  // its time has passed.
  ASSERT_TRUE(Barrier());
  for (Peer* p : All()) EXPECT_EQ(p->Count(kChat), 0) << p->Id();
  // A player who has left is no error: the message is dropped.
  c.Dispose();
  ASSERT_TRUE(PumpUntil(All(), [&] { return a.Count(kNSpPlayerLeft) == 1; }));
  EXPECT_EQ(SendSeq(a, 4, kChat, 0), 0);
}

TEST_P(NetTest, SelfSendPutsACopyInTheSendersQueue) {
  FullTable();
  ClearLogs();
  // Without the self-send flag Bob would be left out of his own broadcast. With it all four peers
  // hold exactly one copy, stamped with his id 3.
  ASSERT_EQ(SendSeq(b, kNSpAllPlayers, kChat, 5, kNSpSendFlag_Registered | kNSpSendFlag_SelfSend),
            0);
  ASSERT_TRUE(Barrier());
  for (Peer* p : All()) {
    ASSERT_EQ(p->Count(kChat), 1) << p->Id();
    EXPECT_EQ(p->Find(kChat)->from, 3);
  }
}

TEST_P(NetTest, HostStampsFromWhateverTheSenderClaims) {
  FullTable();
  ClearLogs();
  Body m;
  NSpClearMessageHeader(&m.h);
  m.h.what = kChat;
  // No player has id 77. The library must replace it with Ann's real id 2.
  m.h.from = 77;
  m.h.messageLen = sizeof m;
  ASSERT_EQ(NSpMessage_Send(a.ref, &m.h, kNSpSendFlag_Registered), 0);

  // A raw peer putting another player's id into the frame itself.
  c.Dispose();  // make room
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kNSpPlayerLeft) == 1; }));
  auto raw = RawPeer::Connect(GetParam(), port);
  ASSERT_TRUE(raw);
  nsp::JoinFrame j;
  j.name = "Raw";
  raw->Write(nsp::EncodeJoin(j));
  ASSERT_TRUE(PumpUntil({&host}, [&] { return raw->Got(FrameKind::kApproved); }));
  // The frame carries its own addressing, so the body is only what follows the message header,
  // here the four bytes of the sequence number. The frame points at this variable, which must live
  // until the frame is encoded.
  std::uint32_t seq = 42;
  nsp::UserFrame u;
  u.what = kChat;
  // This is Ann's id, a real player, so a check for existing players alone would not catch the
  // claim.
  u.from = 2;
  u.to = 3;
  u.body = reinterpret_cast<const std::uint8_t*>(&seq);
  u.bodySize = 4;
  raw->Write(nsp::EncodeUser(u));
  ASSERT_TRUE(PumpUntil({&host, &b}, [&] { return b.Count(kChat) == 2; }));
  std::vector<NSpPlayerID> froms;
  for (const Msg& got : b.log)
    if (got.what == kChat) froms.push_back(got.from);
  // Ann's message was sent first and keeps 2. The raw peer's claim of 2 becomes 5, its own id: 1
  // to 4 were used up by the full table and are not given out again.
  EXPECT_EQ(froms, (std::vector<NSpPlayerID>{2, 5}));
}

TEST_P(NetTest, JoinHandlerApprovesAndDeniesWithItsReason) {
  port = Host(GetParam(), &host, "secret");
  ASSERT_NE(port, 0);
  // The handler is passed as a plain function pointer and cannot capture, so it records into a
  // static. The static outlives one run, hence the clearing for the second transport.
  static std::vector<std::string> seen;
  seen.clear();
  NSpInstallJoinRequestHandler(
      [](NSpGameReference, NSpJoinRequestMessage* m, void*, unsigned char* reason) {
        seen.push_back(FromPascal(m->name) + "/" + FromPascal(m->password) + "/" +
                       std::to_string(m->customDataLen));
        // Ann's password is "pw" while the host's is "secret". Her approval shows that an
        // installed handler decides in place of the password check.
        if (FromPascal(m->name) == "Ann") return true;
        const char text[] = "Go away";
        // The reason is a Pascal string, with its length in the first byte. The array's size
        // includes the closing zero, so 8 - 1 gives the 7 characters of "Go away".
        reason[0] = sizeof text - 1;
        std::memcpy(reason + 1, text, sizeof text - 1);
        return false;
      },
      nullptr);
  const std::uint8_t custom[16] = {'W', 'H', 'F', '!'};
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann", "pw", custom, sizeof custom), 0);
  ASSERT_EQ(Join(GetParam(), port, &b, "Bob", "pw"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] {
    return a.Count(kNSpPlayerJoined) == 1 && b.Count(kNSpJoinDenied) == 1;
  }));
  // The handler is asked once per joiner, in joining order. Bob sent no custom data, so his length
  // is 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"Ann/pw/16", "Bob/pw/0"}));

  // The joiner sees exactly "join approved", then "player joined" for itself.
  ASSERT_GE(a.log.size(), 2u);
  EXPECT_EQ(a.log[0].what, kNSpJoinApproved);
  // The approval is a bare header of 28 bytes without a body.
  EXPECT_EQ(a.log[0].bytes.size(), 28u);
  ASSERT_EQ(a.log[1].what, kNSpPlayerJoined);
  const auto& joined = a.log[1].As<NSpPlayerJoinedMessage>();
  // The count includes the host, so the first joiner makes it 2.
  EXPECT_EQ(joined.playerCount, 2u);
  EXPECT_EQ(joined.id, 2);
  EXPECT_EQ(joined.type, 7u);
  EXPECT_EQ(FromPascal(joined.name), "Ann");
  const auto& hostJoined = host.log.back().As<NSpPlayerJoinedMessage>();
  EXPECT_EQ(hostJoined.id, 2);

  const Msg* denied = b.Find(kNSpJoinDenied);
  EXPECT_EQ(FromPascal(denied->As<NSpJoinDeniedMessage>().reason), "Go away");
  // A refused joiner still holds a game reference but has no player id, and sending through it
  // fails.
  EXPECT_EQ(b.Id(), 0);
  EXPECT_EQ(SendSeq(b, kNSpAllPlayers, kChat, 0), kNSpSendFailedErr);
  // The replica of the approved joiner holds both players.
  NSpPlayerEnumerationPtr e = nullptr;
  ASSERT_EQ(NSpPlayer_GetEnumeration(a.ref, &e), 0);
  ASSERT_EQ(e->count, 2u);
  EXPECT_EQ(FromPascal(e->playerInfo[0]->name), "Hostess");
  EXPECT_EQ(e->playerInfo[1]->id, 2);
  NSpPlayer_ReleaseEnumeration(a.ref, e);
  ASSERT_TRUE(PumpUntil({&b}, [] { return true; }));
  // The refusal is the last word: the end of that connection must not also be reported as the end
  // of a game.
  EXPECT_EQ(b.Count(kNSpGameTerminated), 0);
}

TEST_P(NetTest, WithoutAHandlerThePasswordDecides) {
  port = Host(GetParam(), &host, "secret");
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann", "secret"), 0);
  // The two passwords differ only in the case of one letter, which is enough for a refusal.
  ASSERT_EQ(Join(GetParam(), port, &b, "Bob", "Secret"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] {
    return a.Count(kNSpJoinApproved) == 1 && b.Count(kNSpJoinDenied) == 1;
  }));
  EXPECT_EQ(FromPascal(b.Find(kNSpJoinDenied)->As<NSpJoinDeniedMessage>().reason),
            "Invalid Password");
  NSpGameInfo info;
  ASSERT_EQ(NSpGame_GetInfo(host.ref, &info), 0);
  EXPECT_EQ(FromPascal(info.password), "secret");
  EXPECT_EQ(FromPascal(info.name), "Table");
  // The host and Ann. The refused Bob takes no seat.
  EXPECT_EQ(info.currentPlayers, 2u);
}

// At a full table the host's own check still runs (it tells its user who tried to join); the
// library's limit has the last word.
TEST_P(NetTest, AFifthJoinerIsAskedAboutAndRefusedAsTheGameIsFull) {
  // Static because the handlers are plain functions without captures. It is set back to 0 before
  // each case.
  static int asked;
  struct Case {
    const char* name;
    NSpJoinRequestHandlerProcPtr handler;
    int asked;
    const char* reason;
  };
  const Case cases[] = {
      {"no handler", nullptr, 0, "Game is Full"},
      {"handler refuses",
       [](NSpGameReference, NSpJoinRequestMessage*, void*, unsigned char* reason) {
         ++asked;
         // Six bytes are copied: the length byte 5 and the five characters of "Full!".
         std::memcpy(reason,
                     "\5"
                     "Full!",
                     6);
         return false;
       },
       1, "Full!"},
      {"handler approves",
       [](NSpGameReference, NSpJoinRequestMessage*, void*, unsigned char*) {
         ++asked;
         return true;
       },
       1, "Game is Full"},
  };
  FullTable();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    asked = 0;
    NSpInstallJoinRequestHandler(k.handler, nullptr);
    Peer fifth;
    ASSERT_EQ(Join(GetParam(), port, &fifth, "Dee"), 0);
    ASSERT_TRUE(PumpUntil({&host, &fifth}, [&] { return fifth.Count(kNSpJoinDenied) == 1; }));
    EXPECT_EQ(FromPascal(fifth.Find(kNSpJoinDenied)->As<NSpJoinDeniedMessage>().reason), k.reason);
    // With a handler installed it is asked exactly once even though no seat is free, and its
    // approval does not override the limit. In that case the reason is the library's own.
    EXPECT_EQ(asked, k.asked);
    // The host still counts itself and the first three joiners, so no case has seated anyone.
    EXPECT_EQ(host.Count(kNSpPlayerJoined), 4);
    fifth.Dispose();
  }
}

TEST_P(NetTest, EachPollDecidesOneJoin) {
  port = Host(GetParam(), &host);
  ASSERT_NE(port, 0);
  // Holds the number of players the handler saw at each request, which tells whether the previous
  // joiner had been seated by then.
  static std::vector<std::uint32_t> seated;
  seated.clear();
  NSpInstallJoinRequestHandler(
      [](NSpGameReference game, NSpJoinRequestMessage*, void*, unsigned char*) {
        NSpGameInfo info;
        NSpGame_GetInfo(game, &info);
        seated.push_back(info.currentPlayers);
        return true;
      },
      nullptr);
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann"), 0);
  ASSERT_EQ(Join(GetParam(), port, &b, "Bob"), 0);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  // The host must not be polled while waiting, since a poll would already decide a join. Both
  // requests have to be queued before the first one is taken.
  while (NSpTest_WaitingJoins(host.ref) < 2 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(NSpTest_WaitingJoins(host.ref), 2u);
  // One call is one poll. Whatever message it returns is released unread, as only the effect on
  // the queue of joins matters.
  if (NSpMessageHeader* m = NSpMessage_Get(host.ref)) NSpMessage_Release(host.ref, m);
  // The one request decided so far saw the host alone, and the other is still waiting.
  EXPECT_EQ(seated, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(NSpTest_WaitingJoins(host.ref), 1u);
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] {
    return a.Count(kNSpJoinApproved) == 1 && b.Count(kNSpJoinApproved) == 1;
  }));
  // Ann was seated before the second request was put to the handler, so it saw 2 players. Deciding
  // both in one go could have shown 1 twice.
  EXPECT_EQ(seated, (std::vector<std::uint32_t>{1, 2}));
}

// Programs may not send these numbers and received user frames that carry them are dropped. Both
// forgery tests below go through the whole list.
constexpr std::int32_t kSystemWhats[] = {
    kNSpJoinApproved,   kNSpJoinDenied, kNSpPlayerJoined,       kNSpPlayerLeft,
    kNSpGameTerminated, kNSpError,      kNSpPlayerAddedToGroup, kNSpSystemMessagePrefix};

// System messages come from the library alone: a joiner's forged "player left" must not reach
// the host, nor a forged "game terminated" another joiner.
TEST_P(NetTest, ForgedSystemMessagesAreRefusedAndDropped) {
  FullTable();
  c.Dispose();  // make room for a peer that writes frames itself
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kNSpPlayerLeft) == 1; }));
  // First the library's own calls: a joiner, the host, and the host speaking through
  // NSpMessage_SendAs are all refused before anything is sent.
  for (std::int32_t what : kSystemWhats) {
    SCOPED_TRACE(what);
    EXPECT_EQ(SendSeq(a, kNSpAllPlayers, what, 0), kNSpInvalidParameterErr);
    EXPECT_EQ(SendSeq(host, 2, what, 0), kNSpInvalidParameterErr);
    Body m;
    NSpClearMessageHeader(&m.h);
    m.h.what = what;
    m.h.messageLen = sizeof m;
    EXPECT_EQ(NSpMessage_SendAs(host.ref, &m.h, 0, kNSpHostID), kNSpInvalidParameterErr);
  }

  auto raw = RawPeer::Connect(GetParam(), port);
  ASSERT_TRUE(raw);
  nsp::JoinFrame j;
  j.name = "Raw";
  raw->Write(nsp::EncodeJoin(j));
  // Bob has by now heard of himself, Cy and the raw peer, which makes 3. Waiting for the last
  // notice keeps it from landing in the logs after they are cleared, where a single message is
  // expected.
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] {
    return raw->Got(FrameKind::kApproved) && b.Count(kNSpPlayerJoined) == 3;
  }));
  for (Peer* p : {&host, &a, &b}) p->log.clear();
  // The forged body is a well-formed notice that Bob, player 3, has left. It could be believed, so
  // a drop must be due to the message number and not to a broken body.
  NSpPlayerLeftMessage left{};
  left.playerID = 3;
  left.playerCount = 3;
  for (std::int32_t what : kSystemWhats)
    for (NSpPlayerID to : {NSpPlayerID(kNSpAllPlayers), NSpPlayerID(kNSpHostOnly), 3}) {
      nsp::UserFrame u;
      u.what = what;
      u.to = to;
      u.body = reinterpret_cast<const std::uint8_t*>(&left) + sizeof left.header;
      u.bodySize = sizeof left - sizeof left.header;
      raw->Write(nsp::EncodeUser(u));
    }
  std::uint32_t seq = 7;
  // An ordinary message on the same connection, behind the forgeries. Once it has arrived, they
  // have all been dealt with.
  nsp::UserFrame after;
  after.what = kChat;
  after.body = reinterpret_cast<const std::uint8_t*>(&seq);
  after.bodySize = 4;
  raw->Write(nsp::EncodeUser(after));
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] {
    return host.Count(kChat) == 1 && a.Count(kChat) == 1 && b.Count(kChat) == 1;
  }));
  for (Peer* p : {&host, &a, &b}) {
    ASSERT_EQ(p->log.size(), 1u) << p->Id() << " got what " << p->log.front().what;
  }
  // Forgeries are dropped without closing the sender's connection, unlike the malformed frames
  // tested further down.
  EXPECT_FALSE(raw->Closed());
  NSpPlayerInfoPtr info = nullptr;
  // The host still knows Bob, so none of the forged notices removed him.
  EXPECT_EQ(NSpPlayer_GetInfo(host.ref, 3, &info), 0);
  NSpPlayer_ReleaseInfo(host.ref, info);
}

TEST_P(NetTest, AJoinerDropsSystemMessagesItsHostForges) {
  InitOnce();
  // The host here is a raw one that writes its own frames, so the joiner's side is tested without
  // a real host filtering first.
  auto raw = RawHost::Listen(GetParam());
  ASSERT_TRUE(raw);
  ASSERT_EQ(Join(GetParam(), raw->Port(), &a, "Joiner"), 0);
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(kNSpJoinApproved) == 1; }));
  for (std::int32_t what : kSystemWhats) {
    nsp::UserFrame u;
    u.what = what;
    u.from = 1;
    u.to = 2;
    raw->Write(nsp::EncodeUser(u));
  }
  // Sent behind the forgeries, so its arrival shows that the joiner has gone through all of them.
  nsp::UserFrame marker;
  marker.what = kMarker;
  marker.from = 1;
  marker.to = 2;
  raw->Write(nsp::EncodeUser(marker));
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(kMarker) == 1; }));
  // Only the approval and the marker. The joiner also keeps its connection, as the send below
  // succeeds.
  ASSERT_EQ(a.log.size(), 2u);
  EXPECT_EQ(a.log[0].what, kNSpJoinApproved);
  EXPECT_EQ(SendSeq(a, kNSpHostOnly, kChat, 0), 0);
}

TEST_P(NetTest, UnreachableHostFailsTheJoinAtOnce) {
  InitOnce();
  Peer lone;
  Peer probe;
  // Hosting and then leaving yields a port that was usable a moment ago and has no listener now.
  InetPort free = Host(GetParam(), &probe);
  probe.Dispose();  // the port is free again
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The error comes from the join call itself, with no pumping, and no game reference is left
  // behind to dispose of.
  EXPECT_EQ(Join(GetParam(), free, &lone, "Ann"), kNSpConnectFailedErr);
  EXPECT_EQ(lone.ref, nullptr);
}

// Each way of losing a peer: every other game gets the system message exactly once.
enum class Loss { kJoinerLeaves, kJoinerKilled, kJoinerFrozen, kHostKilled, kHostEnds };

TEST_P(NetTest, EveryKindOfLossIsReportedOnce) {
  for (Loss loss : {Loss::kJoinerLeaves, Loss::kJoinerKilled, Loss::kJoinerFrozen,
                    Loss::kHostKilled, Loss::kHostEnds}) {
    SCOPED_TRACE(int(loss));
    // Each kind of loss gets a new game, since the previous round disposed of every peer. Ids
    // therefore start again and Bob is 3 each time.
    FullTable();
    ClearLogs();
    bool hostGone = loss == Loss::kHostKilled || loss == Loss::kHostEnds;
    // b sent something just before it went; it must reach the others before "player left".
    if (!hostGone) {
      ASSERT_EQ(SendSeq(b, kNSpAllPlayers, kChat, 1), 0);
    }
    if (loss == Loss::kJoinerKilled || loss == Loss::kJoinerFrozen) {
      // A crash loses what was never written: let b's chat reach the host first.
      ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kChat) == 1; }));
    } else {
      // Gives the chat a moment to get under way. In the cases where the host goes, nothing was
      // sent and the wait changes nothing.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    switch (loss) {
      case Loss::kJoinerLeaves:
        b.Dispose();
        break;
      case Loss::kJoinerKilled:
        NSpTest_Kill(b.ref);
        break;
      case Loss::kJoinerFrozen:
        NSpTest_Freeze(b.ref, true);
        break;
      case Loss::kHostKilled:
        NSpTest_Kill(host.ref);
        break;
      case Loss::kHostEnds:
        host.Dispose();
        break;
    }
    // If the host goes, all three joiners remain and must learn that the game is over. Otherwise
    // Bob is the one lost, and the host and the other two must learn that a player left.
    std::vector<Peer*> others =
        hostGone ? std::vector<Peer*>{&a, &b, &c} : std::vector<Peer*>{&host, &a, &c};
    ASSERT_TRUE(PumpUntil(others, [&] {
      for (Peer* p : others)
        if (p->Count(hostGone ? kNSpGameTerminated : kNSpPlayerLeft) == 0) return false;
      return true;
    }));
    if (hostGone) {
      // Leaves time for a second notice to turn up, since the check below is for exactly one.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (Peer* p : others) {
        p->Poll();
        EXPECT_EQ(p->Count(kNSpGameTerminated), 1);
        EXPECT_EQ(SendSeq(*p, kNSpAllPlayers, kChat, 2), kNSpSendFailedErr);
      }
    } else {
      // The host's marker travels behind whatever it sent before, so once it is seen a repeated
      // "player left" would already be in the logs. It is sent again on each round until both
      // joiners have one.
      ASSERT_TRUE(PumpUntil(others, [&] {
        SendSeq(host, kNSpAllPlayers, kMarker, 0);
        return a.Count(kMarker) > 0 && c.Count(kMarker) > 0;
      }));
      for (Peer* p : others) {
        EXPECT_EQ(p->Count(kNSpPlayerLeft), 1) << p->Id();
        const Msg* left = p->Find(kNSpPlayerLeft);
        EXPECT_EQ(left->As<NSpPlayerLeftMessage>().playerID, 3);
        EXPECT_EQ(FromPascal(left->As<NSpPlayerLeftMessage>().playerName), "Bob");
        // The count is taken after the departure: the host, Ann and Cy.
        EXPECT_EQ(left->As<NSpPlayerLeftMessage>().playerCount, 3u);
        // Whatever b sent comes first.
        bool chatFirst = false;
        // The scan stops at the notice, so a chat that came after it does not count.
        for (const Msg& m : p->log) {
          if (m.what == kChat) chatFirst = true;
          if (m.what == kNSpPlayerLeft) break;
        }
        EXPECT_TRUE(chatFirst);
        NSpPlayerInfoPtr info = nullptr;
        // Each remaining peer has also removed Bob from its own list of players, not just reported
        // him gone.
        EXPECT_EQ(NSpPlayer_GetInfo(p->ref, 3, &info), kNSpNoSuchPlayerErr);
      }
    }
    for (Peer* p : All()) p->Dispose();
  }
}

// A join frame that is well formed except for its magic number, so nothing else can be the cause
// of its refusal.
std::vector<std::uint8_t> BadMagic() {
  nsp::JoinFrame j;
  j.magic = 1;
  j.name = "Raw";
  return nsp::EncodeJoin(j);
}

TEST_P(NetTest, AMalformedFrameClosesOnlyItsConnection) {
  struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    // Whether the peer joins properly before it sends the bytes. If it does, the others must also
    // be told that it left. If not, it was never a player and there is nothing to report.
    bool afterJoin;
  };
  // The length of 4 is true to the frame, one kind byte and three more, but three bytes are too
  // few for a user message's fields. The frame passes the parser and fails in decoding.
  std::vector<std::uint8_t> shortUser = {0, 0, 0, 4, std::uint8_t(FrameKind::kUser), 1, 2, 3};
  const BadCase cases[] = {
      {"over-long", {0x00, 0x04, 0x00, 0x02, 4}, true},
      {"zero length", {0, 0, 0, 0}, true},
      {"unknown kind", {0, 0, 0, 1, 99}, true},
      {"short user message", shortUser, true},
      {"second join", nsp::EncodeJoin({}), true},
      {"message before joining", nsp::EncodeUser({}), false},
      {"bad magic", BadMagic(), false},
  };
  port = Host(GetParam(), &host);
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann"), 0);
  // Ann's own "player joined" follows the approval and must not be taken for Raw's below.
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerJoined) == 1; }));
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.name);
    // Cleared for each case, because the waits below look for a count of exactly one.
    host.log.clear();
    a.log.clear();
    auto raw = RawPeer::Connect(GetParam(), port);
    ASSERT_TRUE(raw);
    if (bad.afterJoin) {
      nsp::JoinFrame j;
      j.name = "Raw";
      raw->Write(nsp::EncodeJoin(j));
      ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerJoined) == 1; }));
    }
    raw->Write(bad.bytes);
    // The host must close the connection by itself, as the raw peer never does.
    ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return raw->Closed(); }));
    if (bad.afterJoin) {
      ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerLeft) == 1; }));
    }
    // The rest of the game goes on.
    ASSERT_EQ(SendSeq(a, kNSpHostOnly, kChat, 1), 0);
    // Ann's message reaching the host shows that the damage stayed with one connection.
    ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return host.Count(kChat) == 1; }));
  }
}

TEST_P(NetTest, AFullQueueDropsTheNewestAndReportsOnce) {
  FullTable();
  ClearLogs();
  // More than the 1024 messages a queue holds. Ann is not polled meanwhile, so 76 of them find no
  // room.
  constexpr std::uint32_t kSent = 1100;
  for (std::uint32_t i = 0; i < kSent; ++i) {
    ASSERT_EQ(SendSeq(host, 2, kChat, i), 0);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  // The full queue has 1025 entries: 1024 messages and one error notice, which is let in beyond
  // the limit.
  while (NSpTest_QueueLength(a.ref) < 1025 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The messages still on their way must neither lengthen the queue nor add another notice.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  a.Poll();
  ASSERT_EQ(a.log.size(), 1025u);
  // The numbers 0 to 1023 are all there in order, so it was the late arrivals that were dropped
  // and not the oldest.
  for (std::uint32_t i = 0; i < 1024; ++i) {
    ASSERT_EQ(a.log[i].Body32(28), i);
  }
  ASSERT_EQ(a.log.back().what, kNSpError);
  EXPECT_EQ(a.log.back().As<NSpErrorMessage>().error, kNSpFreeQExhaustedErr);
  // With room again, messages flow.
  ASSERT_EQ(SendSeq(host, 2, kChat, 7), 0);
  // The 1024 kept before and the new one. Polling emptied the queue, and the overflow left no
  // lasting block.
  ASSERT_TRUE(PumpUntil({&a}, [&] { return a.Count(kChat) == 1025; }));
}

TEST_P(NetTest, MessagesHandedOutStayValidAfterDispose) {
  FullTable();
  ASSERT_EQ(SendSeq(host, 2, kChat, 31), 0);
  ASSERT_EQ(SendSeq(host, 2, kChat, 32), 0);
  NSpMessageHeader* first = nullptr;
  NSpMessageHeader* second = nullptr;
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Messages are fetched directly here and held back unreleased, which is the point of the test.
  // Others that turn up are released at once.
  while (!second && std::chrono::steady_clock::now() < end) {
    NSpMessageHeader* m = NSpMessage_Get(a.ref);
    if (m && m->what == kChat) {
      (first ? second : first) = m;
    } else if (m) {
      NSpMessage_Release(a.ref, m);
    }
  }
  ASSERT_TRUE(second);
  // Keeps the old reference, which is still needed to release the two messages after the game is
  // gone.
  NSpGameReference gone = a.ref;
  a.Dispose();
  EXPECT_EQ(reinterpret_cast<Body*>(first)->seq, 31u);
  EXPECT_EQ(reinterpret_cast<Body*>(second)->seq, 32u);
  // Releasing through the reference of a disposed game is allowed, and so is asking it for
  // messages, which gives null. Sending is answered with an error.
  NSpMessage_Release(gone, first);
  NSpMessage_Release(gone, second);
  EXPECT_EQ(NSpMessage_Get(gone), nullptr);
  EXPECT_EQ(SendSeq(*&a, 0, kChat, 0), kNSpInvalidGameRefErr);
}

TEST_P(NetTest, JoinersChangeOnlyTheirOwnMemberships) {
  FullTable();
  NSpGroupID room = 0;
  ASSERT_EQ(NSpGroup_New(host.ref, &room), 0);
  // Opening the group comes first, because a new group does not accept requests from joiners.
  ASSERT_EQ(NSpGroup_SetClientAccess(host.ref, room, kNSpGroupOpen), 0);
  ASSERT_TRUE(PumpUntil(All(), [] { return true; }));
  // Gives the new group time to reach Ann, as a joiner can only ask about a group its own replica
  // holds.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ClearLogs();
  ASSERT_EQ(NSpGroup_AddPlayer(a.ref, room, 2), 0);
  // When the call returns, the joiner's own replica already shows the change.
  NSpGroupInfoPtr info = nullptr;
  ASSERT_EQ(NSpGroup_GetInfo(a.ref, room, &info), 0);
  ASSERT_EQ(info->playerCount, 1u);
  EXPECT_EQ(info->players[0], 2);
  NSpGroup_ReleaseInfo(a.ref, info);
  // Three refusals: adding somebody else, joining a second time, and a group that does not exist.
  EXPECT_EQ(NSpGroup_AddPlayer(a.ref, room, 3), kNSpAddPlayerFailedErr);
  EXPECT_EQ(NSpGroup_AddPlayer(a.ref, room, 2), kNSpAddPlayerFailedErr);
  EXPECT_EQ(NSpGroup_AddPlayer(a.ref, -50, 2), kNSpInvalidGroupIDErr);
  ASSERT_EQ(NSpGroup_RemovePlayer(a.ref, room, 2), 0);
  // The removal was sent after the addition, so once it is seen the notice of the addition is in
  // the log too.
  ASSERT_TRUE(PumpUntil(All(), [&] {
    for (Peer* p : All())
      if (p->Count(kNSpPlayerRemovedFromGroup) != 1) return false;
    return true;
  }));
  for (Peer* p : All()) {
    const Msg* added = p->Find(kNSpPlayerAddedToGroup);
    ASSERT_TRUE(added);
    // The 28-byte header and 8 bytes for group and player.
    EXPECT_EQ(added->bytes.size(), 36u);
    EXPECT_EQ(added->As<NSpPlayerAddedToGroupMessage>().group, room);
    EXPECT_EQ(added->As<NSpPlayerAddedToGroupMessage>().player, 2);
    // One notice for one successful addition. The refused requests were not announced to anybody.
    EXPECT_EQ(p->Count(kNSpPlayerAddedToGroup), 1);
  }
  // Groups reach a newcomer in the snapshot, in creation order.
  NSpGroupID second = 0;
  ASSERT_EQ(NSpGroup_New(host.ref, &second), 0);
  // Group ids count downwards, so the second group lies one below the first.
  EXPECT_EQ(second, room - 1);
  ASSERT_EQ(NSpGroup_AddPlayer(host.ref, second, 1), 0);
  c.Dispose();
  Peer late;
  ASSERT_EQ(Join(GetParam(), port, &late, "Late"), 0);
  ASSERT_TRUE(PumpUntil({&host, &late}, [&] { return late.Count(kNSpPlayerJoined) == 1; }));
  NSpGroupEnumerationPtr groups = nullptr;
  ASSERT_EQ(NSpGroup_GetEnumeration(late.ref, &groups), 0);
  ASSERT_EQ(groups->count, 2u);
  EXPECT_EQ(groups->groups[0]->id, room);
  EXPECT_EQ(groups->groups[1]->id, second);
  ASSERT_EQ(groups->groups[1]->playerCount, 1u);
  // The newcomer was not there when the host joined this group, so the membership must have come
  // with the snapshot.
  EXPECT_EQ(groups->groups[1]->players[0], 1);
  NSpGroup_ReleaseEnumeration(late.ref, groups);
  EXPECT_EQ(late.Id(), 5);  // ids are never reused
  // A newcomer gets no "player joined" for those already there.
  EXPECT_EQ(late.Count(kNSpPlayerJoined), 1);
  // This peer is not one of the fixture's, so TearDown would not dispose of it.
  late.Dispose();
}

// A client makes itself a member only of groups the host opened to clients, such as a lobby's
// rooms, never of one that grants authority, such as its officers' group.
TEST_P(NetTest, TheHostDecidesWhichGroupsClientsMayJoinOrLeave) {
  struct Case {
    const char* name;
    NSpGroupAccess access;
    bool member;  // before the request
    OSStatus result;
  };
  const Case cases[] = {
      {"host-only, join", kNSpGroupHostOnly, false, kNSpAddPlayerFailedErr},
      {"host-only, leave", kNSpGroupHostOnly, true, kNSpRemovePlayerFailedErr},
      {"open, join", kNSpGroupOpen, false, 0},
      {"open, leave", kNSpGroupOpen, true, 0},
      {"leave-only, join", kNSpGroupLeaveOnly, false, kNSpAddPlayerFailedErr},
      {"leave-only, leave", kNSpGroupLeaveOnly, true, 0},
  };
  port = Host(GetParam(), &host);
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerJoined) == 1; }));
  // Asks the host, whose word counts, and not Ann's replica. It is true only if Ann, player 2, is
  // the sole member.
  auto isMember = [&](NSpGroupID g) {
    NSpGroupInfoPtr info = nullptr;
    if (NSpGroup_GetInfo(host.ref, g, &info) != 0) return false;
    bool in = info->playerCount == 1 && info->players[0] == 2;
    NSpGroup_ReleaseInfo(host.ref, info);
    return in;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NSpGroupID g = 0;
    ASSERT_EQ(NSpGroup_New(host.ref, &g), 0);
    // The host-only cases leave the group as created, so they also show that this is the default.
    if (c.access != kNSpGroupHostOnly) {
      ASSERT_EQ(NSpGroup_SetClientAccess(host.ref, g, c.access), 0);
    }
    if (c.member) {
      // The host can add a player whatever access clients have.
      ASSERT_EQ(NSpGroup_AddPlayer(host.ref, g, 2), 0);
    }
    // The joiner's replica must know the group before it can ask about it.
    ASSERT_TRUE(PumpUntil({&host, &a}, [&] {
      NSpGroupInfoPtr info = nullptr;
      if (NSpGroup_GetInfo(a.ref, g, &info) != 0) return false;
      bool ready = info->playerCount == (c.member ? 1u : 0u);
      NSpGroup_ReleaseInfo(a.ref, info);
      return ready;
    }));
    OSStatus r = c.member ? NSpGroup_RemovePlayer(a.ref, g, 2) : NSpGroup_AddPlayer(a.ref, g, 2);
    EXPECT_EQ(r, c.result);
    // Membership changes exactly when the request succeeds. A member whose leave returns 0 is
    // expected out, a non-member whose join returns 0 is expected in, and after a refusal both
    // stay as they were.
    EXPECT_EQ(isMember(g), c.member != (r == 0));
  }
  NSpGroupID g = 0;
  ASSERT_EQ(NSpGroup_New(host.ref, &g), 0);
  // The value 3 is not an access level. The next two refusals are for an unknown group and for a
  // joiner trying to set the access itself.
  EXPECT_EQ(NSpGroup_SetClientAccess(host.ref, g, 3), kNSpInvalidParameterErr);
  EXPECT_EQ(NSpGroup_SetClientAccess(host.ref, -99, kNSpGroupOpen), kNSpInvalidGroupIDErr);
  EXPECT_EQ(NSpGroup_SetClientAccess(a.ref, g, kNSpGroupOpen), kNSpFeatureNotImplementedErr);
}

TEST_P(NetTest, AFloodOfIdleConnectionsLeavesRoomForAJoiner) {
  port = Host(GetParam(), &host);
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerJoined) == 1; }));
  constexpr int kFlood = 100;
  constexpr int kHeld = 8;  // the host's cap of unjoined connections from one address
  // Keeps the peers alive, so that a connection found closed was closed by the host.
  std::vector<std::shared_ptr<RawPeer>> flood;
  for (int i = 0; i < kFlood; ++i) {
    auto raw = RawPeer::Connect(GetParam(), port);
    ASSERT_TRUE(raw);
    flood.push_back(raw);
  }
  auto closed = [&] {
    return std::count_if(flood.begin(), flood.end(), [](const auto& r) { return r->Closed(); });
  };
  // Of 100 connections 8 may stay, so exactly 92 must be closed.
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return closed() == kFlood - kHeld; }));
  EXPECT_EQ(NSpTest_UnjoinedConnections(host.ref), std::size_t(kHeld));
  // The newest idle connections are the ones kept.
  for (int i = kFlood - kHeld; i < kFlood; ++i) EXPECT_FALSE(flood[std::size_t(i)]->Closed()) << i;

  // Bob's connection comes from the same address and starts out unjoined as well, yet the cap must
  // not keep him out.
  ASSERT_EQ(Join(GetParam(), port, &b, "Bob"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] { return a.Count(kNSpPlayerJoined) == 2; }));
  ASSERT_EQ(SendSeq(a, 3, kChat, 1), 0);
  ASSERT_TRUE(PumpUntil({&host, &a, &b}, [&] { return b.Count(kChat) == 1; }));
  // An upper limit and not an exact count, since Bob's arrival may have pushed out one of the idle
  // connections.
  EXPECT_LE(NSpTest_UnjoinedConnections(host.ref), std::size_t(kHeld));
}

// A member that never finishes a frame, though it keeps sending, is dropped.
TEST_P(NetTest, AMemberDribblingAFrameIsDropped) {
  port = Host(GetParam(), &host);
  auto raw = RawPeer::Connect(GetParam(), port);
  ASSERT_TRUE(raw);
  nsp::JoinFrame j;
  j.name = "Slow";
  raw->Write(nsp::EncodeJoin(j));
  ASSERT_TRUE(PumpUntil({&host}, [&] { return host.Count(kNSpPlayerJoined) == 2; }));
  // The length 0x00010000 is 65536, and just the kind byte of it is sent.
  raw->Write({0, 1, 0, 0, std::uint8_t(FrameKind::kUser)});  // 64 KiB promised
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto next = std::chrono::steady_clock::now();
  while (host.Count(kNSpPlayerLeft) == 0 && std::chrono::steady_clock::now() < end) {
    if (std::chrono::steady_clock::now() >= next) {
      // One byte every 50 ms makes about 400 bytes in the 20 seconds allowed, far from completing
      // the frame. The connection is never silent for long, so the drop must come from the
      // unfinished frame and not from missing traffic.
      raw->Write({0});
      next += std::chrono::milliseconds(50);
    }
    host.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(host.Count(kNSpPlayerLeft), 1);
  EXPECT_EQ(host.Find(kNSpPlayerLeft)->As<NSpPlayerLeftMessage>().playerID, 2);
}

// The lobby compares this with the address its server saw, to tell a translated address.
TEST_P(NetTest, AJoinerKnowsItsOwnEndOfTheConnection) {
  port = Host(GetParam(), &host);
  ASSERT_EQ(Join(GetParam(), port, &a, "Ann"), 0);
  // Sixteen bytes hold the longest dotted address, 15 characters, and the closing zero. The "x"
  // makes sure that an untouched buffer fails the comparison.
  char address[16] = "x";
  InetPort local = 0;
  ASSERT_EQ(NSpGame_GetLocalAddress(a.ref, address, &local), 0);
  EXPECT_STREQ(address, "127.0.0.1");
  if (GetParam() == Transport::kTcp) {
    // Over TCP the joiner's end has a port of its own, different from the one it connected to. The
    // in-process double has no such port and reports 0.
    EXPECT_NE(local, 0);
    EXPECT_NE(local, port);
  } else {
    EXPECT_EQ(local, 0);
  }
  // The port may be left out but the address may not, and a host is refused altogether.
  EXPECT_EQ(NSpGame_GetLocalAddress(a.ref, address, nullptr), 0);
  EXPECT_EQ(NSpGame_GetLocalAddress(host.ref, address, &local), kNSpFeatureNotImplementedErr);
  EXPECT_EQ(NSpGame_GetLocalAddress(a.ref, nullptr, &local), kNSpInvalidParameterErr);
}

TEST_P(NetTest, AHostRemovesAPlayer) {
  FullTable();
  ClearLogs();
  ASSERT_EQ(NSpPlayer_Remove(host.ref, 3), 0);
  // A host cannot remove itself, and a joiner cannot remove anybody.
  EXPECT_EQ(NSpPlayer_Remove(host.ref, 1), kNSpRemovePlayerFailedErr);
  EXPECT_EQ(NSpPlayer_Remove(a.ref, 4), kNSpRemovePlayerFailedErr);
  ASSERT_TRUE(PumpUntil(All(), [&] {
    // The removed player is told that the game is over for it, while the others see an ordinary
    // departure.
    return b.Count(kNSpGameTerminated) == 1 && a.Count(kNSpPlayerLeft) == 1 &&
           host.Count(kNSpPlayerLeft) == 1;
  }));
}

INSTANTIATE_TEST_SUITE_P(Transports, NetTest,
                         ::testing::Values(Transport::kInProcess, Transport::kTcp),
                         [](const auto& info) { return std::string(TransportName(info.param)); });

TEST(NetSprocket, InitializesOnceAndReportsAVersionTheLobbyAccepts) {
  InitOnce();
  // InitOnce has already initialized the library for this process, so a second call must be
  // refused.
  EXPECT_EQ(NSpInitialize(0, 0, 1024, kGameId, 0), kNSpAlreadyInitializedErr);
  NumVersion v = NSpGetVersion();
  // The second byte packs minor and fix number into one hex digit each, so 0x71 stands for 7.1 and
  // the lowest accepted version is 1.7.1.
  EXPECT_TRUE(v.majorRev > 1 || (v.majorRev == 1 && v.minorAndBugRev >= 0x71));
}

TEST(NetSprocket, AddressesAreCheckedWhenMade) {
  struct Case {
    const char* ip;
    const char* port;
    bool ok;
  };
  // An address needs four numbers up to 255 and a port from 1 to 65535 made of digits alone. Names
  // such as "localhost" are not looked up.
  const Case cases[] = {{"127.0.0.1", "31765", true}, {"10.0.0.256", "1", false},
                        {"127.0.0.1", "0", false},    {"127.0.0.1", "65536", false},
                        {"localhost", "80", false},   {"1.2.3.4", "12x", false},
                        {nullptr, "80", false}};
  for (const Case& c : cases) {
    NSpAddressReference a = NSpCreateIPAddressReference(c.ip, c.port);
    EXPECT_EQ(a != nullptr, c.ok) << (c.ip ? c.ip : "null") << ":" << c.port;
    // Also reached with null for the refused cases, which the call must accept.
    NSpReleaseAddressReference(a);
  }
}

TEST(NetSprocket, APortInUseCannotBeHosted) {
  Peer first, second;
  InetPort port = Host(Transport::kTcp, &first);
  ASSERT_NE(port, 0);
  NSpProtocolListReference list = nullptr;
  NSpProtocolList_New(NSpProtocol_CreateIP(port, 0, 0), &list);
  // The first game still listens on this port, so hosting there again must fail with an error of
  // its own.
  EXPECT_EQ(NSpGame_Host(&second.ref, list, 4, Pascal("T"), Pascal(""), Pascal("H"), 0,
                         kNSpClientServer, 0),
            kNSpAddressInUseErr);
  NSpProtocolList_Dispose(list);
  first.Dispose();
}

}  // namespace

namespace {

TEST(NetSprocket, VirtualPlayersSpeakAndHearThroughTheHost) {
  Peer host, a;
  InetPort port = Host(Transport::kInProcess, &host, "", 100);
  ASSERT_EQ(Join(Transport::kInProcess, port, &a, "Ann"), 0);
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerJoined) == 1; }));
  NSpPlayerID v1 = 0, v2 = 0;
  ASSERT_EQ(NSpPlayer_AddVirtual(host.ref, Pascal("Bot1"), 0, &v1), 0);
  ASSERT_EQ(NSpPlayer_AddVirtual(host.ref, Pascal("Bot2"), 1, &v2), 0);
  NSpGroupID room = 0;
  ASSERT_EQ(NSpGroup_New(host.ref, &room), 0);
  ASSERT_EQ(NSpGroup_AddPlayer(host.ref, room, v1), 0);
  ASSERT_EQ(NSpGroup_AddPlayer(host.ref, room, v2), 0);
  // The joiner can address the room only once its replica holds the room's members.
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] {
    // Ann hears of herself and the two virtual players, which makes 3, and of the two additions to
    // the room.
    return a.Count(kNSpPlayerJoined) == 3 && a.Count(kNSpPlayerAddedToGroup) == 2;
  }));
  host.log.clear();
  // To the room: one copy reaches the host for both virtual members.
  ASSERT_EQ(SendSeq(a, room, kChat, 1), 0);
  ASSERT_EQ(SendSeq(a, v2, kChat, 2), 0);
  // One message for the room and one for the second virtual player. A copy per member would have
  // made it 3.
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return host.Count(kChat) == 2; }));
  // The addressee is kept as the sender wrote it, which is how the host can tell a message to the
  // room from one to a single virtual player.
  EXPECT_EQ(host.log[0].to, room);
  EXPECT_EQ(host.log[1].to, v2);
  Body m;
  NSpClearMessageHeader(&m.h);
  m.h.what = kChat;
  m.h.to = 2;
  m.h.messageLen = sizeof m;
  m.seq = 3;
  ASSERT_EQ(NSpMessage_SendAs(host.ref, &m.h, 0, v1), 0);
  // The host may speak for a virtual player but not for Ann, who is a real one.
  EXPECT_EQ(NSpMessage_SendAs(host.ref, &m.h, 0, 2), kNSpNoSuchPlayerErr);
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kChat) == 1; }));
  EXPECT_EQ(a.Find(kChat)->from, v1);
  ASSERT_EQ(NSpPlayer_Remove(host.ref, v1), 0);
  // A virtual player's removal is announced to the joiner just like a real player's departure.
  ASSERT_TRUE(PumpUntil({&host, &a}, [&] { return a.Count(kNSpPlayerLeft) == 1; }));
  host.Dispose();
  a.Dispose();
}

}  // namespace
