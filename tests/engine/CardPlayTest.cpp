// SPDX-License-Identifier: MIT
// Play modes, strategy choice and the card the computer players play, through the entry points.
#include "engine/CardPlay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ComputerPlay.h"
#include "engine/Strategies.h"
#include "tests/engine/PlayTestSupport.h"

namespace {

using namespace playtest;
using CardPlayTest = PlayTest;

// The arrays are indexed by seat number, so entry 0 is only a filler and is not copied. An empty
// pair of braces passes five zeros, which clears the trick counts left by an earlier row.
void SetScores(const TBid (&bids)[5], const std::int16_t (&tricks)[5]) {
  for (int seat = 1; seat <= 4; ++seat) {
    gBids[seat] = bids[seat];
    gTricksTaken[seat] = tricks[seat];
  }
}

// Seeds the generator so that its next RandomRange (lo, hi) yields want.
void SeedForNextRange(int lo, int hi, int want) {
  // Tries seeds in turn until the first draw gives the wanted value. That draw has already
  // advanced the generator, so the same seed is set again before returning, and the next caller's
  // draw repeats it. The range passed here must be the one the tested code draws from, or the draw
  // will give another number.
  for (std::uint32_t seed = 1; seed < 100000; ++seed) {
    SeedRandom(seed);
    if (RandomRange(lo, hi) == want) {
      SeedRandom(seed);
      return;
    }
  }
  // FAIL returns from this helper only; the calling test is marked as failed but runs on.
  FAIL() << "no seed gives " << want;
}

// One row of the mode table: the table state before seat 2 plays, then the mode expected. The
// trick string lists the cards by seat, from seat 1 to seat 4, with a dash pair for a seat that
// has not played.
struct ModeCase {
  const char* what;
  TBid bids[5];
  std::int16_t tricks[5];
  // Tricks already completed, so 13 minus this is what is left. In the row needing every trick, 10
  // are done and 3 remain; seats 2 and 4 bid 6 + 4 and have 4 + 3, so they need exactly those 3.
  int trickNumber;
  const char* trick;
  TSeat leader;
  bool tenForTwo, sandbags;
  std::uint8_t skill;
  std::uint8_t mode;
};

// Seat 2 decides in every row; its partner is seat 4.
constexpr ModeCase kModeCases[] = {
    {"own nil alive beside a bidding partner", {0, 3, 0, 3, 4}, {}, 0, "", 2, false, false, 4, 3},
    {"partner's nil alive", {0, 3, 4, 3, 0}, {}, 0, "", 2, false, false, 4, 5},
    {"opponent's nil winning the trick",
     {0, 0, 4, 3, 3},
     {},
     0,
     "2H -- -- --",
     1,
     false,
     false,
     4,
     4},
    {"opponent's nil still to play", {0, 3, 1, 0, 1}, {}, 0, "KH -- -- --", 1, false, false, 4, 4},
    {"exactly ten needing every trick left",
     {0, 0, 6, 3, 4},
     {0, 0, 4, 3, 3},
     10,
     "2H -- -- --",
     1,
     true,
     false,
     4,
     0},
    {"the same without ten for two",
     {0, 0, 6, 3, 4},
     {0, 0, 4, 3, 3},
     10,
     "2H -- -- --",
     1,
     false,
     false,
     4,
     4},
    {"ten for two beside a live nil",
     {0, 2, 10, 1, 0},
     {0, 0, 5, 0, 0},
     5,
     "",
     2,
     true,
     false,
     4,
     2},
    {"made, bags cost, opponents need nothing",
     {0, 2, 3, 2, 2},
     {0, 2, 3, 2, 2},
     9,
     "",
     2,
     false,
     true,
     4,
     3},
    {"made, expert sees opponents need 3 of 5",
     {0, 3, 3, 3, 2},
     {0, 2, 3, 1, 2},
     8,
     "",
     2,
     false,
     true,
     4,
     0},
    {"made, average player just ducks",
     {0, 3, 3, 3, 2},
     {0, 2, 3, 1, 2},
     8,
     "",
     2,
     false,
     true,
     3,
     3},
};

TEST_F(CardPlayTest, PlayModes) {
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.what);
    SetScores(c.bids, c.tricks);
    SetTrick(c.trick, c.leader, 2, c.trickNumber);
    // Both rules are written for every row, because the loop shares one set of tables. The two
    // rows with the 6 and 4 bids differ in ten for two alone, and that moves the mode from 0 to 4.
    gGameRules.tenForTwo = c.tenForTwo;
    gGameRules.sandbags = c.sandbags;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {  // whatever threshold is drawn
      SeedRandom(seed);
      EXPECT_EQ(int(ChoosePlayMode(2, c.skill, 2)), int(c.mode));
    }
  }
}

