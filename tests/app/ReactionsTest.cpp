// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tests/app/FlowTestSupport.h"

namespace {

class ReactionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsGlobals();
    gGameRules = kDefaultGameRules;
    gGameMode = kGameModeSolo;
    gDemonstration = 0;
    ResetGameTables();
    SeedRandom(77);
  }
  void Hand(std::array<TBid, 4> bids, std::array<int, 4> tricks) {
    for (int s = 1; s <= 4; ++s) {
      gBids[s] = bids[s - 1];
      gTricksTaken[s] = static_cast<std::int16_t>(tricks[s - 1]);
    }
  }
  // The classes a rule gives over many draws of the generator.
  template <typename F>
  std::set<int> Classes(F classify) {
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
      SeedRandom(seed);
      seen.insert(classify());
    }
    return seen;
  }
  TScriptedServices svc;
  TGameFlow flow{svc};
};

}  // namespace

TEST_F(ReactionsTest, HandResultClasses) {
  struct Case {
    const char* what;
    std::uint8_t tenForTwo;
    std::array<TBid, 4> bids;
    std::array<int, 4> tricks;
    int reaction;
  };
  const Case cases[] = {
      {"us nil made", 0, {0, 4, 4, 4}, {0, 4, 5, 4}, 22},
      {"us set", 0, {5, 3, 5, 2}, {2, 5, 2, 4}, 23},
      {"us ten for two", 1, {5, 1, 5, 1}, {6, 1, 5, 1}, 25},
      {"us ten for two, rule off", 0, {5, 1, 5, 1}, {6, 1, 5, 1}, 24},
      {"us big", 0, {5, 2, 4, 2}, {5, 2, 4, 2}, 24},
      {"them nil made", 0, {4, 0, 4, 4}, {5, 0, 4, 4}, 27},
      {"them big", 0, {2, 5, 2, 4}, {2, 5, 2, 4}, 29},
      {"them ten for two", 1, {1, 5, 1, 5}, {1, 6, 1, 5}, 30},
      {"nothing to say", 0, {3, 3, 3, 3}, {3, 3, 3, 4}, kNoReaction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gGameRules.tenForTwo = c.tenForTwo;
    Hand(c.bids, c.tricks);
    EXPECT_EQ(flow.ClassifyHandResult(), c.reaction);
  }
  // Them went set: half the hands say nothing, even though Us bid more than 8.
  Hand({5, 3, 4, 3}, {5, 2, 4, 2});
  EXPECT_EQ(Classes([&] { return flow.ClassifyHandResult(); }), (std::set<int>{28, kNoReaction}));
}

TEST_F(ReactionsTest, SandbagPenaltyAlwaysAnnouncesTooManySandbags) {
  Hand({0, 4, 4, 4}, {0, 4, 5, 4});  // a made nil would otherwise be announced
  EXPECT_TRUE(flow.AnnounceHandResult(true));
  EXPECT_EQ(svc.gameMessages.back(), " We collected too many Sandbags!  Click to Continue...");
  // It favours Them: the opponents look pleased, the partner (the speaker) waits to look sad.
  EXPECT_EQ(svc.expressions[2], 1);
  EXPECT_EQ(svc.expressions[4], 1);
  EXPECT_EQ(svc.expressions[3], 0);
  EXPECT_EQ(flow.ActingSeat, 3);
  EXPECT_EQ(flow.PendingExpression, 2);
  ASSERT_EQ(svc.reactions.size(), 1u);
  EXPECT_TRUE(svc.reactions[0] == "gesture 3 10 0" || svc.reactions[0] == "speak 3 10 0");

  Hand({3, 3, 3, 3}, {3, 3, 3, 4});
  EXPECT_FALSE(flow.AnnounceHandResult(false));
  EXPECT_EQ(flow.PendingExpression, 0);
}

TEST_F(ReactionsTest, CardReactionsToTheAceOfSpades) {
  Hand({3, 0, 4, 3}, {0, 0, 0, 0});
  gTrickLeader = 2;
  // An opponent that bid nil plays the ace: class 5, in a few cases 4.
  TTrick trick = kEmptyTrick;
  trick[2] = kAceOfRuvezo;
  const std::set<int> nilAce = Classes([&] { return flow.ClassifyCardReaction(2, trick); });
  EXPECT_EQ(nilAce, (std::set<int>{4, 5}));
  // The partner bid nil and its ace lies in the trick: any later card draws class 2.
  gBids[2] = 3, gBids[3] = 0;
  trick = kEmptyTrick;
  trick[3] = kAceOfRuvezo;
  trick[4] = 30;
  EXPECT_EQ(flow.ClassifyCardReaction(4, trick), 2);
  flow.ReactToCard(4, trick);
  EXPECT_EQ(svc.reactions.back(), "gesture 3 -20 2");
  EXPECT_EQ(flow.CardReactionSeat, 3);
}

TEST_F(ReactionsTest, TrickReactions) {
  // The partner's nil has just failed: a displeased gesture, unless the partner reacted to the
  // trick's last card already.
  Hand({3, 3, 0, 3}, {0, 0, 0, 0});
  gTrickNumber = 4;
  gTrickLeader = 1;
  gTricks[4] = {kNoCard, 20, 21, 22, 23};
  EXPECT_EQ(flow.ClassifyTrickReaction(3, false), 10);
  EXPECT_EQ(gTricksTaken[3], 0);  // counted only while the rules look
  flow.CardReactionSeat = 3;
  flow.ReactToTrick(3, false);
  EXPECT_TRUE(svc.reactions.empty());
  flow.CardReactionSeat = 0;
  flow.ReactToTrick(3, false);
  ASSERT_EQ(svc.reactions.size(), 1u);
  EXPECT_TRUE(svc.reactions[0] == "gesture 3 10 2" || svc.reactions[0] == "gesture 3 20 2");
  // The user made a big bid exactly with this trick: the partner is pleased.
  Hand({6, 3, 3, 1}, {5, 3, 3, 1});
  EXPECT_EQ(flow.ClassifyTrickReaction(1, false), 7);
  // An opponent's nil failed.
  Hand({3, 0, 3, 3}, {1, 0, 3, 3});
  EXPECT_EQ(flow.ClassifyTrickReaction(2, false), 14);
}

TEST_F(ReactionsTest, ScorePadLinesForAHand) {
  gGameRules.sandbags = 1;
  gTeamScores[0] = 120, gTeamScores[1] = -40;
  flow.AddScorePadLines(70, -50, 0, -100);
  EXPECT_EQ(svc.history, (std::vector<std::string>{"70 -50", "0 -100", "-", "120 -40"}));
  svc.history.clear();
  flow.AddScorePadLines(70, 50, 0, 0);
  EXPECT_EQ(svc.history, (std::vector<std::string>{"70 50", "-", "120 -40"}));
}
