// SPDX-License-Identifier: MIT
// Legality under each lead style, trick winners, hand and pass operations, shuffle and deal.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tests/engine/TableTestSupport.h"

namespace {

using tabletest::C;
using tabletest::Hand;

class RulesTest : public tabletest::DefaultRulesTest {
 protected:
  void SetUp() override {
    DefaultRulesTest::SetUp();
    ResetHandTables();
    gTrickLeader = gCurrentPlayer = 1;
  }

  // The current player follows to a trick led by seat 1 with the given card.
  static void FollowTo(TCard led, int trick = 0) {
    gTrickNumber = static_cast<std::int16_t>(trick);
    gTrickLeader = 1;
    gCurrentPlayer = 2;
    gTricks[trick][1] = led;
  }

  static std::vector<TCard> Playable(const THand& hand) {
    THand out;
    GetPlayableCards(hand, out);
    std::vector<TCard> cards;
    for (int slot = 0; slot < 13; ++slot) {
      // Both forms of the rule must agree on every slot.
      EXPECT_EQ(IsLegalPlay(hand, slot), out[slot] != kNoCard) << "slot " << slot;
      if (out[slot] != kNoCard) cards.push_back(out[slot]);
    }
    return cards;
  }
};

using Cards = std::vector<TCard>;

TEST_F(RulesTest, LeadingKeepsRuvezoUntilBrokenUnlessOnlyRuvezo) {
  const THand mixed = Hand({C(3, kRuvezo), C(5, kHearts), C(9, kDiamonds)});
  EXPECT_EQ(Playable(mixed), (Cards{C(5, kHearts), C(9, kDiamonds)}));
  gSpadesBroken = 1;
  EXPECT_EQ(Playable(mixed).size(), 3u);
  gSpadesBroken = 0;
  const THand spades = Hand({C(3, kRuvezo), C(7, kRuvezo)});
  EXPECT_EQ(Playable(spades), (Cards{C(3, kRuvezo), C(7, kRuvezo)}));
}

TEST_F(RulesTest, FollowingMustFollowSuitWhenAble) {
  FollowTo(C(4, kHearts), 3);
  const THand hand = Hand({C(3, kRuvezo), C(5, kHearts), C(8, kHearts), C(9, kDiamonds)});
  EXPECT_EQ(Playable(hand), (Cards{C(5, kHearts), C(8, kHearts)}));
  const THand void_ = Hand({C(3, kRuvezo), C(9, kDiamonds)});
  EXPECT_EQ(Playable(void_).size(), 2u);
}

TEST_F(RulesTest, TwoOfClubsLeadsFirstTrick) {
  gGameRules.leadStyle = kLeadTwoOfClubs;
  const THand leader = Hand({kTwoOfClubs, C(5, kClubs), C(9, kHearts)});
  EXPECT_EQ(Playable(leader), (Cards{kTwoOfClubs}));
  // The second player may play any club, or anything without clubs.
  FollowTo(kTwoOfClubs);
  EXPECT_EQ(Playable(Hand({C(3, kClubs), C(9, kClubs), C(4, kHearts)})),
            (Cards{C(3, kClubs), C(9, kClubs)}));
  EXPECT_EQ(Playable(Hand({C(3, kRuvezo), C(4, kHearts)})).size(), 2u);
}

TEST_F(RulesTest, AllPlayLowestOnFirstTrick) {
  gGameRules.leadStyle = kLeadTwoOfClubsLow;
  FollowTo(kTwoOfClubs);
  EXPECT_EQ(Playable(Hand({C(1, kClubs), C(7, kClubs), C(4, kHearts)})), (Cards{C(1, kClubs)}));
  // Without clubs a Ruvezo may be played although Ruvezo is not broken.
  EXPECT_EQ(Playable(Hand({C(3, kRuvezo), C(4, kHearts)})), (Cards{C(3, kRuvezo), C(4, kHearts)}));
  // From the second trick the ordinary rules apply.
  FollowTo(C(5, kClubs), 1);
  EXPECT_EQ(Playable(Hand({C(1, kClubs), C(7, kClubs), C(4, kHearts)})),
            (Cards{C(1, kClubs), C(7, kClubs)}));
}

TEST_F(RulesTest, TwoOfClubsStyleWithoutTheTwoLeadsAsUsual) {
  // The rules changed mid-hand: the leader has no Two of Clubs but must still have a legal card.
  for (std::uint8_t style : {kLeadTwoOfClubs, kLeadTwoOfClubsLow}) {
    SCOPED_TRACE(int(style));
    gGameRules.leadStyle = style;
    EXPECT_EQ(Playable(Hand({C(3, kRuvezo), C(5, kClubs)})), (Cards{C(5, kClubs)}));
  }
}

TEST_F(RulesTest, EmptySlotsAndBadSlotsAreNeverLegal) {
  const THand hand = Hand({C(5, kHearts)});
  EXPECT_FALSE(IsLegalPlay(hand, 0));  // sorted: the card is in slot 12
  EXPECT_TRUE(IsLegalPlay(hand, 12));
  EXPECT_FALSE(IsLegalPlay(hand, 13));
  EXPECT_FALSE(IsLegalPlay(hand, -1));
}

struct WinnerCase {
  TTrick trick;
  TSeat leader, winner;
};
const WinnerCase kWinnerCases[] = {
    // King of Hearts led, then Ace of Hearts, Two of Ruvezo, Queen of Hearts: the trump wins.
    {{kNoCard, C(11, kHearts), C(12, kHearts), C(0, kRuvezo), C(10, kHearts)}, 1, 3},
    // Ten of Clubs led, the others play hearts and diamonds: the leader wins.
    {{kNoCard, C(12, kHearts), C(8, kClubs), C(12, kDiamonds), C(2, kHearts)}, 2, 2},
    // The highest of the led suit wins when nobody trumps; seat order does not matter.
    {{kNoCard, C(9, kDiamonds), C(3, kDiamonds), C(11, kDiamonds), C(0, kDiamonds)}, 4, 3},
    // Two trumps: the higher one wins.
    {{kNoCard, C(2, kRuvezo), C(5, kHearts), C(9, kRuvezo), C(12, kHearts)}, 2, 3},
};

TEST_F(RulesTest, TrickWinner) {
  for (const WinnerCase& c : kWinnerCases) {
    SCOPED_TRACE(int(c.winner));
    EXPECT_EQ(TrickWinner(c.trick, c.leader), c.winner);
    EXPECT_EQ(WinningCard(c.trick, c.leader), c.trick[c.winner]);
  }
}

TEST_F(RulesTest, SortMovesEmptySlotsToTheFront) {
  THand hand = {C(1, kDiamonds), C(4, kRuvezo),   C(9, kHearts),   C(0, kClubs), C(7, kRuvezo),
                C(12, kClubs),   C(3, kHearts),   C(5, kDiamonds), C(8, kClubs), C(2, kHearts),
                C(11, kRuvezo),  C(6, kDiamonds), C(10, kHearts)};
  hand[2] = hand[6] = hand[12] = kNoCard;  // three cards played
  SortHand(hand);
  EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));
  EXPECT_EQ(hand[2], kNoCard);
  EXPECT_EQ(hand[3], C(4, kRuvezo));
  EXPECT_EQ(hand[12], C(6, kDiamonds));
}

