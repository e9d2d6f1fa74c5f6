// SPDX-License-Identifier: MIT
// Computer bids for the hands and situations that shape them.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "engine/Bidding.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tests/engine/TableTestSupport.h"

namespace {

using tabletest::C;
using tabletest::Hand;

// No ace, no king, no high Ruvezo, a long heart suit: fit for nil in every style.
const THand kNilHand = Hand({C(0, 0), C(1, 0), C(2, 0), C(0, 1), C(1, 1), C(2, 1), C(3, 1), C(4, 1),
                             C(0, 2), C(1, 2), C(2, 2), C(0, 3), C(1, 3)});

// Four aces, no king, every suit three or four long.
const THand kFourAces = Hand({C(12, 0), C(1, 0), C(2, 0), C(12, 1), C(1, 1), C(2, 1), C(12, 2),
                              C(1, 2), C(2, 2), C(12, 3), C(1, 3), C(2, 3), C(3, 3)});

enum Skill : std::uint8_t { kStupid = 1, kBeginner = 2, kAverageSkill = 3, kExpert = 4 };
enum Style : std::uint8_t { kConservative = 1, kAverage = 2, kAggressive = 3 };

class BiddingTest : public tabletest::DefaultRulesTest {
 protected:
  void SetUp() override {
    DefaultRulesTest::SetUp();
    gDemonstration = 0;
    SeedRandom(31337);
  }
  void TearDown() override {
    gDemonstration = 0;
    DefaultRulesTest::TearDown();
  }

