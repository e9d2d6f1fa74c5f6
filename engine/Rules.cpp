// SPDX-License-Identifier: MIT
// Rules of play.
#include "engine/Rules.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "engine/CardLookup.h"
#include "engine/HandVector.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

bool IsCard(TCard c) { return c >= 0 && c <= 51; }

// Every hand operation starts with this check, so it is kept branch-free: -1..51 is 0..52 once
// shifted by one, a single unsigned comparison per byte.
template <typename Range>
bool AllValues(const Range& cards) {
  bool valid = true;
  for (const TCard c : cards) valid &= static_cast<std::uint8_t>(c + 1) <= 52;
  return valid;
}

const TTrick& CurrentTrick() { return gTricks[std::clamp<int>(gTrickNumber, 0, 13)]; }

bool LeadsTwoOfClubs(const THand& hand) {
  const std::uint8_t style = gGameRules.leadStyle;
  // When the rules changed mid-hand and the leader lacks the Two, the plain lead rules apply,
  // so a player is never left without a legal card.
  return gTrickNumber == 0 && (style == kLeadTwoOfClubs || style == kLeadTwoOfClubsLow) &&
         HasCard(hand, kTwoOfClubs);
}

bool FollowsLowestClub() { return gTrickNumber == 0 && gGameRules.leadStyle == kLeadTwoOfClubsLow; }

bool IsLeading() { return gCurrentPlayer == gTrickLeader; }

int LedSuit() { return CardSuit(TrickCard(CurrentTrick(), gTrickLeader)); }

bool OnlySpades(const THand& hand) {
  return std::all_of(hand.begin(), hand.end(), [](TCard c) { return !IsCard(c) || IsSpade(c); });
}

}  // namespace

// --- Hands --------------------------------------------------------------------------------------

void ClearHand(THand& hand) { hand.fill(kNoCard); }

void CopyHand(const THand& src, THand& dst) {
  if (HandIsValid(src)) dst = src;
}

bool HandIsValid(const THand& hand) { return AllValues(hand); }

bool HandIsEmpty(const THand& hand) {
  return !HandIsValid(hand) ||
         std::all_of(hand.begin(), hand.end(), [](TCard c) { return c == kNoCard; });
}

int CountCards(const THand& hand) {
  if (!HandIsValid(hand)) return 0;
  return static_cast<int>(std::count_if(hand.begin(), hand.end(), IsCard));
}

int CountSuit(const THand& hand, int suit) {
  if (!HandIsValid(hand)) return 0;
  return static_cast<int>(std::count_if(hand.begin(), hand.end(),
                                        [&](TCard c) { return IsCard(c) && CardSuit(c) == suit; }));
}

int CountInRange(const THand& hand, int lo, int hi) {
  if (!HandIsValid(hand)) return 0;
  return static_cast<int>(std::count_if(hand.begin(), hand.end(),
                                        [&](TCard c) { return IsCard(c) && c >= lo && c <= hi; }));
}

int CountRank(const THand& hand, int rank) {
  if (!HandIsValid(hand)) return 0;
  return static_cast<int>(std::count_if(hand.begin(), hand.end(),
                                        [&](TCard c) { return IsCard(c) && CardRank(c) == rank; }));
}

bool HasCard(const THand& hand, TCard card) {
  if (!IsCard(card) || !HandIsValid(hand)) return false;
  return std::find(hand.begin(), hand.end(), card) != hand.end();
}

int FindCard(const THand& hand, TCard card) {
  if (!IsCardValue(card) || !HandIsValid(hand)) return 13;
  return static_cast<int>(std::find(hand.begin(), hand.end(), card) - hand.begin());
}

int FirstCardOfSuit(const THand& hand, int suit) {
  if (!HandIsValid(hand)) return -1;
  for (int slot = 0; slot < 13; ++slot)
    if (IsCard(hand[slot]) && CardSuit(hand[slot]) == suit) return slot;
  return -1;
}

int NextCardSlot(const THand& hand, int from) {
  if (!HandIsValid(hand)) return 13;
  for (int slot = std::max(from, 0); slot < 13; ++slot)
    if (IsCard(hand[slot])) return slot;
  return 13;
}

int LastCardSlot(const THand& hand) {
  if (!HandIsValid(hand)) return -1;
  for (int slot = 12; slot >= 0; --slot)
    if (IsCard(hand[slot])) return slot;
  return -1;
}

