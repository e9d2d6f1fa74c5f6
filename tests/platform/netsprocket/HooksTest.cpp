// SPDX-License-Identifier: MIT
// The networking library's environment hooks: a failing send, a connection dropped after N
// frames and the frame trace. Their own executable, since the hooks are read once per process.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace nsptest;

namespace {

OSStatus Chat(Peer& from, std::uint32_t seq) {
  struct {
    NSpMessageHeader h;
    std::uint32_t seq;
  } m;
  NSpClearMessageHeader(&m.h);
  m.h.what = 300;
  m.h.to = kNSpAllPlayers;
  m.h.messageLen = sizeof m;
  m.seq = seq;
  return NSpMessage_Send(from.ref, &m.h, kNSpSendFlag_Registered);
}

TEST(NetHooks, FailedSendDroppedConnectionAndTrace) {
  const std::string trace = ::testing::TempDir() + "nsp-trace.txt";
  std::remove(trace.c_str());
  setenv("RUVEZO_NET_FAIL_SEND", "3", 1);
  setenv("RUVEZO_NET_DROP_AFTER", "6", 1);
  setenv("RUVEZO_NET_TRACE", trace.c_str(), 1);
  setenv("RUVEZO_NET_DEAD_MS", "60000", 1);  // no ping may count among the frames
  InitOnce();

  Peer host, joiner;
  InetPort port = Host(Transport::kInProcess, &host, "hunter2");
  ASSERT_EQ(Join(Transport::kInProcess, port, &joiner, "Ann", "hunter2"), 0);
  ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joiner.Count(kNSpPlayerJoined) == 1; }));

  // The host's side of the connection has received the join frame; five more frames drop it.
  EXPECT_EQ(Chat(joiner, 1), 0);
  EXPECT_EQ(Chat(joiner, 2), 0);
  EXPECT_EQ(Chat(joiner, 3), kNSpSendFailedErr);
  for (std::uint32_t seq : {4u, 5u, 6u}) EXPECT_EQ(Chat(joiner, seq), 0);
  ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] {
    return host.Count(kNSpPlayerLeft) == 1 && joiner.Count(kNSpGameTerminated) == 1;
  }));
  std::vector<std::uint32_t> got;
  for (const Msg& m : host.log)
    if (m.what == 300) got.push_back(m.Body32(28));
  EXPECT_EQ(got, (std::vector<std::uint32_t>{1, 2, 4, 5, 6}));

  host.Dispose();
  joiner.Dispose();
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(" in host#"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("user len="), std::string::npos);
  EXPECT_NE(text.str().find("what=300"), std::string::npos);
  EXPECT_EQ(text.str().find("hunter2"), std::string::npos);
}

}  // namespace
