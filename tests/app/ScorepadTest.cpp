// SPDX-License-Identifier: MIT
#include "app/Scorepad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/GameFlow.h"
#include "app/Settings.h"
#include "app/Statistics.h"
#include "engine/Tables.h"
#include "scene/ScorePadFigures.h"

namespace {

// Checks the score pad by feeding bids, tricks and scores to a TfrmStatistics, calling
// UpdateScorePad and reading the label texts and colours. The labels also depend on the global
// game phase and rules, so tests set these before updating. SetUp clears the shared figures but
// not the phase. Pads are locals of the tests and so are destroyed before the fixture's
// QApplication, as Qt widgets require.
class ScorepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gGameRules = kDefaultGameRules;
    gGameMode = kGameModeSolo;
    gScorePadFigures = TScorePadFigures{};
  }
  // These members must stay above the application: members are initialised in declaration order,
  // and QApplication keeps using argc and argv while it lives.
  int argc = 1;
  char name[10] = "app_tests";
  char* argv[1] = {name};
  QApplication application{argc, argv};
};

std::string Text(const QLabel* label) { return label->text().toStdString(); }
bool Red(const QLabel* label) { return label->styleSheet().contains("#c00000"); }

}  // namespace

TEST_F(ScorepadTest, LabelsDuringBiddingAndPlay) {
  TfrmStatistics pad;
  pad.SetTeamScore(0, -30);
  pad.SetTeamScore(1, 120);
  pad.SetPlayerBid(1, 0);
  pad.SetPlayerTricks(1, 1);
  pad.SetPlayerBid(3, 4);
  pad.SetPlayerBid(2, kBidBlindNilDeclined);
  gGamePhase = kPhaseBidding;
  pad.UpdateScorePad();
  EXPECT_EQ(Text(pad.ScoreUs), "-30");
  EXPECT_TRUE(Red(pad.ScoreUs));
  EXPECT_FALSE(Red(pad.ScoreThem));
  EXPECT_EQ(Text(pad.TrickYou), "nil");
  EXPECT_FALSE(Red(pad.TrickYou));    // every player label is black while bidding
  EXPECT_EQ(Text(pad.TrickHal), "");  // a declined blind nil is not yet a bid

  gGamePhase = kPhasePlay;
  pad.UpdateScorePad();
  EXPECT_EQ(Text(pad.TrickYou), "1/nil");
  EXPECT_TRUE(Red(pad.TrickYou));
  // Seats 1 and 3 form one team: one trick plus none, against a nil worth 0 plus a bid of 4, gives
  // 1/4.
  EXPECT_EQ(Text(pad.TrickTeamUs), "1/4");
  EXPECT_EQ(Text(pad.You), "You :");
}

TEST_F(ScorepadTest, TeamContractCountsOnlyPositiveBids) {
  TfrmStatistics pad;
  gGamePhase = kPhasePlay;
  // Blind nil and 4, the nil intact, four tricks taken: the contract of 4 is made.
  pad.SetPlayerBid(1, kBidBlindNil);
  pad.SetPlayerBid(3, 4);
  pad.SetPlayerTricks(3, 4);
  pad.UpdateScorePad();
  EXPECT_EQ(Text(pad.TrickTeamUs), "4/4");
  EXPECT_FALSE(Red(pad.TrickTeamUs));
  pad.SetPlayerTricks(3, 3);
  pad.UpdateScorePad();
  EXPECT_TRUE(Red(pad.TrickTeamUs));
  // Nil and blind nil: an empty contract.
  pad.SetPlayerBid(2, 0);
  pad.SetPlayerBid(4, kBidBlindNil);
  pad.UpdateScorePad();
  // With no positive bid the part after the slash stays blank instead of showing 0, and an empty
  // contract is not red.
  EXPECT_EQ(Text(pad.TrickTeamThem), "0/");
  EXPECT_FALSE(Red(pad.TrickTeamThem));
}

TEST_F(ScorepadTest, HistoryFormatsAndKeepsAtMostAThousandLines) {
  TfrmStatistics pad;
  EXPECT_TRUE(pad.ScoreHistoryEmpty());
  pad.AddScoreHistoryLine(-50, 0);
  pad.AddScoreHistoryRule();
  pad.AddScoreHistoryDoubleRule();
  EXPECT_EQ(pad.ScoreHistoryLine(0), "    -50           0");
  EXPECT_EQ(pad.ScoreHistoryLine(1), "------------------------");
  EXPECT_EQ(pad.ScoreHistoryLine(2), "========================");
  // The double rule adds two lines, itself and a blank one, so index 3 exists after three calls.
  EXPECT_EQ(pad.ScoreHistoryLine(3), " ");
  pad.ClearScoreHistory();
  for (int i = 0; i < 1001; ++i) pad.AddScoreHistoryLine(i, 0);
  EXPECT_EQ(pad.ScoreHistoryCount(), 1001);
  pad.AddScoreHistoryLine(1001, 0);  // the 1002nd line drops the oldest 20 first
  // 1001 lines minus 20 plus the new one leaves 982, and the oldest survivor is the line for i =
  // 20.
  EXPECT_EQ(pad.ScoreHistoryCount(), 982);
  EXPECT_EQ(pad.ScoreHistoryLine(0), "     20           0");
}

TEST_F(ScorepadTest, SandbagLabelsFollowTheRule) {
  TfrmStatistics pad;
  gGameRules.sandbags = 0;
  pad.UpdateScorePad();
  EXPECT_FALSE(pad.SandbagsUs->isEnabled());
  gGameRules.sandbags = 1;
  pad.UpdateScorePad();
  EXPECT_TRUE(pad.SandbagsThem->isEnabled());
}

TEST_F(ScorepadTest, OnlyResetResetsTheStatistics) {
  struct Case {
    const char* what;
    int answer;  // 1 Ok, 2 Reset, 0 closed
    bool reset;
  };
  for (const Case& c : {Case{"ok", 1, false}, Case{"reset", 2, true}, Case{"closed", 0, false}}) {
    SCOPED_TRACE(c.what);
    gSoloPlayed = 3, gSoloWon = 2, gSoloLost = 1, gStreakLength = 1, gStreakIsWin = 0;
    // Queued before ShowSoloStats, which blocks until the dialog is answered. The timer fires
    // inside that wait and reads frmResultsDialog only then, when the dialog is open.
    QTimer::singleShot(0, [&] {
      TfrmResultsDialog* d = frmResultsDialog;
      EXPECT_NE(d->Label1->text().indexOf("Won: 2 (66.7%)"), -1);
      if (c.answer == 1) d->Button1->click();
      if (c.answer == 2) d->Button2->click();
      if (c.answer == 0) d->reject();
    });
    ShowSoloStats(nullptr);
    EXPECT_EQ(gSoloPlayed == 0, c.reset);
    EXPECT_EQ(gSoloWon == 0, c.reset);
  }
  // Deleted while the QApplication still exists, and cleared so that later code does not use a
  // dangling pointer.
  delete frmResultsDialog;
  frmResultsDialog = nullptr;
}
