// SPDX-License-Identifier: MIT
// Shared by the card-play tests: cards written as "QH", "TS", "2C" (S for Ruvezo), hands and
// tricks built from them, and a fixture that starts every test from a fresh hand.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace playtest {

inline TCard Card(const std::string& text) {
  static const std::string kRanks = "23456789TJQKA";
  static const std::string kSuits = "SHCD";
  if (text.size() != 2) return kNoCard;
  const auto rank = kRanks.find(text[0]);
  const auto suit = kSuits.find(text[1]);
  if (rank == std::string::npos || suit == std::string::npos) return kNoCard;
  return MakeCard(static_cast<int>(rank), static_cast<int>(suit));
}

inline std::string Name(TCard card) {
  if (CardSuit(card) < 0) return "--";
  return std::string(1, "23456789TJQKA"[CardRank(card)]) + "SHCD"[CardSuit(card)];
}

// A sorted hand of the listed cards; the empty slots come first, as after play.
inline THand Hand(const std::string& cards) {
  THand hand = kEmptyHand;
  std::istringstream in(cards);
  std::string word;
  for (int slot = 0; slot < 13 && in >> word; ++slot) hand[slot] = Card(word);
  SortHand(hand);
  return hand;
}

// "-- 9H -- --": the cards of seats 1..4.
inline TTrick Trick(const std::string& cards) {
  TTrick trick = kEmptyTrick;
  std::istringstream in(cards);
  std::string word;
  for (int seat = 1; seat <= 4 && in >> word; ++seat) trick[seat] = Card(word);
  return trick;
}

inline std::string SlotName(const THand& hand, int slot) {
  return slot < 0 || slot > 12 ? "none" : Name(hand[slot]);
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gGameRules = kDefaultGameRules;
    gSeatLevels = {{0, 4, 4, 4, 4}, {0, 2, 2, 2, 2}};
    gGameMode = kGameModeSolo;
    ResetGameTables();
    for (int seat = 1; seat <= 4; ++seat) gBids[seat] = 3;
    gGamePhase = 30;
    SeedRandom(1);
  }
  void TearDown() override {
    gGameRules = kDefaultGameRules;
    gSeatLevels = kDefaultSeatLevels;
    gResourceModule = nullptr;
    gGamePhase = 0;
  }

  // The current trick: `cards` by seat, led by `leader`, `toPlay` to play next.
  static void SetTrick(const std::string& cards, TSeat leader, TSeat toPlay, int number = 0) {
    gTrickNumber = static_cast<std::int16_t>(number);
    gTricks[number] = Trick(cards);
    gTrickLeader = leader;
    gCurrentPlayer = toPlay;
  }
};

}  // namespace playtest
