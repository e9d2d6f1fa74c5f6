// SPDX-License-Identifier: MIT
// The program as it starts, hosting a network table through the test hook, with bare library
// games over loopback as the joiners whose messages the test reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/GamehelpersServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"
#include "tests/app/NetworkTestSupport.h"
#include "tests/app/ProgramTestSupport.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

namespace netprogram {

class NetworkProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    boxes_ = folder_ / "boxes";
    ::setenv("RUVEZO_TEST_BOXES", boxes_.c_str(), 1);
  }
  void TearDown() override {
    joiner.Dispose();
    other.Dispose();
    ::unsetenv("RUVEZO_TEST_BOXES");
    ::unsetenv("RUVEZO_TEST_NET");
    ProgramTest::TearDown();
  }

  std::string Boxes() const {
    std::ifstream in(boxes_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The main window hosts on a port of its own; a bare library game joins it over loopback and
  // has its profile answered.
  void HostAndJoin(const char* puppet = "Zira", std::int32_t puppetId = 0) {
    port_ = FreeLoopbackPort();
    ::setenv("RUVEZO_TEST_NET", ("host:" + std::to_string(port_)).c_str(), 1);
    Start();
    ASSERT_TRUE(IsNetworkHost());
    EXPECT_EQ(gGamePhase, 5);
    Seat(joiner, "Jo", puppet, puppetId);
  }

  // The joiner's profile names its puppet and the puppet's image-set id for every side.
  void Seat(nsptest::Peer& peer, const char* name, const char* puppet = "Zira",
            std::int32_t puppetId = 0) {
    const auto data = BuildJoinRequestData(GetProgramVersion(), 1);
    ASSERT_EQ(nsptest::Join(nsptest::Transport::kTcp, InetPort(port_), &peer, name, "",
                            data.data(), 16),
              0);
    ASSERT_TRUE(Until([&] { return peer.Id() != 0 && FindNetPlayer(peer.Id()) >= 0; }));
    TPlayerProfile p;
    p.id = peer.Id();
    std::strcpy(p.initials, "JO");
    std::strcpy(p.puppet, puppet);
    for (std::int32_t& id : p.puppetIds) id = puppetId;
    p.newJoin = 1;
    TPeerMessage profile = BuildPlayerProfileMessage(1, p);
    ASSERT_EQ(NSpMessage_Send(peer.ref, PeerHeader(profile), kNSpSendFlag_Registered), 0);
    ASSERT_TRUE(Until([&] { return peer.Count(kRulesMessage) == 1; }));
  }

  // The program runs as it would; the joiners' messages are collected meanwhile.
  bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
      joiner.Poll();
      other.Poll();
      return done();
    });
  }

  nsptest::Peer joiner, other;
  int port_ = 0;
  std::filesystem::path boxes_;
};

}  // namespace netprogram