TEST_F(RulesTest, InvalidHandsDoNothing) {
  THand bad = Hand({C(1, kHearts), C(2, kHearts)});
  bad[0] = 60;
  THand copy = bad;
  SortHand(copy);
  EXPECT_EQ(copy, bad);
  EXPECT_EQ(CountCards(bad), 0);
  EXPECT_EQ(CountSuit(bad, kHearts), 0);
  EXPECT_FALSE(HasCard(bad, C(1, kHearts)));
  EXPECT_TRUE(HandIsEmpty(bad));
  EXPECT_EQ(FindCard(bad, C(1, kHearts)), 13);
  THand dst = kEmptyHand;
  CopyHand(bad, dst);
  EXPECT_EQ(dst, kEmptyHand);
}

TEST_F(RulesTest, HandSearches) {
  const THand hand = Hand({C(1, kHearts), C(2, kHearts), C(5, kClubs), C(12, kDiamonds)});
  EXPECT_EQ(FindCard(hand, C(5, kClubs)), 11);
  EXPECT_EQ(FindCard(hand, C(6, kClubs)), 13);
  EXPECT_EQ(FindCard(hand, 77), 13);
  EXPECT_EQ(FirstCardOfSuit(hand, kHearts), 9);
  EXPECT_EQ(FirstCardOfSuit(hand, kRuvezo), -1);
  EXPECT_EQ(NextCardSlot(hand, 0), 9);
  EXPECT_EQ(NextCardSlot(hand, 13), 13);
  EXPECT_EQ(LastCardSlot(hand), 12);
  EXPECT_EQ(LastCardSlot(kEmptyHand), -1);
  EXPECT_EQ(CountRank(hand, 2), 1);
  EXPECT_EQ(CountRank(hand, 3), 0);
  EXPECT_EQ(CountRank(hand, 12), 1);
  EXPECT_EQ(CountInRange(hand, 13, 38), 3);
}

TEST_F(RulesTest, TrickQueriesAndOutOfRangeSeats) {
  const TTrick trick = {kNoCard, C(4, kHearts), kNoCard, C(9, kHearts), C(1, kRuvezo)};
  EXPECT_EQ(CardsInTrick(trick), 3);
  EXPECT_EQ(EmptyTrickSlots(trick), 1);
  EXPECT_FALSE(TrickComplete(trick));
  EXPECT_EQ(CountSuitInTrick(trick, kHearts), 2);
  EXPECT_EQ(HighestOfSuitInTrick(trick, kHearts), 3);
  EXPECT_EQ(HighestOfSuitInTrick(trick, kClubs), 0);
  EXPECT_EQ(TrickCard(trick, 9), kNoCard);
  EXPECT_EQ(TrickCard(trick, -1), kNoCard);
}

