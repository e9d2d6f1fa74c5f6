// SPDX-License-Identifier: MIT
// The network game in the program as it starts: networking started with it, a table hosted
// through the test hook, a joiner taken in, the gathering click that says ready, and the Network
// menu's commands (add and remove a player, restart, leave) reaching the other machine.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/Opponents.h"
#include "app/TableSurface.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "tests/app/NetworkProgramTestSupport.h"

using namespace netprogram;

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

// Taking both humans out of every seat removes each of them by his id: removing the first closes
// up the table, and the second is still the one meant.
TEST_F(NetworkProgramTest, TheHostReseatsTheTableInThePuppetsDialog) {
  HostAndJoin();
  Seat(other, "Kim");
  frmmain->AddPlayer1->actions().value(0)->trigger();
  ASSERT_EQ(gNetPlayerCount, 4);
  frmOpponents->Levels = &gSavedSeatLevels;
  // Shown as the user would see it: the box hook would cancel any modal dialog at once.
  ::unsetenv("RUVEZO_TEST_BOXES");
  frmOpponents->show();
  ASSERT_TRUE(WaitFor([] { return frmOpponents->isVisible(); }));
  ::setenv("RUVEZO_TEST_BOXES", boxes_.c_str(), 1);
  QComboBox* left = frmOpponents->Name[0];
  ASSERT_GE(left->count(), 6);
  EXPECT_EQ(left->itemText(0), "None");
  EXPECT_EQ(left->itemText(2), "Jo");
  EXPECT_EQ(left->itemText(3), "Kim");
  EXPECT_EQ(left->currentText(), "Jo");
  EXPECT_EQ(frmOpponents->Name[1]->currentText(), "Kim");
  EXPECT_EQ(frmOpponents->HumanEntryCount, 5);

  // Nobody at the left with a player across is refused, and the table stays as it was.
  left->setCurrentIndex(0);
  frmOpponents->NameChange(0);
  frmOpponents->OkButtonClick();
  EXPECT_NE(Boxes().find("\"Empty\" player positions can only exist beginning with the "
                         "right-hand player."),
            std::string::npos);
  EXPECT_TRUE(frmOpponents->isVisible());
  EXPECT_EQ(gNetPlayerCount, 4);

  left->setCurrentIndex(frmOpponents->HumanEntryCount);  // the first player plug-in
  frmOpponents->NameChange(0);
  for (int side : {1, 2}) {
    frmOpponents->Name[side]->setCurrentIndex(0);
    frmOpponents->NameChange(side);
  }
  const NSpPlayerID jo = joiner.Id(), kim = other.Id();
  frmOpponents->OkButtonClick();
  EXPECT_NE(Boxes().find("Jo is not assigned to any position."), std::string::npos);
  EXPECT_NE(Boxes().find("Kim is not assigned to any position."), std::string::npos);
  // Both hear of both removals, and nobody else is removed.
  auto removed = [](const nsptest::Peer& p) {
    std::vector<std::int32_t> ids;
    for (const auto& m : p.log)
      if (m.what == kPlayerRemoveMessage)
        ids.push_back(std::int32_t(__builtin_bswap32(m.Body32(28))));
    return ids;
  };
  const std::vector<std::int32_t> both = {jo, kim};
  ASSERT_TRUE(Until([&] { return removed(other) == both && removed(joiner) == both; }));
  EXPECT_EQ(FindNetPlayer(jo), -1);
  EXPECT_EQ(FindNetPlayer(kim), -1);
  ASSERT_EQ(gNetPlayerCount, 2);
  EXPECT_EQ(NetPlayerID(1), -2);
  EXPECT_NE(NetPlayerSkill(1), 0);
}