// The need ratio is compared in double precision with a threshold held in single precision:
// 3/5 stays below 0.60f while 1/2 and 7/10 reach 0.50f and 0.70f. An opponent's nil that has
// already played and is not winning makes the modes differ: 0 when the ratio reaches the
// threshold, 1 when it does not.
TEST_F(CardPlayTest, NeedRatioAgainstTheThreshold) {
  // Tricks needed, tricks left, the bidding style, and the threshold in hundredths that the draw
  // is made to give.
  struct Case {
    int need, left, style, threshold;
    std::uint8_t mode;
  };
  const Case cases[] = {
      {3, 5, 3, 60, 1}, {3, 5, 2, 55, 0},  {3, 6, 2, 50, 0},
      {3, 6, 2, 51, 1}, {7, 10, 3, 70, 0}, {7, 10, 3, 71, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.need << "/" << c.left << " against " << c.threshold);
    // For 3/5, 8 tricks are done: one by seat 2 and 7 by seat 3. Seats 2 and 4 bid 3 + 1, so with
    // one trick made they need 3 of the remaining 5.
    const int played = 13 - c.left;
    // Seats 2 and 4 bid need + 1 between them and have one trick; seat 3 took the rest.
    SetScores({0, 0, static_cast<TBid>(c.need), 4, 1},
              {0, 0, 1, static_cast<std::int16_t>(played - 1), 0});
    // Seat 3 led the King, seat 4 and then seat 1 followed lower, and seat 2 plays last. Seat 1 is
    // the nil bidder, and its Two is losing to the King.
    SetTrick("2H -- KH 5H", 3, 2, played);
    // The range depends on the style: 60 to 72 for style 3 and 45 to 55 for style 2. Seeding has
    // to come straight before ChoosePlayMode, since any draw in between would use up the prepared
    // value.
    SeedForNextRange(c.style == 3 ? 60 : 45, c.style == 3 ? 72 : 55, c.threshold);
    EXPECT_EQ(int(ChoosePlayMode(2, 4, static_cast<std::uint8_t>(c.style))), int(c.mode));
  }
}

// Seat 3 (Expert) protects seat 1's nil; seat 2 led the Nine of Hearts and is winning, seat 4
// and seat 1 are still to play.
class ProtectNilTest : public CardPlayTest {
 protected:
  // The base set-up runs first so that the bids and trick written here are not overwritten by it.
  // Seats 1 and 3 are partners, with seat 1 on nil and no trick taken yet.
  void SetUp() override {
    CardPlayTest::SetUp();
    SetScores({0, 0, 4, 4, 3}, {});
    SetTrick("-- 9H -- --", 2, 3);
  }
};

// The King and Ace of Hearts are not in seat 3's hand, so others may hold them. The Queen is its
// only Heart that beats the Nine. The preview reports the general code for the led suit, while
// ChooseCardToPlay stores the code that names Hearts.
TEST_F(ProtectNilTest, WinsWithTheHighestHeartWhileHigherHeartsAreOut) {
  gHands[3] = Hand("2S 5S 4H QH 7C 8C 9C 3D 4D 5D 6D 7D 8D");
  EXPECT_EQ(int(ChoosePlayMode(3, 4, 2)), int(kModeProtectNil));
  EXPECT_EQ(PreviewPlayStrategy(3, gHands[3], 4), kStrategyHighestLead);
  TPlayStrategy code = 0;
  EXPECT_EQ(SlotName(gHands[3], ChooseCardToPlay(3, &code)), "QH");
  EXPECT_EQ(code, kStrategyHighestHeart);
}

// Seat 3 itself holds Ten to Ace, so no other hand has a Heart above the Nine. Seat 1 cannot win
// this trick by following suit, and the Four is enough.
TEST_F(ProtectNilTest, PlaysLowWhenEveryHigherHeartIsAccountedFor) {
  gHands[3] = Hand("2S 5S 4H TH JH QH KH AH 7C 8C 9C 3D 4D");
  EXPECT_EQ(PreviewPlayStrategy(3, gHands[3], 4), kStrategyLowestLead);
  TPlayStrategy code = 0;
  EXPECT_EQ(SlotName(gHands[3], ChooseCardToPlay(3, &code)), "4H");
  EXPECT_EQ(code, kStrategyLowestHeart);
}

