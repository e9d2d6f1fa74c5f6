// SPDX-License-Identifier: MIT
// Computer nil card passing.
#include "engine/Passing.h"

#include <algorithm>

#include "engine/Rules.h"
#include "engine/Strategies.h"

namespace {

constexpr int kTen = 8, kJack = 9, kQueen = 10, kEight = 6, kNine = 7;

// The count side cards of lowest rank, the first met in slot order winning ties.
void PassLowSideCards(const THand& hand, TPass& out, int count) {
  // Each replacement lowers the ranks held, so the scan ends; the bound only guards that.
  int restarts = 0;
  for (int slot = 0; slot < 13; ++slot) {
    const TCard card = hand[slot];
    if (card == kNoCard || IsSpade(card) || PassHasCard(out, card)) continue;
    int place = 0;
    while (place < count && out[place] != kNoCard && CardRank(out[place]) <= CardRank(card))
      ++place;
    if (place == count) continue;
    if (out[place] == kNoCard) {
      out[place] = card;
    } else {
      out[place] = card;
      if (++restarts > 13 * 13) break;
      slot = -1;
    }
  }
}

// Short of side cards, the partner tops up with his lowest Ruvezo: the nil bidder gives the full
// count, and a hand that received more cards than it gave would lose one.
void TopUpWithLowRuvezo(const THand& hand, TPass& out, int count) {
  for (int place = 0; place < count; ++place) {
    if (out[place] != kNoCard) continue;
    int lowest = -1;
    for (int slot = 0; slot < 13; ++slot) {
      const TCard card = hand[slot];
      if (card == kNoCard || !IsSpade(card) || PassHasCard(out, card)) continue;
      if (lowest < 0 || CardRank(card) < CardRank(hand[lowest])) lowest = slot;
    }
    if (lowest < 0) return;
    out[place] = hand[lowest];
  }
}

int Pick(TSeat seat, const THand& cards, TPlayStrategy code, std::uint8_t skill) {
  return PickCardForStrategy(seat, cards, code, skill);
}

// The high card the nil bidder gives next from what he still holds.
int ChooseHighCard(TSeat seat, const THand& copy, std::uint8_t skill, int spadesBeforeExchange) {
  int choice = -1;
  const int spade = Pick(seat, copy, kStrategyHighestSpade, skill);
  if (spade >= 0) {
    const int rank = CardRank(copy[spade]);
    if (rank >= kQueen) {
      choice = spade;
    } else if (rank == kTen || rank == kJack) {
      choice = spade;
      if (CountSuit(copy, kRuvezo) > 2) {
        const int any = Pick(seat, copy, kStrategyHighestAny, skill);
        if (any >= 0 && CountSuit(copy, CardSuit(copy[any])) <= 3) choice = any;
      }
    } else if ((rank == kEight || rank == kNine) && spadesBeforeExchange == 1) {
      choice = spade;
    }
  }
  if (choice < 0 && skill == 4) {
    const int high[3] = {Pick(seat, copy, kStrategyHighestHeart, skill),
                         Pick(seat, copy, kStrategyHighestClub, skill),
                         Pick(seat, copy, kStrategyHighestDiamond, skill)};
    const int length[3] = {CountSuit(copy, kHearts), CountSuit(copy, kClubs),
                           CountSuit(copy, kDiamonds)};
    for (int i = 0; i < 3; ++i) {
      const bool shortest = length[i] < length[(i + 1) % 3] && length[i] < length[(i + 2) % 3];
      if (high[i] >= 0 && CardRank(copy[high[i]]) >= kJack && shortest) choice = high[i];
    }
  }
  if (choice < 0) choice = Pick(seat, copy, kStrategyHighestNonSpade, skill);
  // Only a hand short of thirteen cards can hold nothing but low Ruvezo here.
  if (choice < 0) choice = LastCardSlot(copy);
  return choice;
}

}  // namespace

void ChooseCardsToPass(TSeat seat, const THand& hand, std::uint8_t skill, bool partnerOfNil,
                       TPass& out, std::int16_t count) {
  ClearPass(out);
  if (!HandIsValid(hand)) return;
  const int n = std::clamp<int>(count, 0, 4);
  if (partnerOfNil) {
    PassLowSideCards(hand, out, n);
    TopUpWithLowRuvezo(hand, out, n);
    return;
  }
  THand copy = hand;
  const int spadesBeforeExchange = CountSuit(hand, kRuvezo);
  for (int place = 0; place < n; ++place) {
    const int slot = ChooseHighCard(seat, copy, skill, spadesBeforeExchange);
    if (slot < 0) break;
    out[place] = copy[slot];
    copy[slot] = kNoCard;
  }
}
