// SPDX-License-Identifier: MIT
// A network game in the program as it starts: the host with three computer players it adds plays
// a hand to the game's end, its user's seat played by the autoplay: dealt, decided, bid, played
// and scored through the network forms of the flow, with the texts every table shows.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <fstream>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "netgame/NetPlayers.h"
#include "netgame/Roles.h"
#include "scene/Location.h"
#include "tests/app/NetworkTestSupport.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

class NetworkHandProgramTest : public AutoplayProgramTest {
 protected:
  void SetUp() override {
    AutoplayProgramTest::SetUp();
    Hook("RUVEZO_TEST_TABLE", (folder_ / "table").string());
    Hook("RUVEZO_TEST_NET", "host:" + std::to_string(FreeLoopbackPort()));
  }
};

}  // namespace

TEST_F(NetworkHandProgramTest, TheHostAndThreeComputerPlayersPlayAHandToTheGamesEnd) {
  Start();
  ASSERT_TRUE(IsNetworkHost());
  gGameRules.gameTo = 250;
  gGameRules.allowBlindNilBids = 1;
  gGameRules.passCountNil = 2;
  gGameSpeed = 0;
  gFlashScore = 0;
  gTalkingPuppets = 0;
  TfrmGameHelpers::UpdateMenus();
  for (int i = 0; i < 3; ++i) frmmain->AddPlayer1->actions().value(i)->trigger();
  ASSERT_EQ(gNetPlayerCount, 4);
  // Once the tricks are being played, team Us is put far past the target, so this first hand
  // ends the game whatever it scores.
  ASSERT_TRUE(WaitFor([] { return gGamePhase == kPhasePlay; }, std::chrono::minutes(1)));
  gTeamScores[0] = 1000;
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto lines = Lines("report");
        return !lines.empty() && lines.back().find("game_over") != std::string::npos;
      },
      std::chrono::minutes(3)));
  const auto lines = Lines("report");
  ASSERT_EQ(lines.size(), 2u);
  // Seats in the host's order: the host 1, then the computer players -2, -3, -4.
  QRegularExpression hand(
      "^\\{\"hand\":1,\"ids\":\\[1,-2,-3,-4\\],.*\"bids\":\\{\"1\":(-?\\d+),\"-2\":(-?\\d+),"
      "\"-3\":(-?\\d+),\"-4\":(-?\\d+)\\},\"tricks\":\\{\"1\":(\\d+),\"-2\":(\\d+),\"-3\":(\\d+),"
      "\"-4\":(\\d+)\\},\"teams\":\\[\\[-4,-2\\],\\[-3,1\\]\\]");
  const auto m = hand.match(QString::fromStdString(lines[0]));
  ASSERT_TRUE(m.hasMatch()) << lines[0];
  int tricks = 0;
  for (int k = 5; k <= 8; ++k) tricks += m.captured(k).toInt();
  EXPECT_EQ(tricks, 13);
  // Blind nil was asked and declined everywhere: every seat bid in tricks or nil.
  for (int k = 1; k <= 4; ++k) EXPECT_GE(m.captured(k).toInt(), 0);
  ASSERT_TRUE(WaitFor([] { return gGamePhase == kPhaseNetGameOver; }));
  EXPECT_STREQ(frmLocation->StatusBoxText,
               "Select Restart Game from the Network menu to begin a new game.");
  // The turn texts every machine shows, from the computer players' decisions on.
  auto showedLike = [&](const char* pattern) {
    const QRegularExpression re(pattern);
    for (const std::string& line : Lines("table"))
      if (re.match(QString::fromStdString(line)).hasMatch()) return true;
    return false;
  };
  EXPECT_TRUE(showedLike("^status: .+ did not bid Blind Nil\\. .+ is deciding about Blind Nil\\.$"));
  EXPECT_TRUE(showedLike("^status: .+ bid (Nil|\\d+)\\. .+ is bidding\\.$"));
  EXPECT_TRUE(showedLike("^status: .+ won the trick\\.$"));
  EXPECT_TRUE(showedLike("^status: (You|.+) won the previous trick\\. (Your lead|Waiting for the lead)"));
}
