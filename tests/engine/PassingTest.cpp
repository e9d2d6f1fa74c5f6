// SPDX-License-Identifier: MIT
// The cards the nil bidder and his partner give each other.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CardMemory.h"
#include "engine/Passing.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tests/engine/TableTestSupport.h"

namespace {

using tabletest::C;
using tabletest::Hand;

// Checks which cards the computer gives away when one partner has bid nil. Most tests hand
// ChooseCardsToPass a fixed hand for seat 3 and compare the TPass it fills; two others go through
// entry points that read and change the global hands and bids. Cards are written as rank and suit
// numbers, rank 0 being the Two and 12 the Ace.
class PassingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameTables();
    SeedRandom(5);
  }
  static TPass Pass(const THand& hand, std::uint8_t skill, bool partnerOfNil, int count) {
    TPass out;
    // A place that the choice leaves untouched would show this Nine of Hearts where kNoCard is
    // expected.
    out.fill(C(7, kHearts));  // must be cleared
    ChooseCardsToPass(3, hand, skill, partnerOfNil, out, static_cast<std::int16_t>(count));
    return out;
  }
};

TEST_F(PassingTest, PartnerOfNilGivesLowestSideCards) {
  const THand hand = Hand({C(0, 0), C(9, 0), C(0, 1), C(8, 1), C(11, 1), C(1, 2), C(6, 2), C(12, 2),
                           C(2, 3), C(5, 3), C(7, 3), C(10, 3), C(12, 3)});
  const TPass two = Pass(hand, 4, true, 2);
  EXPECT_EQ(two, (TPass{C(0, kHearts), C(1, kClubs), kNoCard, kNoCard}));
  // The lowest side ranks run 0, 1, 2 and 5 across the suits, so four cards take in two diamonds.
  const TPass four = Pass(hand, 4, true, 4);
  EXPECT_TRUE(PassHasCard(four, C(2, kDiamonds)));
  EXPECT_TRUE(PassHasCard(four, C(5, kDiamonds)));
  EXPECT_FALSE(PassHasCard(four, C(0, kRuvezo)));  // Ruvezo are never given
}

// Giving fewer than the nil bidder gives him would leave a hand of twelve cards, and a last
// trick waiting for a card that does not exist.
TEST_F(PassingTest, PartnerOfNilShortOfSideCardsTopsUpWithHisLowestRuvezo) {
  const THand hand = Hand({C(12, 0), C(11, 0), C(10, 0), C(9, 0), C(8, 0), C(7, 0), C(6, 0),
                           C(5, 0), C(4, 0), C(3, 0), C(2, 0), C(9, kHearts), C(4, kClubs)});
  // Side cards go by rank, 4 before 9, although hearts sort before clubs; only the two places left
  // over are filled with Ruvezo.
  EXPECT_EQ(Pass(hand, 4, true, 4), (TPass{C(4, kClubs), C(9, kHearts), C(2, 0), C(3, 0)}));
  EXPECT_EQ(Pass(hand, 4, true, 2), (TPass{C(4, kClubs), C(9, kHearts), kNoCard, kNoCard}));
}

TEST_F(PassingTest, AnExchangeWithAPartnerOfTenRuvezoLeavesThirteenCardsEach) {
  gHands[2] = Hand({C(12, 0), C(11, 0), C(10, 0), C(9, 0), C(8, 0), C(7, 0), C(6, 0), C(5, 0),
                    C(4, 0), C(3, 0), C(12, kHearts), C(11, kClubs), C(10, kDiamonds)});
  gHands[4] = Hand({C(2, 0), C(1, 0), C(0, 0), C(0, 1), C(1, 1), C(2, 1), C(3, 1), C(4, 1), C(0, 2),
                    C(1, 2), C(2, 2), C(0, 3), C(1, 3)});
  gBids[2] = 5;
  gBids[4] = kBidNil;
  gSeatLevels.skill[2] = gSeatLevels.skill[4] = 4;
  TPass fromPartner, fromNil;
  // Both passes are chosen before either is added, so neither seat can hand back a card it has
  // just been given.
  ComputerPassForSeat(2, fromPartner, 4);
  ComputerPassForSeat(4, fromNil, 4);
  // Three side cards for four places: the fourth is rank 3, the lowest of his ten Ruvezo.
  EXPECT_TRUE(PassHasCard(fromPartner, C(3, 0)));
  AddPassedCards(gHands[4], fromPartner);
  AddPassedCards(gHands[2], fromNil);
  EXPECT_EQ(CountCards(gHands[2]), 13);
  EXPECT_EQ(CountCards(gHands[4]), 13);
}

