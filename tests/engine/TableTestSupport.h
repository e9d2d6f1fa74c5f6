// SPDX-License-Identifier: MIT
// Shared by the rules, bidding and passing tests: cards by rank and suit number, hands built from
// them, and a fixture that starts and leaves every test under the default rules.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "engine/Rules.h"
#include "engine/Tables.h"

namespace tabletest {

// Rank 0..12 (two to ace), suit 0..3 (0 is Ruvezo).
constexpr TCard C(int rank, int suit) { return static_cast<TCard>(rank + 13 * suit); }

// A sorted hand of the listed cards, the rest of it empty.
inline THand Hand(std::initializer_list<TCard> cards) {
  THand hand = kEmptyHand;
  std::copy(cards.begin(), cards.end(), hand.begin());
  SortHand(hand);
  return hand;
}

// Tests that change the game rules get the defaults back whatever they did.
class DefaultRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { gGameRules = kDefaultGameRules; }
  void TearDown() override { gGameRules = kDefaultGameRules; }
};

}  // namespace tabletest