TEST_F(ProtectNilTest, PreviewWritesNoTable) {
  gHands[3] = Hand("2S 5S 4H QH 7C 8C 9C 3D 4D 5D 6D 7D 8D");
  // Copies the raw bytes of the listed tables into one vector, so a change to any of them makes
  // the two snapshots differ. The list is kept by hand: a new table is covered only once it is
  // added here.
  const auto snapshot = [] {
    std::vector<unsigned char> bytes;
    const auto add = [&](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(gHands, sizeof gHands), add(gTricks, sizeof gTricks);
    add(&gTrickNumber, sizeof gTrickNumber), add(gBids, sizeof gBids);
    add(gTricksTaken, sizeof gTricksTaken), add(gTeamScores, sizeof gTeamScores);
    // A size written as 1 covers the whole variable only while its type is one byte wide; widening
    // such a type means changing it to sizeof.
    add(gTeamBags, sizeof gTeamBags), add(&gSpadesBroken, 1), add(&gTrumpSuit, 1);
    add(gDeck, sizeof gDeck), add(&gCurrentPlayer, 1), add(&gTrickLeader, 1), add(&gDealer, 1);
    add(&gCurrentBidder, 1), add(&gPassSelection, sizeof gPassSelection);
    add(&gPassCount, sizeof gPassCount), add(&gGameRules, sizeof gGameRules);
    add(&gSeatLevels, sizeof gSeatLevels), add(&gGamePhase, 1);
    add(&gCardMemory, sizeof gCardMemory), add(gCardMemoryStack, sizeof gCardMemoryStack);
    add(&gCardMemoryDepth, sizeof gCardMemoryDepth), add(gPassedCards, sizeof gPassedCards);
    add(gPlayExplanation, sizeof gPlayExplanation), add(gThoughtReady, sizeof gThoughtReady);
    add(gThoughtText, sizeof gThoughtText);
    return bytes;
  };
  const auto before = snapshot();
  for (int i = 0; i < 20; ++i) PreviewPlayStrategy(3, gHands[3], 4);
  EXPECT_EQ(snapshot(), before);
}

// Unlike the preview, the entry point for a computer seat leaves traces: it stores the strategy
// code and raises the seat's thought flag, besides returning the slot to play.
TEST_F(ProtectNilTest, EntryPointRecordsTheThought) {
  gHands[3] = Hand("2S 5S 4H QH 7C 8C 9C 3D 4D 5D 6D 7D 8D");
  EXPECT_EQ(SlotName(gHands[3], ComputerPlayPlayer3()), "QH");
  EXPECT_EQ(gThoughtReady[3], 1);
  EXPECT_EQ(gPlayExplanation[3], kStrategyHighestHeart);
}

// Seat 1's entry point still stores a strategy code, but all four thought flags must stay clear.
TEST_F(CardPlayTest, LocalSeatEntryPointSetsNoThoughtFlag) {
  gHands[1] = Hand("2S 5S 4H QH 7C");
  SetTrick("", 1, 1);
  const int slot = ComputerPlayPlayer1();
  EXPECT_TRUE(IsLegalPlay(gHands[1], slot));
  EXPECT_NE(gPlayExplanation[1], 0);
  for (int seat = 1; seat <= 4; ++seat) EXPECT_EQ(gThoughtReady[seat], 0) << seat;
}

// Seat 4 has no Heart and all three of its Ruvezo beat the Three. Nobody plays after it, so the
// Four wins as surely as the King and keeps the higher ones.
TEST_F(CardPlayTest, LastToPlayOvertrumpsWithTheSmallestSpadeThatWins) {
  SetTrick("5H 7H 3S --", 1, 4);
  gHands[4] = Hand("4S 9S KS 2C 3C 4C 5C 6C 7C 8C 9C TC JC");
  TPlayStrategy code = 0;
  EXPECT_EQ(SlotName(gHands[4], ChooseCardToPlay(4, &code)), "4S");
  EXPECT_EQ(code, kStrategyBeatSpade);
}

// Seat 2 bid nil and has no Heart. A trump would win the trick and break the nil, so it sheds the
// side card of highest rank, the Nine of Clubs over the Four of Diamonds.
TEST_F(CardPlayTest, DuckingVoidSeatThrowsItsHighestSideCard) {
  SetScores({0, 3, 0, 3, 4}, {});
  SetTrick("KH -- -- --", 1, 2);
  gHands[2] = Hand("2S 3S 9C 4D");
  EXPECT_EQ(int(ChoosePlayMode(2, 4, 2)), int(kModeDuck));
  TPlayStrategy code = 0;
  EXPECT_EQ(SlotName(gHands[2], ChooseCardToPlay(2, &code)), "9C");
  EXPECT_EQ(code, kStrategyHighestClub);
}

TEST_F(CardPlayTest, StupidPlayerPlaysARandomLegalCardHalfTheTime) {
  gSeatLevels.skill[2] = 1;
  SetTrick("KH -- -- --", 1, 2);
  gHands[2] = Hand("2S 3H 8H JH 9C 4D 5D");
  int random = 0;
  std::vector<int> slots(13, 0);
  constexpr int kTurns = 400;
  // With Hearts led, only the three Hearts are legal. The code tells a random pick from a reasoned
  // one, and only random picks are counted by slot; legality is checked for both.
  for (int i = 0; i < kTurns; ++i) {
    TPlayStrategy code = 0;
    const int slot = ChooseCardToPlay(2, &code);
    ASSERT_TRUE(IsLegalPlay(gHands[2], slot)) << SlotName(gHands[2], slot);
    if (code == kStrategyStupid) ++random, ++slots[slot];
  }
  // The count must lie strictly between 140 and 260. An even chance gives 200 on average with a
  // standard deviation of 10, so the limits are six deviations away.
  EXPECT_GT(random, kTurns * 35 / 100);
  EXPECT_LT(random, kTurns * 65 / 100);
  for (const char* heart : {"3H", "8H", "JH"})
    EXPECT_GT(slots[FindCard(gHands[2], Card(heart))], 0) << heart << " never chosen at random";
}

}  // namespace