  // Share of nil bids over many seeded trials.
  static double NilShare(const THand& hand, std::uint8_t style, TBid partner, int trials = 4000) {
    int nils = 0;
    for (int i = 0; i < trials; ++i) {
      const TBid bid = ComputerBid(hand, kExpert, style, partner, kBidNone, kBidNone, 0, 0);
      EXPECT_GE(bid, 0);
      EXPECT_LE(bid, 13);
      nils += bid == 0;
    }
    return static_cast<double>(nils) / trials;
  }
};

TEST_F(BiddingTest, CrudeCountOfTheLowSkills) {
  const THand hand = Hand({C(12, 1), C(1, 0), C(2, 0), C(3, 0), C(4, 0), C(1, 1), C(2, 1), C(3, 2),
                           C(4, 2), C(5, 2), C(1, 3), C(2, 3), C(3, 3)});
  EXPECT_EQ(ComputerBid(hand, kStupid, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 3);
  EXPECT_EQ(ComputerBid(hand, kBeginner, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 1);
  // Even a hand fit for nil gets a number from them.
  for (int i = 0; i < 200; ++i)
    EXPECT_GE(ComputerBid(kNilHand, kBeginner, kAggressive, kBidNone, kBidNone, kBidNone, 0, 0), 1);
}

TEST_F(BiddingTest, LongRuvezoAndShortSuits) {
  // Nine low Ruvezo: 3 for the length, 1 for each short side suit.
  const THand hand = Hand({C(0, 0), C(1, 0), C(2, 0), C(3, 0), C(4, 0), C(5, 0), C(6, 0), C(7, 0),
                           C(8, 0), C(0, 1), C(1, 1), C(0, 2), C(0, 3)});
  EXPECT_EQ(ComputerBid(hand, kAverageSkill, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 6);
}

TEST_F(BiddingTest, LowestClubBonusUnderAllPlayLowest) {
  gGameRules.leadStyle = kLeadTwoOfClubsLow;
  // No ace or king, four Ruvezo: a Stupid! bidder shows the club bonus as 2 + bonus.
  auto hand = [](int lowestClubRank) {
    return Hand({C(0, 0), C(1, 0), C(2, 0), C(3, 0), C(0, 1), C(1, 1), C(2, 1),
                 C(lowestClubRank, 2), C(9, 2), C(0, 3), C(1, 3), C(2, 3), C(3, 3)});
  };
  EXPECT_EQ(ComputerBid(hand(5), kStupid, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 3);
  EXPECT_EQ(ComputerBid(hand(4), kStupid, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 2);
  EXPECT_EQ(ComputerBid(hand(4), kStupid, kConservative, kBidNone, kBidNone, kBidNone, 0, 0), 3);
  gGameRules.leadStyle = kLeadHighBidder;
  EXPECT_EQ(ComputerBid(hand(5), kStupid, kAverage, kBidNone, kBidNone, kBidNone, 0, 0), 2);
}

TEST_F(BiddingTest, HoldsTopHonours) {
  auto holds = [](std::initializer_list<TCard> cards, int suit) {
    return HoldsTopHonours(Hand(cards), C(8, suit), C(12, suit));
  };
  EXPECT_TRUE(holds({C(9, 2), C(10, 2), C(11, 2), C(12, 2)}, kClubs));
  EXPECT_TRUE(holds({C(9, 3), C(11, 3), C(12, 3)}, kDiamonds));
  EXPECT_FALSE(holds({C(8, 1), C(11, 1), C(12, 1)}, kHearts));
  EXPECT_FALSE(holds({C(8, 1), C(9, 1), C(10, 1), C(11, 1), C(12, 1)}, kHearts));
}

TEST_F(BiddingTest, NilFrequencyByStyle) {
  EXPECT_NEAR(NilShare(kNilHand, kConservative, kBidNone), 0.25, 0.03);
  EXPECT_NEAR(NilShare(kNilHand, kAverage, kBidNone), 0.50, 0.03);
  EXPECT_NEAR(NilShare(kNilHand, kAggressive, 4), 0.60, 0.03);
  // Beside a partner who bid one or two.
  EXPECT_EQ(NilShare(kNilHand, kConservative, 2), 0.0);
  EXPECT_NEAR(NilShare(kNilHand, kAverage, 1), 0.15, 0.02);
  EXPECT_NEAR(NilShare(kNilHand, kAggressive, 2), 0.20, 0.02);
}

TEST_F(BiddingTest, DoubleNilOnlyByAggressiveWhenAllowed) {
  EXPECT_EQ(NilShare(kNilHand, kAggressive, kBidNil), 0.0);
  gGameRules.allowBothPartnersToBidNil = 1;
  EXPECT_EQ(NilShare(kNilHand, kConservative, kBidNil), 0.0);
  EXPECT_EQ(NilShare(kNilHand, kAverage, kBidBlindNil), 0.0);
  EXPECT_NEAR(NilShare(kNilHand, kAggressive, kBidNil), 0.15, 0.02);
  // The Ten of Ruvezo rules it out.
  THand withTen = kNilHand;
  withTen[FindCard(withTen, C(2, 0))] = C(8, 0);
  SortHand(withTen);
  EXPECT_EQ(NilShare(withTen, kAggressive, kBidNil), 0.0);
}

TEST_F(BiddingTest, NoNilInADemonstration) {
  gDemonstration = 1;
  EXPECT_EQ(NilShare(kNilHand, kAggressive, kBidNone), 0.0);
}

TEST_F(BiddingTest, LeadingSideNearTheTargetBidsOne) {
  // Partner's four would take Us past 500 well ahead of Them.
  EXPECT_EQ(ComputerBid(kFourAces, kExpert, kAverage, 4, 2, 2, 480, 0), 1);
  // With the sandbag rule the scores are not projected.
  gGameRules.sandbags = 1;
  EXPECT_GT(ComputerBid(kFourAces, kExpert, kAverage, 4, 2, 2, 480, 0), 1);
}

TEST_F(BiddingTest, ConservativeCeilingIsDrawnOnlyWhenNotFixedByTheScores) {
  // Under ten for two a Conservative bidder draws his ceiling base. kFourAces has no short suit
  // and no nil chance, so that draw is the only one the bid can make.
  gGameRules.tenForTwo = 1;
  auto drawsMade = [](std::int16_t own) {
    SeedRandom(7);
    const std::int32_t first = RandomValue();
    const std::int32_t second = RandomValue();
    SeedRandom(7);
    ComputerBid(kFourAces, kExpert, kConservative, 4, 2, 2, own, 0);
    const std::int32_t next = RandomValue();
    return next == first ? 0 : next == second ? 1 : -1;
  };
  EXPECT_EQ(drawsMade(0), 1);
  // Partner's four takes Us past the target well ahead: the ceiling is fixed at 1.
  EXPECT_EQ(drawsMade(480), 0);
}

TEST_F(BiddingTest, CatchUpWithinTheStylesTolerance) {
  // Them would reach 510 on their bids, 60 ahead: the forced bid is 6. The hand is worth 4,
  // within an Average bidder's tolerance of 2 but not a Conservative bidder's 1.
  EXPECT_EQ(ComputerBid(kFourAces, kExpert, kAverage, 3, 3, 3, 420, 450), 6);
  EXPECT_EQ(ComputerBid(kFourAces, kExpert, kConservative, 3, 3, 3, 420, 450), 4);
}

TEST_F(BiddingTest, HighPartnerBidUnderTenForTwoStillGivesAValidBid) {
  // Behind near the target, the catch-up would ask for 10 - P, below 1 for a partner's 11 to 13.
  gGameRules.tenForTwo = 1;
  for (TBid partner : {11, 12, 13}) {
    SCOPED_TRACE(partner);
    for (std::uint8_t style : {kConservative, kAverage, kAggressive})
      EXPECT_EQ(ComputerBid(kFourAces, kExpert, style, partner, 3, 3, 300, 480), 1);
  }
}

TEST_F(BiddingTest, EntryPointsReadTheSeatsTables) {
  ResetGameTables();
  gHands[2] = kFourAces;
  gSeatLevels.skill[2] = kExpert;
  gSeatLevels.style[2] = kAverage;
  gBids[1] = 2, gBids[3] = 2, gBids[4] = 4;
  gTeamScores[0] = 0, gTeamScores[1] = 480;  // seat 2 is Them, 480 plus 4 is past 500
  EXPECT_EQ(ComputerBidPlayer2(), 1);
  gTeamScores[0] = 480, gTeamScores[1] = 0;
  EXPECT_GT(ComputerBidPlayer2(), 1);
  gSeatLevels = kDefaultSeatLevels;
  ResetGameTables();
}

}  // namespace
