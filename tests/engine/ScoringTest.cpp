// SPDX-License-Identifier: MIT
// Hand points, bags and the nil and contract questions.
#include <gtest/gtest.h>

#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "tests/engine/TableTestSupport.h"

namespace {

// Checks team points, bags and the questions asked about nils and ten-for-two contracts. Each
// HandCase row gives two bids, two trick counts and the rule switches with the result they must
// produce. Set writes bids and tricks to seats 1 and 3 of the global tables, and the team
// functions then read them by seat number.
struct HandCase {
  const char* name;
  TBid bidA, bidB;
  std::int16_t tricksA, tricksB;
  bool tenForTwo, penalizeDoubleNil;
  std::int16_t points, bags;
};
// A nil bidder's tricks also count for his partner's contract. Bids 0 and 4 with 2 and 3 tricks
// give -100 for the nil and 41 for five tricks on a bid of four: -59 points and one bag.
const HandCase kHandCases[] = {
    {"made with overtricks", 4, 3, 5, 4, false, true, 72, 2},
    {"set", 4, 3, 3, 3, false, true, -70, 0},
    {"ten for two made", 6, 5, 6, 6, true, true, 201, 1},
    {"ten for two set", 6, 5, 5, 5, true, true, -200, 0},
    {"eleven without ten for two", 6, 5, 6, 6, false, true, 111, 1},
    {"failed nil beside a made contract", 0, 4, 2, 3, false, true, -59, 1},
    {"blind nil beside a made contract", -1, 5, 0, 5, false, true, 250, 0},
    {"nil set and partner set", 0, 6, 1, 4, false, true, -160, 0},
    {"double nil made", 0, -1, 0, 0, false, true, 200, 0},
    {"double nil failed, penalised", 0, 0, 0, 3, false, true, -200, 3},
    {"double nil failed, not penalised", -1, 0, 1, 0, false, false, 0, 1},
};

class ScoringTest : public tabletest::DefaultRulesTest {
 protected:
  void SetUp() override {
    DefaultRulesTest::SetUp();
    ResetHandTables();
  }
  static void Set(TBid bidA, TBid bidB, std::int16_t tricksA, std::int16_t tricksB) {
    gBids[1] = bidA, gBids[3] = bidB;
    gTricksTaken[1] = tricksA, gTricksTaken[3] = tricksB;
  }
};

TEST_F(ScoringTest, HandPointsAndBags) {
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.name);
    gGameRules.tenForTwo = c.tenForTwo;
    gGameRules.penalizeDoubleNilFailures = c.penalizeDoubleNil;
    Set(c.bidA, c.bidB, c.tricksA, c.tricksB);
    EXPECT_EQ(TeamHandScore(1, 3), c.points);
    EXPECT_EQ(TeamBags(1, 3), c.bags);
    // The last row scores exactly 0, which must not count as negative.
    EXPECT_EQ(TeamHandScoreNegative(1, 3), c.points < 0);
    // The partners' order does not matter.
    EXPECT_EQ(TeamHandScore(3, 1), c.points);
    EXPECT_EQ(TeamBags(3, 1), c.bags);
  }
}

TEST_F(ScoringTest, BidScoreAndOvertricks) {
  EXPECT_EQ(BidScore(-1, 0), 200);
  EXPECT_EQ(BidScore(-1, 1), -200);
  EXPECT_EQ(BidScore(0, 0), 100);
  EXPECT_EQ(BidScore(0, 4), -100);
  EXPECT_EQ(BidScore(3, 5), 32);
  EXPECT_EQ(BidScore(10, 11), 101);
  // BidScore reads this switch from gGameRules, so a bid of ten is worth 100 before this line and
  // 200 after it.
  gGameRules.tenForTwo = 1;
  EXPECT_EQ(BidScore(10, 10), 200);
  EXPECT_EQ(BidScore(9, 10), 91);  // below ten the rule does not apply
  EXPECT_EQ(Overtricks(0, 3), 3);
  // A blind nil counts as a bid of zero here, not of -1, so two tricks are two overtricks and not
  // three.
  EXPECT_EQ(Overtricks(-1, 2), 2);
  EXPECT_EQ(Overtricks(4, 6), 2);
  EXPECT_EQ(Overtricks(4, 3), 0);
}

TEST_F(ScoringTest, TeamMadeNil) {
  Set(0, 4, 0, 4);
  EXPECT_TRUE(TeamMadeNil(1, 3));
  Set(0, 4, 0, 3);  // the partner missed his own bid
  EXPECT_FALSE(TeamMadeNil(1, 3));
  // Either partner may hold the nil, and the other may take more than he bid: 5 tricks on a bid of
  // 4.
  Set(4, -1, 5, 0);
  EXPECT_TRUE(TeamMadeNil(1, 3));
  Set(0, 0, 0, 0);
  EXPECT_TRUE(TeamMadeNil(1, 3));
  Set(3, 4, 0, 4);  // numbers only, even with a seat on no trick
  EXPECT_FALSE(TeamMadeNil(1, 3));
}

TEST_F(ScoringTest, TenForTwoQuestions) {
  Set(6, 4, 5, 4);
  EXPECT_TRUE(TenForTwoShort(1, 3));
  EXPECT_FALSE(TenForTwoMade(1, 3));
  Set(6, 5, 5, 4);  // a contract above ten does not count as short
  EXPECT_FALSE(TenForTwoShort(1, 3));
  Set(6, 4, 6, 4);
  EXPECT_TRUE(TenForTwoMade(1, 3));
  EXPECT_FALSE(TenForTwoShort(1, 3));
  Set(0, 10, 0, 9);
  EXPECT_TRUE(TenForTwoShort(1, 3));
  // The nil bidder's single trick completes his partner's ten, 1 + 9.
  Set(0, 10, 1, 9);
  EXPECT_TRUE(TenForTwoMade(1, 3));
  // Ten tricks are not enough by themselves: the contract must be ten as well, and here it is
  // nine.
  Set(0, 9, 1, 9);
  EXPECT_FALSE(TenForTwoMade(1, 3));
  Set(0, -1, 5, 5);
  EXPECT_FALSE(TenForTwoMade(1, 3));
}

TEST_F(ScoringTest, NilAlive) {
  gBids[1] = 0, gBids[2] = -1, gBids[3] = 4, gBids[4] = 3;
  gTricksTaken[2] = 0;
  gTricksTaken[1] = 1;
  EXPECT_FALSE(NilAlive(1));
  EXPECT_TRUE(NilAlive(2));
  EXPECT_FALSE(NilAlive(3));
  // Seats 1 and 3 both face seat 2, whose blind nil has no trick yet. Seat 2 faces a nil already
  // broken by one trick and a number bid.
  EXPECT_TRUE(OpponentNilAlive(1));
  EXPECT_TRUE(OpponentNilAlive(3));
  EXPECT_FALSE(OpponentNilAlive(2));
  EXPECT_FALSE(OpponentNilAlive(0));
  EXPECT_FALSE(NilAlive(7));
}

}  // namespace
