// SPDX-License-Identifier: MIT
// The card each strategy code names, the code it reports, the tie orders and the card tests.
#include "engine/Strategies.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/CardLookup.h"
#include "engine/CardMemory.h"
#include "tests/engine/PlayTestSupport.h"

namespace {

using namespace playtest;
using StrategiesTest = PlayTest;

// Runs PickCardForStrategy over numeric strategy codes, checking both the card it picks and the
// code it reports back, then checks the card predicates on their own. Cards are written as text;
// Hand, SetTrick and Trick turn them into engine values, and SlotName turns the returned slot back
// into text. The current trick, the remembered tricks, the card memory and the random generator
// are shared state, so each has to be set before the call that reads it. Codes come in runs
// ordered by CardSuit: 1 to 4 take the highest spade, heart, club or diamond, and 19 to 22 the
// lowest.
struct PickCase {
  const char* what;
  const char* legal;
  const char* trick;  // seats 1..4
  // Decides which of the trick's cards sets the suit to follow, so it must name a seat that has a
  // card in the trick, unless the trick is empty.
  TSeat leader;
  TPlayStrategy code;
  const char* card;  // "none" when the code finds nothing
  // Names what was really done, so it can differ from the code asked for: code 7 on a heart lead
  // reports 2, the highest heart. It is 0 when nothing is found.
  TPlayStrategy reported;
};

// Seat 1 is the one asking in each row. The rows for code 13 fix where the middle lies, counting
// up from the lowest spade: the 3rd of seven, the 4th of ten and the 1st of one.
constexpr PickCase kPickCases[] = {
    {"highest spade", "3S KS 4H 9H 2C", "", 1, 1, "KS", 1},
    {"highest of a missing suit", "3S KS 4H 9H 2C", "", 1, 4, "none", 0},
    {"lowest club", "3S KS 2C 9C", "", 1, 21, "2C", 21},
    {"highest of the lead suit", "3S 4H 9H", "-- 5H -- --", 2, 7, "9H", 2},
    {"lead suit before the lead", "3S 4H 9H", "", 1, 7, "none", 0},
    {"smallest spade over the trick's best", "7S TS KS 4H", "-- 9S -- --", 2, 8, "TS", 8},
    {"any spade when the trick has none", "7S TS", "-- KH -- --", 2, 8, "7S", 8},
    {"no spade beats the trick", "7S 8S", "-- 9S -- --", 2, 8, "none", 0},
    {"beat in the lead suit", "QH AH 2C", "-- JH -- --", 2, 12, "QH", 9},
    {"middle of seven spades", "2S 3S 4S 5S 6S 7S 8S 2H", "", 1, 13, "4S", 13},
    {"middle of ten spades is the fourth", "2S 3S 4S 5S 6S 7S 8S 9S TS JS", "", 1, 13, "5S", 13},
    {"middle of a single spade", "9S 2H", "", 1, 13, "9S", 13},
    {"middle without spades", "2H 3C", "", 1, 13, "none", 0},
    {"lowest non-spade falls back to a spade", "4S 9S", "", 1, 24, "4S", 19},
    {"lowest of the lead suit", "3S 2C 9C", "-- 5C -- --", 2, 25, "2C", 21},
    {"highest heart under the trick's queen", "4H JH AH 2C", "-- QH -- --", 2, 42, "JH", 42},
    {"highest heart when the trick has none", "4H JH AH 2C", "-- 5C -- --", 2, 42, "AH", 42},
    {"no heart can lose", "KH AH", "-- QH -- --", 2, 42, "none", 0},
    {"losing card of the lead suit", "4H JH AH", "-- -- QH --", 3, 45, "JH", 42},
    {"codes never asked for give the last legal card", "2S 4H 9D", "", 1, 14, "9D", 14},
    {"code 0 too", "2S 4H", "", 1, 0, "4H", 0},
};

TEST_F(StrategiesTest, CardAndReportedCodeOfEachCode) {
  for (const PickCase& c : kPickCases) {
    SCOPED_TRACE(c.what);
    SetTrick(c.trick, c.leader, 1);
    const THand legal = Hand(c.legal);
    // A "none" row expects 0 here, which holds whether the call writes 0 or leaves the variable
    // alone.
    TPlayStrategy reported = 0;
    const int slot = PickCardForStrategy(1, legal, c.code, 4, &reported);
    EXPECT_EQ(SlotName(legal, slot), c.card);
    EXPECT_EQ(int(reported), int(c.reported));
  }
}

// Which suit each k picks for codes 5, 23 (k = 1..4) and 6, 24 (k = 1..3): among equal ranks
// the suit compared last wins.
struct TieCase {
  TPlayStrategy code;
  const char* legal;
  // Entry k - 1 belongs to draw k. Codes with only three draws leave the fourth entry empty, and
  // it is not read because k stops at 3.
  const char* winner[4];  // by k
};

// The rows with four equal cards show the last suit of each order for code 5: k = 1 ends with
// diamonds, 2 with spades, 3 with hearts and 4 with clubs. The orders are not plain rotations:
// with AS and AH on top, k = 4 gives AS, so hearts come before spades there.
constexpr TieCase kTieCases[] = {
    {5, "AS AH AC AD", {"AD", "AS", "AH", "AC"}}, {5, "AS AH KC KD", {"AH", "AS", "AH", "AS"}},
    {5, "2S 9H 3C", {"9H", "9H", "9H", "9H"}},    {23, "2S 2H 2C 2D", {"2D", "2S", "2H", "2C"}},
    {23, "5S 2H 2C", {"2C", "2C", "2H", "2C"}},   {6, "AS AH AC AD", {"AH", "AC", "AD", ""}},
    {24, "2S 2H 2C 2D", {"2H", "2C", "2D", ""}},  {24, "2S 3H 3C", {"3H", "3C", "3C", ""}},
};

TEST_F(StrategiesTest, TieOrders) {
  for (const TieCase& c : kTieCases) {
    SCOPED_TRACE(testing::Message() << int(c.code) << " " << c.legal);
    const THand legal = Hand(c.legal);
    // Codes 6 and 24 leave spades out, so they have three suits to order instead of four.
    const int kinds = c.code == 5 || c.code == 23 ? 4 : 3;
    std::set<int> seen;
    // Tries seeds until each draw has come up once, which keeps the test independent of which seed
    // gives which k.
    for (std::uint32_t seed = 1; seed < 200 && int(seen.size()) < kinds; ++seed) {
      SeedRandom(seed);
      const int k = RandomRange(1, kinds);  // the draw the code makes first
      // Rewinds the generator so that the pick draws the same k again. Without this the call would
      // use the next number, and winner[k - 1] could belong to another order.
      SeedRandom(seed);
      TPlayStrategy reported = 0;
      const int slot = PickCardForStrategy(1, legal, c.code, 4, &reported);
      SCOPED_TRACE(k);
      ASSERT_EQ(SlotName(legal, slot), c.winner[k - 1]);
      // Codes 5 and 6 report from the highest-card run and 23 and 24 from the lowest-card run. The
      // Ace of Clubs from code 5 gives 1 + 2 = 3; the Two of Clubs from code 23 gives 19 + 2 = 21.
      const int base = c.code <= 6 ? 1 : 19;
      EXPECT_EQ(reported, base + CardSuit(legal[slot]));
      seen.insert(k);
    }
    // Running out of seeds would otherwise pass with an order left untested.
    EXPECT_EQ(int(seen.size()), kinds);
  }
}

// Code 6 finds nothing among spades because it looks at the side suits only, and the other three
// are asked with an empty hand. The result must be -1, since 0 is a real slot.
TEST_F(StrategiesTest, TieCodeWithoutAnyCandidateFindsNothing) {
  const THand spadesOnly = Hand("2S 5S");
  const THand empty = kEmptyHand;
  EXPECT_EQ(PickCardForStrategy(1, spadesOnly, 6, 4), -1);
  EXPECT_EQ(PickCardForStrategy(1, empty, 5, 4), -1);
  EXPECT_EQ(PickCardForStrategy(1, empty, 23, 4), -1);
  EXPECT_EQ(PickCardForStrategy(1, empty, 24, 4), -1);
}

TEST_F(StrategiesTest, BossNeedsTheHigherCardsSeenInRememberedTricks) {
  const THand legal = Hand("KS 4H");
  // Makes trick 1 the current one, so that trick 0, filled in below, counts as completed and can
  // be remembered.
  SetTrick("", 1, 1, 1);
  gTricks[0] = Trick("2S 5S 9S QS");
  TPlayStrategy reported = 0;
  EXPECT_EQ(PickCardForStrategy(1, legal, 31, 4, &reported), -1);
  // The Ace replaces the Five, so no spade above the King is left out. Before that only the Queen
  // had been seen, which says nothing about the King.
  gTricks[0] = Trick("2S AS 9S QS");
  EXPECT_EQ(SlotName(legal, PickCardForStrategy(1, legal, 31, 4, &reported)), "KS");
  EXPECT_EQ(reported, 1);
}

// The Jack of Hearts is boss only to a skill that recalls the Queen, King and Ace. Skill 4 recalls
// them from any of the five tricks. Skill 3 still knows the early Ace and King but needs the Queen
// in the last two tricks, and skill 2 misses the Jack even when the Queen has just gone.
TEST_F(StrategiesTest, WhatEachSkillRemembers) {
  // Five completed tricks; the Ace and King of Hearts went first, the Queen in trick `queenIn`.
  const auto setUp = [](int queenIn) {
    SetTrick("", 1, 1, 5);
    // Clubs fill the tricks first, so the only hearts on record are those of the three tricks
    // overwritten next.
    for (int t = 0; t < 5; ++t) gTricks[t] = Trick("2C 3C 4C 5C");
    gTricks[0] = Trick("AH 2H 3H 4H");
    gTricks[1] = Trick("KH 5H 6H 7H");
    // queenIn must stay clear of 0 and 1, or this would overwrite the trick holding the Ace or the
    // King.
    gTricks[queenIn] = Trick("QH 8H 9H TH");
  };
  setUp(4);  // the last trick
  EXPECT_TRUE(CardIsBoss(1, Card("JH"), 3));
  EXPECT_TRUE(CardIsBoss(1, Card("JH"), 4));
  EXPECT_FALSE(CardIsBoss(1, Card("JH"), 2));
  EXPECT_FALSE(CardIsBoss(1, Card("QH"), 1)) << "skill 1 never counts the King off";
  setUp(2);  // not among the last two
  EXPECT_FALSE(CardIsBoss(1, Card("JH"), 3));
  EXPECT_TRUE(CardIsBoss(1, Card("JH"), 4));

  // Skill 1 counts a King as boss only once the Ace is in a completed trick.
  SetTrick("AD -- -- --", 1, 2, 0);
  EXPECT_FALSE(CardIsBoss(2, Card("KD"), 1)) << "the current trick is not remembered";
  // Moves on to trick 1, so the same Ace of Diamonds now lies in a completed trick and skill 1
  // counts it.
  SetTrick("", 1, 1, 1);
  gTricks[0] = Trick("AD 2D 3D 4D");
  EXPECT_TRUE(CardIsBoss(2, Card("KD"), 1));
  // No spade has been played, yet the Ace is boss because no card ranks above it.
  EXPECT_TRUE(CardIsBoss(2, Card("AS"), 1));
  EXPECT_FALSE(CardIsBoss(2, kNoCard, 4));
}

TEST_F(StrategiesTest, WeakLowNonSpade) {
  struct Case {
    const char* what;
    const char* legal;
    int partnerVoidSuit;  // -1 none
    const char* card;
    TPlayStrategy reported;
  };
  // The rows follow the order of the tie-breaks. In the first, clubs hold two honours and diamonds
  // none, so the lowest diamond goes. In the third no suit has an honour and the lengths are 1, 2
  // and 3, so the lone heart goes; with hearts ruled out in the fourth, clubs win by 2 cards to 3.
  const Case cases[] = {
      {"fewest honours first", "2H 3H TH 4C JC QC 5D 6D", -1, "5D", 22},
      {"then a low card over an honour", "TH 2C JC", -1, "2C", 21},
      {"then the shortest suit", "2H 3C 4C 5D 6D 7D", -1, "2H", 20},
      {"never a suit the partner showed out of", "2H 3C 4C 5D 6D 7D", kHearts, "3C", 21},
      {"a sure winner only when nothing else is left", "2S AH", -1, "AH", 20},
      {"only spades", "2S 5S", -1, "2S", 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the void flag of the row before. Left in place, it would rule hearts out for the "2S
    // AH" row, which expects the Ace.
    ResetCardMemory();
    // Indexed by seat, then suit; seat 3 is the partner of seat 1, who asks.
    if (c.partnerVoidSuit >= 0) gCardMemory.isVoid[3][c.partnerVoidSuit] = 1;
    const THand legal = Hand(c.legal);
    // The expected card is the same for each seed, so chance must not sway the choice.
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      SeedRandom(seed);
      TPlayStrategy reported = 0;
      EXPECT_EQ(SlotName(legal, PickCardForStrategy(1, legal, 47, 4, &reported)), c.card);
      EXPECT_EQ(reported, c.reported);
    }
  }
}

TEST_F(StrategiesTest, ProtectingThePartnersNil) {
  // Seat 2's partner is seat 4; its last discard in Hearts was the Jack (rank 9).
  const THand legal = Hand("5H TH KH 3C 8C");
  // With rank 9 on record the Ten, rank 8, is enough, and the King stays in hand. An unset record
  // holds 13, and against that the best club, the Eight, is too low.
  gCardMemory.nilDiscardRank[4][kHearts] = 9;
  EXPECT_EQ(SlotName(legal, PickCardForStrategy(2, legal, 37, 4)), "TH");
  // No discard recorded: only the Ace qualifies.
  EXPECT_EQ(PickCardForStrategy(2, legal, 38, 4), -1);
  // Now clubs have a candidate as well as hearts, so code 40 may settle on either suit.
  gCardMemory.nilDiscardRank[4][kClubs] = 0;
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    SeedRandom(seed);
    TPlayStrategy reported = 0;
    const int slot = PickCardForStrategy(2, legal, 40, 4, &reported);
    // Must stop the test on failure, because the next line indexes the hand with this slot and -1
    // lies outside it.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(reported, CardSuit(legal[slot]) == kHearts ? 37 : 38);
  }
}

