// SPDX-License-Identifier: MIT
// The network game in the program as it starts: networking started with it, a table hosted
// through the test hook, a joiner taken in, the gathering click that says ready, and the Network
// menu's commands (add and remove a player, restart, leave) reaching the other machine.
#include <gtest/gtest.h>

#include <QMenu>
#include <fstream>
#include <sstream>


#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/TableSurface.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"
#include "tests/app/NetworkTestSupport.h"
#include "tests/app/ProgramTestSupport.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

namespace {

class NetworkProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    boxes_ = folder_ / "boxes";
    ::setenv("RUVEZO_TEST_BOXES", boxes_.c_str(), 1);
  }
  void TearDown() override {
    joiner.Dispose();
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
  void HostAndJoin() {
    const int port = FreeLoopbackPort();
    ::setenv("RUVEZO_TEST_NET", ("host:" + std::to_string(port)).c_str(), 1);
    Start();
    ASSERT_TRUE(IsNetworkHost());
    EXPECT_EQ(gGamePhase, 5);
    const auto data = BuildJoinRequestData(GetProgramVersion(), 1);
    ASSERT_EQ(nsptest::Join(nsptest::Transport::kTcp, InetPort(port), &joiner, "Jo", "",
                            data.data(), 16),
              0);
    ASSERT_TRUE(Until([&] { return joiner.Id() != 0 && FindNetPlayer(joiner.Id()) >= 0; }));
    TPlayerProfile p;
    p.id = joiner.Id();
    std::strcpy(p.initials, "JO");
    std::strcpy(p.puppet, "Zira");
    p.newJoin = 1;
    TPeerMessage profile = BuildPlayerProfileMessage(1, p);
    ASSERT_EQ(NSpMessage_Send(joiner.ref, PeerHeader(profile), kNSpSendFlag_Registered), 0);
    ASSERT_TRUE(Until([&] { return joiner.Count(kRulesMessage) == 1; }));
  }

  // The program runs as it would; the joiner's messages are collected meanwhile.
  bool Until(const std::function<bool()>& done) {
    return WaitFor([&] {
      joiner.Poll();
      return done();
    });
  }

  nsptest::Peer joiner;
  std::filesystem::path boxes_;
};

}  // namespace

TEST_F(ProgramTest, NetworkingStartsWithTheProgram) {
  Start();
  EXPECT_TRUE(NetGameServicesInstalled());
  EXPECT_TRUE(gNetworkAvailable);
  EXPECT_TRUE(frmmain->Network1->isEnabled());
  EXPECT_EQ(frmmain->Embark1->text(), "&Connect...");
  EXPECT_FALSE(frmmain->LeaveGame1->isEnabled());
  EXPECT_FALSE(frmmain->AddPlayer1->actions().isEmpty());  // the player plug-ins
}

TEST_F(NetworkProgramTest, TheGatheringClickSaysReady) {
  HostAndJoin();
  QTest::mouseClick(frmmain->Table(), Qt::LeftButton, {}, QPoint(309, 300));
  ASSERT_TRUE(Until([&] { return joiner.Count(kPlayerReadyMessage) == 1; }));
  EXPECT_EQ(NetPlayerReady(0), 1);
}

TEST_F(NetworkProgramTest, TheNetworkMenuReachesTheOtherMachine) {
  HostAndJoin();
  TfrmGameHelpers::UpdateMenus();
  ASSERT_TRUE(frmmain->AddPlayer1->isEnabled());
  frmmain->AddPlayer1->actions().value(0)->trigger();
  ASSERT_TRUE(Until([&] { return joiner.Count(kPlayerAddComputerMessage) == 1; }));
  EXPECT_EQ(gNetPlayerCount, 3);

  // Restart is offered once a game is under way, asked about, and comes back to the host too.
  TfrmGameHelpers::UpdateMenus();
  EXPECT_FALSE(frmmain->RestartGame1->isEnabled());
  gGamePhase = 30;
  TfrmGameHelpers::UpdateMenus();
  ASSERT_TRUE(frmmain->RestartGame1->isEnabled());
  frmmain->RestartGame1->trigger();
  ASSERT_TRUE(Until([&] { return joiner.Count(kGameRestartMessage) == 1 && gGamePhase == 5; }));
  EXPECT_NE(Boxes().find("Caution: A network game is in progress, do you want to restart it?"),
            std::string::npos);

  // The Remove Player items name the players at seats 2 and up; the computer player sits at 3.
  TfrmGameHelpers::UpdateMenus();
  emit frmmain->RemovePlayer1->aboutToShow();
  ASSERT_EQ(frmmain->RemovePlayer1->actions().size(), 2);
  frmmain->RemovePlayer1->actions().value(1)->trigger();
  ASSERT_TRUE(Until([&] { return joiner.Count(kPlayerRemoveMessage) == 1; }));
  EXPECT_EQ(gNetPlayerCount, 2);

  frmmain->LeaveGame1->trigger();
  EXPECT_EQ(gNetGame, nullptr);
  EXPECT_EQ(gGameMode, kGameModeSolo);
  ASSERT_TRUE(Until([&] { return joiner.Count(kNSpGameTerminated) == 1; }));
}