void SortHand(THand& hand) {
  if (!HandIsValid(hand)) return;
  // Every deal sorts four hands: written back from a set of the cards, the empty slots first,
  // as the byte 255 compares below every card. A hand holding a card twice sorts by insertion.
  std::uint64_t cards = 0, repeated = 0;
  int empty = 0;
  for (const TCard c : hand) {
    const std::uint64_t bit = c >= 0 ? std::uint64_t{1} << c : 0;
    repeated |= cards & bit;
    cards |= bit;
    empty += c < 0;
  }
  if (repeated == 0) {
    int slot = 0;
    for (; slot < empty; ++slot) hand[slot] = kNoCard;
    for (; cards != 0; cards &= cards - 1) hand[slot++] = static_cast<TCard>(std::countr_zero(cards));
    return;
  }
  // Cards that compare equal are the same byte, so any sort leaves the same hand; an insertion
  // sort needs about half the comparisons of exchanging neighbours pass after pass.
  for (int slot = 1; slot < 13; ++slot) {
    const TCard card = hand[slot];
    int to = slot;
    for (; to > 0 && hand[to - 1] > card; --to) hand[to] = hand[to - 1];
    hand[to] = card;
  }
}

// --- Tricks -------------------------------------------------------------------------------------

void ClearTrick(TTrick& trick) { trick.fill(kNoCard); }
void CopyTrick(const TTrick& src, TTrick& dst) { dst = src; }

TCard TrickCard(const TTrick& trick, int seat) {
  return (seat >= 0 && seat <= 4) ? trick[seat] : kNoCard;
}

int CardsInTrick(const TTrick& trick) {
  return static_cast<int>(std::count_if(trick.begin() + 1, trick.end(), IsCard));
}

int EmptyTrickSlots(const TTrick& trick) {
  return static_cast<int>(std::count(trick.begin() + 1, trick.end(), kNoCard));
}

bool TrickComplete(const TTrick& trick) { return CardsInTrick(trick) == 4; }

bool TrickHasCard(const TTrick& trick, TCard card) {
  return IsCard(card) && std::find(trick.begin() + 1, trick.end(), card) != trick.end();
}

int HighestOfSuitInTrick(const TTrick& trick, int suit) {
  int best = 0;
  for (int seat = 1; seat <= 4; ++seat) {
    const TCard c = trick[seat];
    if (IsCard(c) && CardSuit(c) == suit && (best == 0 || c > trick[best])) best = seat;
  }
  return best;
}

TSeat TrickWinner(const TTrick& trick, TSeat leader) {
  if (leader < 1 || leader > 4) leader = 1;
  int suit = SuitOf(trick[leader]);
  int best = leader;
  for (int seat = 1; seat <= 4; ++seat) {
    if (SuitOf(trick[seat]) == kRuvezo) {
      suit = gTrumpSuit;
      best = seat;
      break;
    }
  }
  if (suit < 0) return static_cast<TSeat>(best);  // no card is of a suit below 0
  for (int seat = 1; seat <= 4; ++seat) {
    const TCard c = trick[seat];
    if (SuitOf(c) == suit && c > trick[best]) best = seat;
  }
  return static_cast<TSeat>(best);
}

TCard WinningCard(const TTrick& trick, TSeat leader) { return trick[TrickWinner(trick, leader)]; }

bool CardAlreadyPlayed(TCard card) {
  if (!IsCard(card)) return false;
  const int last = std::clamp<int>(gTrickNumber, 0, 13);
  for (int t = 0; t <= last; ++t)
    if (TrickHasCard(gTricks[t], card)) return true;
  return false;
}

// --- Passes and the deck ------------------------------------------------------------------------

void ClearPass(TPass& pass) { pass.fill(kNoCard); }
void CopyPass(const TPass& src, TPass& dst) { dst = src; }

int CountPass(const TPass& pass) {
  return static_cast<int>(std::count_if(pass.begin(), pass.end(), IsCard));
}

bool PassHasCard(const TPass& pass, TCard card) {
  return IsCard(card) && std::find(pass.begin(), pass.end(), card) != pass.end();
}

void AddPassedCards(THand& hand, const TPass& pass) {
  if (!HandIsValid(hand)) return;
  int slot = 0;
  for (const TCard c : pass) {
    if (!IsCard(c)) continue;
    while (slot < 13 && hand[slot] != kNoCard) ++slot;
    if (slot == 13) break;
    hand[slot++] = c;
  }
  SortHand(hand);
}

void RemovePassedCards(THand& hand, const TPass& pass) {
  if (!HandIsValid(hand)) return;
  for (TCard& c : hand)
    if (PassHasCard(pass, c)) c = kNoCard;
}

void PassCounts(std::int16_t& team13, std::int16_t& team24) {
  auto count = [](TSeat a, TSeat b) -> std::int16_t {
    if (gBids[a] == kBidBlindNil || gBids[b] == kBidBlindNil)
      return static_cast<std::int16_t>(gGameRules.passCountBlindNil);
    if (gBids[a] == kBidNil || gBids[b] == kBidNil)
      return static_cast<std::int16_t>(gGameRules.passCountNil);
    return 0;
  };
  team13 = count(1, 3);
  team24 = count(2, 4);
}

void ClearDeck(TDeck deck) { std::fill(deck.begin(), deck.end(), kNoCard); }

bool DeckIsValid(std::span<const TCard, 52> deck) { return AllValues(deck); }