// No trick has been seen, so the Ace of Diamonds is the only boss in the hand. Code 35 has to get
// past the suits that fail, whatever order it tries them in, and then reports 34, the diamond
// member of the run that starts with 31 for spades.
TEST_F(StrategiesTest, BossInAnySuitTriesEverySuit) {
  const THand legal = Hand("KS QH AD 2C");
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SeedRandom(seed);
    TPlayStrategy reported = 0;
    EXPECT_EQ(SlotName(legal, PickCardForStrategy(1, legal, 35, 4, &reported)), "AD");
    EXPECT_EQ(reported, 34);
  }
}

// A partner's lead that stands alone passes although higher hearts are out. With other cards in
// the trick, the partner's card must be winning and the cards above it accounted for: over the
// King only the Ace matters, and holding it turns the answer to true.
TEST_F(StrategiesTest, PartnerCardIsBoss) {
  struct Case {
    const char* what;
    const char* legal;
    const char* trick;
    TSeat leader;
    bool boss;
  };
  // Seat 1 asks about its partner, seat 3.
  const Case cases[] = {
      {"the partner's lead alone", "2H", "-- -- 5H --", 3, true},
      {"the only higher heart is in the hand", "AH 2C", "-- 5H KH --", 2, true},
      {"a higher heart is still out", "2C", "-- 5H KH --", 2, false},
      {"an opponent is winning", "AH", "-- -- 5H KH", 3, false},
      {"the partner has not played", "AH", "-- 5H -- --", 2, false},
      {"trumped by the partner: higher spades are out", "3C", "-- 5H 2S --", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTrick(c.trick, c.leader, 1);
    EXPECT_EQ(PartnerCardIsBoss(Hand(c.legal), gTricks[0], 1, c.leader, 4), c.boss);
  }
}

// The hand is taken as the cards on offer, without a check for following suit: the Five of Spades
// over the Four counts even beside the Ace of Hearts. Off-suit side cards never win, as the last
// row shows.
TEST_F(StrategiesTest, CanBeatTrick) {
  struct Case {
    const char* legal;
    const char* trick;
    TSeat leader;
    bool beats;
  };
  const Case cases[] = {
      {"QH 2S", "-- 9H JH --", 2, true}, {"TH 2S", "-- 9H JH --", 2, false},
      {"2S 4C", "-- 9H JH --", 2, true}, {"3S AH", "-- 9H 4S --", 2, false},
      {"5S AH", "-- 9H 4S --", 2, true}, {"2C 3D", "-- 9H JH --", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.legal << " on " << c.trick);
    SetTrick(c.trick, c.leader, 1);
    EXPECT_EQ(CanBeatTrick(Hand(c.legal), gTricks[0], c.leader), c.beats);
  }
}

TEST_F(StrategiesTest, PassedAndPlayedCards) {
  // Trick 0 is complete and trick 1 under way: the Four and the King of Hearts are played.
  SetTrick("4H -- -- --", 1, 2, 1);
  gTricks[0] = Trick("KH 2C 3C 4C");
  const TPass pass = {Card("2H"), Card("4H"), Card("9D"), kNoCard};
  EXPECT_TRUE(PassedLowerCardUnplayed(pass, Card("5H"))) << "the Two is still out";
  EXPECT_FALSE(PassedLowerCardUnplayed(pass, Card("2H")));
  EXPECT_FALSE(PassedLowerCardUnplayed(pass, Card("8D")));
  EXPECT_TRUE(PassedSideSuitCardUnplayed(pass));
  // The Four of Hearts has been played and the Ace is a spade, which is no side suit, so nothing
  // is left to count.
  EXPECT_FALSE(PassedSideSuitCardUnplayed({Card("4H"), Card("AS"), kNoCard, kNoCard}));

  // Higher than the Jack of Hearts: the King is played, the Queen and Ace held.
  EXPECT_TRUE(AllHigherCardsAccounted(Hand("QH AH 2S"), Card("JH")));
  EXPECT_FALSE(AllHigherCardsAccounted(Hand("QH 2S"), Card("JH")));
  EXPECT_TRUE(AllHigherCardsAccounted(Hand("2S"), Card("AD")));

  // A short hand fills its slots from the end: one card sits in slot 12 and slot 0 is empty. The
  // Queen is rank 10, and slot -1, the result of a failed search, is accepted by RankOrThirteen.
  EXPECT_EQ(RankOrMinusOne(Hand("QH"), 12), 10);
  EXPECT_EQ(RankOrMinusOne(Hand("QH"), 0), -1);
  EXPECT_EQ(RankOrThirteen(Hand("QH"), -1), 13);
}

TEST_F(StrategiesTest, DiscardLooksHigh) {
  EXPECT_TRUE(DiscardLooksHigh(3, 1)) << "nothing discarded yet";
  gCardMemory.lastDiscard[3] = Card("7C");  // rank 5: high for every style
  EXPECT_TRUE(DiscardLooksHigh(3, 3));
  gCardMemory.lastDiscard[3] = Card("5C");  // rank 3: low for every style
  EXPECT_FALSE(DiscardLooksHigh(3, 1));
  gCardMemory.lastDiscard[3] = Card("6C");  // rank 4: high only to the cautious styles, by chance
  // Indexed by style 1 to 3; entry 0 stays unused.
  int high[4] = {};
  for (int i = 0; i < 400; ++i)
    for (std::uint8_t style = 1; style <= 3; ++style) high[style] += DiscardLooksHigh(3, style);
  // Out of 400 draws, 320 means a chance of 80 % and 200 means 50 %. The margin of 40 is at least
  // four standard deviations, so a failure by luck is rare.
  EXPECT_NEAR(high[1], 320, 40);
  EXPECT_NEAR(high[2], 200, 40);
  EXPECT_EQ(high[3], 0);
}

// Goes beyond the 52 real cards, because kNoCard also passes through both routes and they must
// agree on it.
TEST(CardLookup, AgreesWithCardSuitAndRankForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const auto card = static_cast<TCard>(static_cast<std::uint8_t>(b));
    EXPECT_EQ(SuitOf(card), CardSuit(card)) << b;
    EXPECT_EQ(RankOf(card), CardRank(card)) << b;
  }
}

TEST_F(StrategiesTest, ShuffleShortsKeepsTheValues) {
  std::int16_t values[3] = {37, 38, 39};
  ShuffleShorts(values, 3);
  // Compares as multisets, so any order passes but a lost or doubled value does not.
  EXPECT_EQ(std::multiset<int>(values, values + 3), (std::multiset<int>{37, 38, 39}));
  std::int16_t one[1] = {5};
  ShuffleShorts(one, 1);  // nothing to exchange with; must not spin
  EXPECT_EQ(one[0], 5);
}

}  // namespace