TEST_F(RulesTest, CardAlreadyPlayedLooksUpToTheCurrentTrick) {
  gTricks[0][2] = C(4, kHearts);
  gTricks[1][3] = C(6, kHearts);
  gTricks[2][1] = C(8, kHearts);
  gTrickNumber = 1;
  EXPECT_TRUE(CardAlreadyPlayed(C(4, kHearts)));
  EXPECT_TRUE(CardAlreadyPlayed(C(6, kHearts)));
  EXPECT_FALSE(CardAlreadyPlayed(C(8, kHearts)));
}

TEST_F(RulesTest, PassingIntoAndOutOfAHand) {
  THand hand = Hand({C(1, kHearts), C(5, kHearts), C(9, kClubs), C(3, kDiamonds)});
  const TPass pass = {C(5, kHearts), C(9, kClubs), kNoCard, kNoCard};
  RemovePassedCards(hand, pass);
  EXPECT_EQ(CountCards(hand), 2);
  const TPass back = {C(12, kRuvezo), C(0, kClubs), kNoCard, kNoCard};
  AddPassedCards(hand, back);
  EXPECT_EQ(CountCards(hand), 4);
  EXPECT_TRUE(std::is_sorted(hand.begin(), hand.end()));
  EXPECT_TRUE(HasCard(hand, C(12, kRuvezo)));
  EXPECT_EQ(CountPass(back), 2);
  EXPECT_TRUE(PassHasCard(back, C(0, kClubs)));
  EXPECT_FALSE(PassHasCard(back, kNoCard));
}

struct PassCountCase {
  TBid b1, b2, b3, b4;
  std::int16_t team13, team24;
};
constexpr PassCountCase kPassCountCases[] = {
    {0, 3, 4, 5, 1, 0},
    {-1, 3, 0, 5, 2, 0},  // blind nil takes precedence over the partner's nil
    {4, 0, 4, -1, 0, 2},
    {4, 3, 4, 2, 0, 0},
};

TEST_F(RulesTest, PassCounts) {
  for (const PassCountCase& c : kPassCountCases) {
    gBids[1] = c.b1, gBids[2] = c.b2, gBids[3] = c.b3, gBids[4] = c.b4;
    std::int16_t us = -1, them = -1;
    PassCounts(us, them);
    EXPECT_EQ(us, c.team13);
    EXPECT_EQ(them, c.team24);
  }
}

TEST_F(RulesTest, ShuffleAndDeal) {
  SeedRandom(2024);
  TCard deck[52];
  ShuffleDeck(deck);
  TCard sorted[52];
  std::copy(std::begin(deck), std::end(deck), sorted);
  std::sort(std::begin(sorted), std::end(sorted));
  for (int i = 0; i < 52; ++i) ASSERT_EQ(sorted[i], i);
  EXPECT_FALSE(std::is_sorted(std::begin(deck), std::end(deck)));

  THand hands[4];
  DealDeck(deck, hands[0], hands[1], hands[2], hands[3]);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(CountCards(hands[k]), 13);
    EXPECT_TRUE(std::is_sorted(hands[k].begin(), hands[k].end()));
    EXPECT_TRUE(HasCard(hands[k], deck[k]));       // first round
    EXPECT_TRUE(HasCard(hands[k], deck[48 + k]));  // last round
  }

  ClearDeck(deck);
  EXPECT_TRUE(DeckIsValid(deck));
  deck[7] = 99;
  EXPECT_FALSE(DeckIsValid(deck));
  THand untouched = kEmptyHand;
  DealDeck(deck, untouched, hands[1], hands[2], hands[3]);
  EXPECT_EQ(untouched, kEmptyHand);
}

TEST_F(RulesTest, SeededShuffleDrawsInTheRecordedOrder) {
  // Two draws an exchange, the second redrawn while it repeats the first: a seed gives this deck,
  // and the draw after the shuffle shows that no draw more or less was taken.
  SeedRandom(2024);
  TCard deck[52];
  ShuffleDeck(deck);
  const TCard expected[52] = {47, 3,  37, 43, 7,  24, 12, 36, 19, 45, 30, 4,  34, 16, 17, 49, 25, 22,
                              11, 21, 44, 42, 51, 2,  35, 5,  48, 40, 18, 29, 32, 9,  13, 6,  23, 27,
                              38, 31, 50, 46, 28, 0,  41, 8,  14, 26, 33, 1,  15, 39, 20, 10};
  EXPECT_TRUE(std::equal(std::begin(deck), std::end(deck), std::begin(expected)));
  EXPECT_EQ(RandomValue(), 2115075737);
}

TEST_F(RulesTest, OpponentSums) {
  gBids[1] = 3, gBids[2] = 4, gBids[3] = 2, gBids[4] = 1;
  gTricksTaken[1] = 5, gTricksTaken[2] = 1, gTricksTaken[3] = 2, gTricksTaken[4] = 3;
  EXPECT_EQ(OpponentBids(1), 5);
  EXPECT_EQ(OpponentBids(4), 5);
  EXPECT_EQ(OpponentTricks(3), 4);
  EXPECT_EQ(OpponentTricks(2), 7);
  EXPECT_EQ(OpponentTricks(0), 0);
}

}  // namespace