void ShuffleDeck(TDeck deck) {
  // Exchanged in a local copy: a byte store through the caller's pointer may alias the
  // generator's state, which would then be reloaded after every exchange.
  TCard cards[52];
  for (int i = 0; i < 52; ++i) cards[i] = static_cast<TCard>(i);
  for (int n = 0; n < 1000; ++n) {
    const int a = RandomValue() % 52;
    int b;
    do b = RandomValue() % 52;
    while (b == a);
    std::swap(cards[a], cards[b]);
  }
  std::copy(std::begin(cards), std::end(cards), deck.begin());
}

void DealDeck(std::span<const TCard, 52> deck, THand& hand1, THand& hand2, THand& hand3,
              THand& hand4) {
  if (!DeckIsValid(deck)) return;
  THand* hands[4] = {&hand1, &hand2, &hand3, &hand4};
  for (int i = 0; i < 13; ++i)
    for (int k = 0; k < 4; ++k) (*hands[k])[i] = deck[4 * i + k];
  for (THand* hand : hands) SortHand(*hand);
}

// --- Legality -----------------------------------------------------------------------------------

bool IsLegalPlay(const THand& hand, int slot) {
  if (slot < 0 || slot > 12 || !HandIsValid(hand)) return false;
  const TCard card = hand[slot];
  if (!IsCard(card)) return false;
  if (IsLeading()) {
    if (LeadsTwoOfClubs(hand)) return card == kTwoOfClubs;
    return !IsSpade(card) || SpadesBroken() || OnlySpades(hand);
  }
  if (FollowsLowestClub()) {
    const int firstClub = FirstCardOfSuit(hand, kClubs);
    return firstClub < 0 || slot == firstClub;
  }
  const int led = LedSuit();
  return CardSuit(card) == led || FirstCardOfSuit(hand, led) < 0;
}

void GetPlayableCards(const THand& hand, THand& out) {
  const bool leading = IsLeading();
  // Only a valid hand can hold the Two.
  if (leading && LeadsTwoOfClubs(hand)) {
    ClearHand(out);
    out[FindCard(hand, kTwoOfClubs)] = kTwoOfClubs;
    return;
  }
#if RUVEZO_HAND_VECTOR
  // Every computer card decision starts here: each test is made of all thirteen slots at once.
  if (leading || !FollowsLowestClub()) {
    using namespace hand_vector;
    const __m128i slots = Load(hand);
    if (SlotBits(InRange(slots, -1, 51)) != 0x1fffu) {
      ClearHand(out);
      return;
    }
    int lo = 13, hi = 51;  // the cards that may be played, when there are any
    if (leading) {
      if (SpadesBroken()) lo = 0;
    } else {
      const int led = LedSuit();
      lo = led < 0 ? 52 : 13 * led;
      hi = lo + 12;
    }
    const __m128i keep = InRange(slots, lo, hi);
    // The slots not kept become all ones, the empty marker.
    if (SlotBits(keep) != 0)
      Store(_mm_or_si128(slots, _mm_xor_si128(keep, _mm_set1_epi8(-1))), out);
    else
      out = hand;
    return;
  }
#endif
  // One pass without branches on the cards. The hand's validity is checked in the same pass,
  // and an invalid hand clears the result.
  bool any = false, valid = true;
  const auto keep = [&](auto&& test) {
    for (int slot = 0; slot < 13; ++slot) {
      const TCard c = hand[slot];
      // & rather than &&: the empty slots fall anywhere, and a branch on them mispredicts.
      const bool k = IsCard(c) & test(slot, c);
      out[slot] = k ? c : kNoCard;
      any |= k;
      valid &= static_cast<std::uint8_t>(c + 1) <= 52;
    }
  };
  if (leading) {
    const bool broken = SpadesBroken();
    keep([&](int, TCard c) { return broken | (static_cast<std::uint8_t>(c) > 12); });
  } else if (FollowsLowestClub()) {
    const int firstClub = FirstCardOfSuit(hand, kClubs);
    keep([&](int slot, TCard) { return slot == firstClub; });
  } else {
    const int led = LedSuit();
    const int first = 13 * led;  // of the led suit; a range test is cheaper than a division
    keep([&](int, TCard c) { return static_cast<unsigned>(c - first) < 13u; });
  }
  if (!valid)
    ClearHand(out);
  else if (!any)
    out = hand;
}

// --- Partnership sums ---------------------------------------------------------------------------

namespace {
template <typename T>
std::int16_t OpponentSum(TSeat seat, const T (&table)[5]) {
  if (seat == 1 || seat == 3) return static_cast<std::int16_t>(table[2] + table[4]);
  if (seat == 2 || seat == 4) return static_cast<std::int16_t>(table[1] + table[3]);
  return 0;
}
}  // namespace

std::int16_t OpponentTricks(TSeat seat) { return OpponentSum(seat, gTricksTaken); }
std::int16_t OpponentBids(TSeat seat) { return OpponentSum(seat, gBids); }
