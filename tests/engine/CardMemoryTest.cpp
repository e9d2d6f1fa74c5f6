// SPDX-License-Identifier: MIT
// What the computer players remember after a trick, and its undo stack.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/CardMemory.h"
#include "engine/Tables.h"

namespace {

class CardMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHandTables();
    for (int s = 1; s <= 4; ++s) gBids[s] = 3;
  }
  static bool MemoryEquals(const TCardMemory& a, const TCardMemory& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
};

constexpr TCard Card(int rank, int suit) { return static_cast<TCard>(rank + 13 * suit); }

TEST_F(CardMemoryTest, DiscardOffTheLedSuit) {
  gBids[3] = kBidNil;
  // Seat 1 leads a Heart; seat 2 trumps; seat 3 discards the Four of Clubs; seat 4 follows.
  UpdateCardMemory({kNoCard, Card(5, kHearts), Card(3, kRuvezo), Card(2, kClubs), Card(9, kHearts)},
                   1, 2);
  EXPECT_EQ(gCardMemory.isVoid[3][kHearts], 1);
  EXPECT_EQ(gCardMemory.lastDiscard[3], Card(2, kClubs));
  EXPECT_EQ(gCardMemory.nilDiscardRank[3][kClubs], 2);
  // Trumping marks the void but is no discard.
  EXPECT_EQ(gCardMemory.isVoid[2][kHearts], 1);
  EXPECT_EQ(gCardMemory.lastDiscard[2], kNoCard);
  EXPECT_EQ(gCardMemory.isVoid[4][kHearts], 0);
  EXPECT_EQ(gCardMemory.isVoid[1][kHearts], 0);
  EXPECT_EQ(gCardMemory.playedCount[kHearts], 2);
  EXPECT_EQ(gCardMemory.playedCount[kClubs], 1);
  EXPECT_EQ(gCardMemory.playedCount[kRuvezo], 1);
}

TEST_F(CardMemoryTest, DiscardOfABidderKeepsNilRank) {
  UpdateCardMemory({kNoCard, Card(5, kHearts), Card(3, kHearts), Card(2, kClubs), Card(9, kHearts)},
                   1, 4);
  EXPECT_EQ(gCardMemory.nilDiscardRank[3][kClubs], 13);
}

TEST_F(CardMemoryTest, TopRunFollowsSeatOrder) {
  // Ace, then a later King, moves the run down; a Queen while the King is out does not.
  UpdateCardMemory(
      {kNoCard, Card(12, kRuvezo), Card(0, kRuvezo), Card(1, kRuvezo), Card(2, kRuvezo)}, 1, 1);
  EXPECT_EQ(gCardMemory.topRunRank[kRuvezo], 12);
  UpdateCardMemory(
      {kNoCard, Card(10, kRuvezo), Card(3, kRuvezo), Card(4, kRuvezo), Card(5, kRuvezo)}, 1, 1);
  EXPECT_EQ(gCardMemory.topRunRank[kRuvezo], 12);
  UpdateCardMemory(
      {kNoCard, Card(11, kRuvezo), Card(6, kRuvezo), Card(7, kRuvezo), Card(8, kRuvezo)}, 1, 1);
  EXPECT_EQ(gCardMemory.topRunRank[kRuvezo], 11);
  // A King examined before the Ace (seat 1 before seat 2) moves the run to the Ace only.
  UpdateCardMemory(
      {kNoCard, Card(11, kHearts), Card(12, kHearts), Card(0, kHearts), Card(1, kHearts)}, 1, 2);
  EXPECT_EQ(gCardMemory.topRunRank[kHearts], 12);
}

TEST_F(CardMemoryTest, PushUpdatePopRestoresExactly) {
  UpdateCardMemory({kNoCard, Card(5, kHearts), Card(3, kRuvezo), Card(2, kClubs), Card(9, kHearts)},
                   1, 2);
  const TCardMemory before = gCardMemory;
  PushCardMemory();
  UpdateCardMemory(
      {kNoCard, Card(12, kDiamonds), Card(1, kHearts), Card(2, kDiamonds), Card(3, kDiamonds)}, 1,
      1);
  ASSERT_FALSE(MemoryEquals(gCardMemory, before));
  PopCardMemory();
  EXPECT_TRUE(MemoryEquals(gCardMemory, before));
  EXPECT_EQ(gCardMemoryDepth, 0);
}

TEST_F(CardMemoryTest, StackBoundsHold) {
  PopCardMemory();  // empty: nothing happens
  EXPECT_EQ(gCardMemoryDepth, 0);
  for (int i = 0; i < 20; ++i) PushCardMemory();
  EXPECT_EQ(gCardMemoryDepth, 14);
}

TEST_F(CardMemoryTest, ThoughtFlagsClearAtEachTrick) {
  MarkThoughtReady(2);
  MarkThoughtReady(4);
  EXPECT_EQ(gThoughtReady[2], 1);
  UpdateCardMemory(
      {kNoCard, Card(5, kHearts), Card(3, kHearts), Card(2, kHearts), Card(9, kHearts)}, 1, 4);
  EXPECT_EQ(gThoughtReady[2], 0);
  EXPECT_EQ(gThoughtReady[4], 0);
}

}  // namespace
