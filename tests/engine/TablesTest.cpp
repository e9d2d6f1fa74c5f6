// SPDX-License-Identifier: MIT
// The engine tables start at their reset values and the reset routines restore them.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CardMemory.h"
#include "engine/Tables.h"

namespace {

// Taken before main, before any test writes the tables.
struct StartSnapshot {
  // These initialisers copy the tables at the moment the object is built. Entries such as trick 13
  // and deck card 51 lie far into their tables, so a table set up only at its start would show.
  THand hand3 = gHands[3];
  TTrick trick13 = gTricks[13];
  TBid bid4 = gBids[4];
  TCard deck51 = gDeck[51];
  TSeat dealer = gDealer, bidder = gCurrentBidder;
  TPass selection = gPassSelection;
  std::uint8_t rulesLeadStyle = gGameRules.leadStyle;
  std::uint8_t skill2 = gSeatLevels.skill[2], skill1 = gSeatLevels.skill[1];
  TGameMode mode = gGameMode;
  std::uint8_t topRun = gCardMemory.topRunRank[0];
  std::uint8_t nilRank = gCardMemory.nilDiscardRank[4][3];
  TCard lastDiscard = gCardMemory.lastDiscard[2];
  TPass passed = gPassedCards[4];
};
// Built during static initialisation, whose order across source files C++ leaves open. The copies
// are sure to hold the start values only if the tables are initialised at compile time.
const StartSnapshot kAtStart;

// Zero would be a misleading start value, because card 0 is a real card, the two of suit 0. The
// rank fields start at 13, one above the Ace's 12.
TEST(Tables, StartAtResetValuesNotZero) {
  EXPECT_EQ(kAtStart.hand3, kEmptyHand);
  EXPECT_EQ(kAtStart.trick13, kEmptyTrick);
  EXPECT_EQ(kAtStart.bid4, kBidNone);
  EXPECT_EQ(kAtStart.deck51, kNoCard);
  EXPECT_EQ(kAtStart.dealer, 1);
  EXPECT_EQ(kAtStart.bidder, 2);
  EXPECT_EQ(kAtStart.selection, kEmptyPass);
  EXPECT_EQ(kAtStart.rulesLeadStyle, kLeadHighBidder);
  EXPECT_EQ(kAtStart.skill1, 4);
  EXPECT_EQ(kAtStart.skill2, 3);
  EXPECT_EQ(kAtStart.mode, kGameModeSolo);
  EXPECT_EQ(kAtStart.topRun, 13);
  EXPECT_EQ(kAtStart.nilRank, 13);
  EXPECT_EQ(kAtStart.lastDiscard, kNoCard);
  EXPECT_EQ(kAtStart.passed, kEmptyPass);
}

class TablesReset : public ::testing::Test {
 protected:
  // Each value written here differs from its reset value, so a reset that skips a table leaves
  // something visible.
  void SetUp() override {
    // Dirty everything the resets cover.
    for (auto& hand : gHands) hand.fill(5);
    for (auto& trick : gTricks) trick.fill(7);
    std::fill(std::begin(gDeck), std::end(gDeck), TCard{9});
    // Covers index 0 as well as seats 1 to 4, since the resets must clear the unused entry too.
    for (int s = 0; s < 5; ++s) gBids[s] = 4, gTricksTaken[s] = 3;
    gTeamScores[0] = gTeamScores[1] = 123;
    gTeamBags[0] = gTeamBags[1] = 4;
    gTrickNumber = 9;
    gSpadesBroken = 1;
    gTrumpSuit = 2;
    gPassSelection.fill(3);
    gDealer = 3;
    gCardMemoryDepth = 5;
    gCardMemory.topRunRank[1] = 4;
    gPassedCards[2].fill(8);
    gThoughtReady[3] = 1;
    gGameRules.handicap = -50;
  }
  // The rules and the mode are inputs that ResetGameTables reads and does not restore, so they are
  // put back for later tests.
  void TearDown() override {
    gGameRules = kDefaultGameRules;
    gGameMode = kGameModeSolo;
  }

  // Holds the checks common to both resets, which shows that a new game also clears whatever a new
  // hand clears.
  static void ExpectHandCleared() {
    for (int s = 0; s < 5; ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(gHands[s], kEmptyHand);
      EXPECT_EQ(gBids[s], kBidNone);
      EXPECT_EQ(gTricksTaken[s], 0);
    }
    for (const auto& trick : gTricks) EXPECT_EQ(trick, kEmptyTrick);
    EXPECT_TRUE(
        std::all_of(std::begin(gDeck), std::end(gDeck), [](TCard c) { return c == kNoCard; }));
    EXPECT_EQ(gTrickNumber, 0);
    EXPECT_EQ(gSpadesBroken, 0);
    EXPECT_EQ(gTrumpSuit, kRuvezo);
    EXPECT_EQ(gPassSelection, kEmptyPass);
    EXPECT_EQ(gCardMemoryDepth, 0);
    EXPECT_EQ(gCardMemory.topRunRank[1], 13);
    EXPECT_EQ(gPassedCards[2], kEmptyPass);
    EXPECT_EQ(gThoughtReady[3], 0);
  }
};

TEST_F(TablesReset, NewHandKeepsTotalsAndDealer) {
  ResetHandTables();
  ExpectHandCleared();
  EXPECT_EQ(gCurrentBidder, 4);  // the seat after dealer 3
  EXPECT_EQ(gTeamScores[0], 123);
  EXPECT_EQ(gTeamBags[1], 4);
  EXPECT_EQ(gDealer, 3);
}

// Dealer 3 goes back to 1, so the first bidder becomes 2 instead of the 4 that a new hand gives.
TEST_F(TablesReset, NewSoloGameStartsUsAtTheHandicap) {
  ResetGameTables();
  ExpectHandCleared();
  EXPECT_EQ(gTeamScores[0], -50);
  EXPECT_EQ(gTeamScores[1], 0);
  EXPECT_EQ(gTeamBags[0], 0);
  EXPECT_EQ(gTeamBags[1], 0);
  EXPECT_EQ(gDealer, 1);
  EXPECT_EQ(gCurrentBidder, 2);
}

TEST_F(TablesReset, NewNetworkGameIgnoresTheHandicap) {
  // Has to be set before the reset, which picks the starting score by mode.
  gGameMode = kGameModeNet;
  ResetGameTables();
  EXPECT_EQ(gTeamScores[0], 0);
  EXPECT_FALSE(IsSoloGame());
}

}  // namespace