TEST_F(PassingTest, PartnerOfNilKeepsTheFirstOfEqualRanks) {
  const THand hand = Hand({C(3, kHearts), C(3, kClubs), C(3, kDiamonds), C(9, kHearts)});
  // Three cards tie at rank 3, so the one earliest in the hand wins; letting an equal rank replace
  // the choice would give the diamond.
  EXPECT_EQ(Pass(hand, 4, true, 1), (TPass{C(3, kHearts), kNoCard, kNoCard, kNoCard}));
}

TEST_F(PassingTest, NilBidderShedsHighRuvezo) {
  // Eleven cards leave slots 0 and 1 empty, since empty slots sort to the front. The cases below
  // write there and sort again.
  const THand side = Hand({C(0, 1), C(1, 1), C(2, 1), C(0, 2), C(1, 2), C(2, 2), C(3, 2), C(0, 3),
                           C(1, 3), C(2, 3), C(3, 3)});
  THand aceAndFour = side;
  aceAndFour[0] = C(12, kRuvezo), aceAndFour[1] = C(2, kRuvezo);
  SortHand(aceAndFour);
  EXPECT_EQ(Pass(aceAndFour, 4, false, 1)[0], C(12, kRuvezo));

  THand loneNine = side;
  loneNine[0] = C(7, kRuvezo), loneNine[1] = C(4, kHearts);
  SortHand(loneNine);
  EXPECT_EQ(Pass(loneNine, 3, false, 1)[0], C(7, kRuvezo));

  THand nineAndFive = side;
  nineAndFive[0] = C(7, kRuvezo), nineAndFive[1] = C(3, kRuvezo);
  SortHand(nineAndFive);
  // With a Five beside the Nine, both Ruvezo stay and side cards fill the two places, unlike the
  // lone Nine above.
  const TPass pass = Pass(nineAndFive, 3, false, 2);
  EXPECT_EQ(CountPass(pass), 2);
  EXPECT_FALSE(IsSpade(pass[0]));
  EXPECT_FALSE(IsSpade(pass[1]));
}

TEST_F(PassingTest, ExpertShedsAHighHonourOfTheShortestSuit) {
  const THand hand = Hand({C(0, 0), C(3, 0), C(5, 0), C(11, kHearts), C(0, 2), C(1, 2), C(2, 2),
                           C(4, 2), C(12, 2), C(0, 3), C(1, 3), C(2, 3), C(10, 3)});
  // One heart stands against five clubs and four diamonds, so the King goes although the Ace of
  // Clubs ranks higher.
  EXPECT_EQ(Pass(hand, 4, false, 1)[0], C(11, kHearts));
  // Below Expert the highest non-Ruvezo goes.
  EXPECT_EQ(Pass(hand, 3, false, 1)[0], C(12, kClubs));
}

TEST_F(PassingTest, EntryPointTakesTheCardsOutAndRecordsThem) {
  SeedRandom(77);
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
  gBids[1] = kBidNil;
  gBids[3] = 4;
  // The pass is taken out of gHands[3] itself, so the comparison below needs this copy of the full
  // hand.
  const THand before = gHands[3];
  TPass out;
  ComputerPassPlayer3(out, 2);
  EXPECT_EQ(CountPass(out), 2);
  EXPECT_EQ(CountCards(gHands[3]), 11);
  EXPECT_EQ(std::count(gHands[3].begin(), gHands[3].end(), kNoCard), 2);
  EXPECT_EQ(gPassedCards[3], out);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(HasCard(before, out[i]));
    EXPECT_FALSE(HasCard(gHands[3], out[i]));
  }
}

}  // namespace
