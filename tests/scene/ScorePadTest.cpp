// SPDX-License-Identifier: MIT
// The Score Pad's figures and label rules, and the figures of its lines on the table.
#include <gtest/gtest.h>

#include "scene/Location.h"
#include "scene/ScorePadFigures.h"

TEST(ScorePadFigureText, BidsAndTricks) {
  struct Case {
    int bid, tricks;
    const char* text;
  } const cases[] = {
      {-2, 3, ""},     {-3, 0, ""},      // not bid: the name alone
      {0, -1, " NIL"}, {-1, -1, " DN"},  // bidding: the leading blank stays
      {0, 0, " NIL"},  {0, 2, "2 /0"},   // a nil bidder with tricks shows them against 0
      {-1, 1, "1 /0"}, {4, 3, "4 /3"},  {4, 0, "4 /0"}, {4, -1, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bid) + "/" + std::to_string(c.tricks));
    EXPECT_EQ(ScorePadFigureText(c.bid, c.tricks), c.text);
  }
}

TEST(ScorePadFigures, PlayerLabels) {
  TScorePadFigures f;
  f.SetPlayerBid(1, 0);
  f.SetPlayerTricks(1, 1);
  f.SetPlayerBid(2, 4);
  f.SetPlayerTricks(2, 2);
  f.SetPlayerBid(3, kBidBlindNilDeclined);
  f.SetPlayerBid(4, -1);
  struct Case {
    TSeat seat;
    int phase;
    const char* text;
    bool red;
  } const cases[] = {
      {1, 30, "1/nil", true},                         // a broken nil
      {2, 30, "2/4", true},                           // contract not yet made
      {2, 20, "4", false},                            // every label is black while bidding
      {1, 20, "nil", false},     {3, 30, "", false},  // declined blind nil counts as not yet bid
      {4, 30, "0/blind", false}, {4, 0, " ", false}, {2, 0, "4", true},
  };
  EXPECT_EQ(f.GetPlayerBid(3), kBidNone);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seat) + " in phase " + std::to_string(c.phase));
    const TScorePadLabel label = f.PlayerLabel(c.seat, c.phase);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.red, c.red);
  }
}

TEST(ScorePadFigures, TeamLabels) {
  TScorePadFigures f;
  f.SetPlayerBid(1, 4);
  f.SetPlayerBid(3, 0);
  f.SetPlayerTricks(1, 4);
  EXPECT_EQ(f.TeamLabel(0, 30).text, "4/4");
  EXPECT_FALSE(f.TeamLabel(0, 30).red);
  f.SetPlayerTricks(3, 1);
  EXPECT_TRUE(f.TeamLabel(0, 30).red);  // the nil partner took a trick
  f.SetPlayerBid(2, 0);
  f.SetPlayerBid(4, -1);
  EXPECT_EQ(f.TeamLabel(1, 30).text, "0/");  // nil and blind nil: no contract
  EXPECT_EQ(f.TeamLabel(1, 20).text, " ");
  f.SetPlayerBid(4, kBidNone);
  EXPECT_EQ(f.TeamLabel(1, 30).text, " ");  // a partner still to bid
}

TEST(ScorePadFigures, ScoresNamesAndRanges) {
  TScorePadFigures f;
  f.SetTeamScore(0, 250);
  f.SetTeamScore(1, -40);
  f.SetTeamScore(2, 99);  // no such team: ignored
  EXPECT_EQ(f.GetTeamScore(0), 250);
  EXPECT_EQ(f.GetTeamScore(1), -40);
  EXPECT_EQ(f.GetTeamScore(2), 0);
  f.SetPlayerTricks(9, 3);
  EXPECT_EQ(f.GetPlayerTricks(9), 0);
  EXPECT_EQ(TScorePadFigures::NameLabel("Bartholomew"), "Barth :");
  EXPECT_EQ(TScorePadFigures::NameLabel("Jen"), "Jen :");
}
