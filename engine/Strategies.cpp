// SPDX-License-Identifier: MIT
// Strategy codes and the card judgements of computer card play.
#include "engine/Strategies.h"

#include <array>
#include <bit>
#include <type_traits>

#include "engine/CardLookup.h"
#include "engine/HandVector.h"
#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

constexpr int kNone = -1;

// gTrickNumber is 13 right after the last trick; record 13 is always empty.
int CompletedTricks() {
  const int t = gTrickNumber;
  return t < 0 ? 0 : (t > 13 ? 13 : t);
}

const TTrick& CurrentTrick() { return gTricks[CompletedTricks()]; }

bool IsSeat(int seat) { return seat >= 1 && seat <= 4; }

using SuitSurvey = TPlayView;

// The trick's highest card of the suit, kNoCard when it holds none.
TCard HighestInTrick(const TTrick& trick, int suit) {
  TCard best = kNoCard;
  for (int seat = 1; seat <= 4; ++seat) {
    const TCard c = trick[seat];
    if (SuitOf(c) == suit && c > best) best = c;
  }
  return best;
}

int LeadSuit(const TTrick& trick) {
  return IsSeat(gTrickLeader) ? SuitOf(trick[gTrickLeader]) : kNone;
}

// What a player of this skill still knows of a card in completed trick t.
bool Remembered(int skill, int rank, int trick, int completed) {
  if (skill >= 4) return true;
  if (skill == 3) return rank >= 11 || trick >= completed - 2;
  return rank == 12;
}

// Higher cards of the suit found in the remembered completed tricks.
int RememberedHigher(TCard card, int suit, std::uint8_t skill) {
  const int completed = CompletedTricks();
  int found = 0;
  for (int t = 0; t < completed; ++t) {
    for (int seat = 1; seat <= 4; ++seat) {
      const TCard c = gTricks[t][seat];
      if (c > card && SuitOf(c) == suit && Remembered(skill, RankOf(c), t, completed)) ++found;
    }
  }
  return found;
}

constexpr std::uint64_t kSuitBits = (std::uint64_t{1} << 13) - 1;

// Cards in a 13-bit suit: two lookups, cheaper than the libgcc call std::popcount becomes on a
// target without the instruction.
constexpr std::array<std::uint8_t, 128> kBitsIn7 = [] {
  std::array<std::uint8_t, 128> table{};
  for (int i = 0; i < 128; ++i)
    for (int b = i; b != 0; b >>= 1) table[i] = static_cast<std::uint8_t>(table[i] + (b & 1));
  return table;
}();

int CountSuitBits(std::uint64_t cards, int suit) {
  const auto bits = static_cast<unsigned>(cards >> (13 * suit)) & kSuitBits;
  return kBitsIn7[bits & 127] + kBitsIn7[bits >> 7];
}

constexpr std::uint64_t kAceBits = std::uint64_t{1} << 12 | std::uint64_t{1} << 25 |
                                   std::uint64_t{1} << 38 | std::uint64_t{1} << 51;
constexpr std::uint64_t kKingBits = kAceBits >> 1;

std::uint64_t TrickBits(const TTrick& trick) {
  std::uint64_t bits = 0;
  for (int seat = 1; seat <= 4; ++seat) {
    const TCard c = trick[seat];
    if (SuitOf(c) >= 0) bits |= std::uint64_t{1} << c;
  }
  return bits;
}

std::uint64_t RememberedOf(std::uint64_t played, std::uint64_t recent, std::uint8_t skill) {
  if (skill >= 4) return played;
  if (skill == 3) return (played & (kAceBits | kKingBits)) | recent;
  return played & kAceBits;
}

}  // namespace

std::uint64_t RememberedCardsOfTricks(std::uint8_t skill) {
  const int completed = CompletedTricks();
  std::uint64_t played = 0, recent = 0;
  for (int t = 0; t < completed; ++t) {
    const std::uint64_t bits = TrickBits(gTricks[t]);
    played |= bits;
    if (t >= completed - 2) recent |= bits;
  }
  return RememberedOf(played, recent, skill);
}

std::uint64_t RememberedCards(std::uint8_t skill) {
  // The memory records each trick as the game completes it; anything else (a table set up by
  // hand, a trick being taken back) is read from the tricks themselves.
  const TCardMemory& m = gCardMemory;
  if (m.tricksRecorded != CompletedTricks()) return RememberedCardsOfTricks(skill);
  return RememberedOf(m.playedCards, m.recentCards[0] | m.recentCards[1], skill);
}

namespace {

// RememberedHigher from the view's set. A completed trick cannot hold a card twice, so the count
// of a set is the count of the scan.
int RememberedHigher(const TPlayView& view, TCard card, int suit) {
  if (suit < 0) return RememberedHigher(card, suit, view.skill);
  const std::uint64_t higher = ~((std::uint64_t{2} << card) - 1);
  return CountSuitBits(view.Remembered() & higher, suit);
}

// CardIsBoss with the view's remembered cards.
bool IsBoss(const TPlayView& view, TCard card) {
  const int suit = SuitOf(card);
  if (suit < 0) return false;
  return 12 - RankOf(card) - RememberedHigher(view, card, suit) <= 0;
}

bool HoldsCard(const THand& hand, TCard card) {
  for (const TCard c : hand)
    if (c == card) return true;
  return false;
}

int RankAt(const THand& hand, int slot) { return RankOf(hand[slot]); }

// Tie orders of codes 5 and 23 (k = 1..4) and of codes 6 and 24 (k = 1..3).
constexpr int kAnySuitOrder[4][4] = {{0, 1, 2, 3}, {3, 1, 2, 0}, {2, 3, 0, 1}, {1, 3, 0, 2}};
constexpr int kSideSuitOrder[3][3] = {{2, 3, 1}, {3, 1, 2}, {1, 2, 3}};

// The suit whose highest (or lowest) card wins the comparison; the later suit in the order wins
// a tie. kNone when no compared suit has a card.
int TieSuit(const SuitSurvey& s, const THand& legal, const int* order, int n, bool highest) {
  int bestSuit = kNone;
  int bestRank = 0;
  for (int i = 0; i < n; ++i) {
    const int suit = order[i];
    const int slot = highest ? s.high[suit] : s.low[suit];
    const int rank = slot == kNone ? (highest ? -1 : 13) : RankAt(legal, slot);
    const bool bestIsBetter = highest ? bestRank > rank : bestRank < rank;
    if (bestSuit == kNone || !bestIsBetter) {
      bestSuit = suit;
      bestRank = rank;
    }
  }
  if (bestSuit == kNone || s.count[bestSuit] == 0) return kNone;
  return bestSuit;
}

int BossOfSuit(const TPlayView& s, int suit) {
  const int slot = s.high[suit];
  return slot != kNone && IsBoss(s, s.legal[slot]) ? slot : kNone;
}

int ProtectInSuit(const SuitSurvey& s, const THand& legal, int suit, TSeat seat) {
  if (s.count[suit] == 0) return kNone;
  const TSeat partner = PartnerOf(seat);
  const int r = gCardMemory.nilDiscardRank[partner][suit];
  int best = kNone;
  for (int slot = 0; slot < 13; ++slot) {
    const TCard c = legal[slot];
    if (SuitOf(c) != suit || RankOf(c) < r - 1) continue;
    if (best == kNone || c < legal[best]) best = slot;
  }
  return best;
}

// A low side card worth throwing away: no sure winner, few honours in its suit, low, from a short
// suit, never in a suit the partner has shown out of.
int WeakNonSpade(const TPlayView& s, const THand& legal, TSeat seat, TPlayStrategy& used) {
  std::int16_t places[3] = {static_cast<std::int16_t>(s.low[1]),
                            static_cast<std::int16_t>(s.low[2]),
                            static_cast<std::int16_t>(s.low[3])};
  if (places[0] == kNone && places[1] == kNone && places[2] == kNone) {
    if (s.low[0] == kNone) return kNone;
    used = kStrategyLowestSpade;
    return s.low[0];
  }
  const TSeat partner = PartnerOf(seat);
  const std::int16_t original[3] = {places[0], places[1], places[2]};
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (places[i] == kNone) continue;
    if (VoidInSuit(partner, i + 1) || IsBoss(s, legal[places[i]]))
      places[i] = kNone;
    else
      any = true;
  }
  if (!any)
    for (int i = 0; i < 3; ++i) places[i] = original[i];

  int honours[3] = {0, 0, 0};
  for (int slot = 0; slot < 13; ++slot) {
    const int suit = SuitOf(legal[slot]);
    if (suit >= 1 && RankOf(legal[slot]) >= 8) ++honours[suit - 1];
  }
  int fewest = 99;
  for (int i = 0; i < 3; ++i)
    if (places[i] != kNone && honours[i] < fewest) fewest = honours[i];
  for (int i = 0; i < 3; ++i)
    if (places[i] != kNone && honours[i] > fewest) places[i] = kNone;

  bool someLow = false;
  for (int i = 0; i < 3; ++i)
    if (places[i] != kNone && RankAt(legal, places[i]) <= 7) someLow = true;
  if (someLow)
    for (int i = 0; i < 3; ++i)
      if (places[i] != kNone && RankAt(legal, places[i]) > 7) places[i] = kNone;

  int shortest = 99;
  for (int i = 0; i < 3; ++i)
    if (places[i] != kNone && s.count[i + 1] < shortest) shortest = s.count[i + 1];
  for (int i = 0; i < 3; ++i)
    if (places[i] != kNone && s.count[i + 1] > shortest) places[i] = kNone;

  ShuffleShorts(places, 3);
  for (const std::int16_t slot : places) {
    if (slot == kNone) continue;
    used = static_cast<TPlayStrategy>(kStrategyLowestSpade + SuitOf(legal[slot]));
    return slot;
  }
  return kNone;
}

}  // namespace

TPlayView::TPlayView(const THand& legalCards, std::uint8_t playerSkill)
    : legal(legalCards), skill(playerSkill) {
#if RUVEZO_HAND_VECTOR
  // The set of the cards gives each suit's lowest and highest card, and one comparison of every
  // slot finds the first slot holding it; the counts are of slots, so a hand that holds a card
  // twice (never dealt, but a hand is any thirteen bytes) is counted as it stands.
  using namespace hand_vector;
  const __m128i slots = Load(legal);
  for (int slot = 0; slot < 13; ++slot) {
    const unsigned c = static_cast<std::uint8_t>(legal[slot]);
    cards |= std::uint64_t{c < 52} << (c & 63);
  }
  for (int suit = 0; suit < 4; ++suit) {
    const std::uint64_t held = cards & (kSuitBits << (13 * suit));
    const unsigned inSuit = SlotBits(InRange(slots, 13 * suit, 13 * suit + 12));
    count[suit] = kBitsIn7[inSuit & 127] + kBitsIn7[inSuit >> 7];
    if (held == 0) continue;
    low[suit] = FirstSlotOf(slots, static_cast<TCard>(std::countr_zero(held)));
    high[suit] = FirstSlotOf(slots, static_cast<TCard>(63 - std::countl_zero(held)));
  }
#else
  // A set of the cards and the slot of each answer at once; a hand that holds a card twice
  // (never dealt, but a hand is any thirteen bytes) is surveyed slot by slot instead.
  std::uint64_t repeated = 0;
  std::int8_t slotOf[65] = {};  // [63] takes the empty slots, [64] answers for a suit not held
  slotOf[64] = -1;
  for (int slot = 0; slot < 13; ++slot) {
    // Without branches: the empty slots fall anywhere, and a branch on them mispredicts.
    const unsigned c = static_cast<std::uint8_t>(legal[slot]);
    const unsigned valid = c < 52;
    const std::uint64_t bit = std::uint64_t{valid} << (c & 63);
    repeated |= cards & bit;
    cards |= bit;
    slotOf[63 ^ ((63 ^ c) & (0u - valid))] = static_cast<std::int8_t>(slot);
  }
  if (repeated == 0) {
    for (int suit = 0; suit < 4; ++suit) {
      const std::uint64_t held = cards & (kSuitBits << (13 * suit));
      count[suit] = CountSuitBits(cards, suit);
      low[suit] = slotOf[held != 0 ? std::countr_zero(held) : 64];
      high[suit] = slotOf[held != 0 ? 63 - std::countl_zero(held) : 64];
    }
    return;
  }
  // The lowest and highest card of each suit so far, beside their slots.
  TCard lowCard[4] = {52, 52, 52, 52}, highCard[4] = {-1, -1, -1, -1};
  for (int slot = 0; slot < 13; ++slot) {
    const TCard c = legal[slot];
    const int suit = SuitOf(c);
    if (suit < 0) continue;
    ++count[suit];
    if (c < lowCard[suit]) lowCard[suit] = c, low[suit] = slot;
    if (c > highCard[suit]) highCard[suit] = c, high[suit] = slot;
  }
#endif
}

std::uint64_t TPlayView::Remembered() const {
  if (!rememberedKnown_) {
    remembered_ = RememberedCards(skill);
    rememberedKnown_ = true;
  }
  return remembered_;
}

int PickCardForStrategy(TSeat seat, const THand& legal, TPlayStrategy code, std::uint8_t skill,
                        TPlayStrategy* usedCode) {
  return PickCardForStrategy(seat, TPlayView(legal, skill), code, usedCode);
}

int PickCardForStrategy(TSeat seat, const TPlayView& s, TPlayStrategy code,
                        TPlayStrategy* usedCode) {
  const THand& legal = s.legal;
  const TTrick& trick = CurrentTrick();
  int slot = kNone;
  TPlayStrategy used = code;

  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
      slot = s.high[code - 1];
      break;
    case kStrategyHighestAny:
    case kStrategyHighestNonSpade: {
      const bool any = code == kStrategyHighestAny;
      const int k = any ? RandomRange(1, 4) : RandomRange(1, 3);
      const int suit = any ? TieSuit(s, legal, kAnySuitOrder[k - 1], 4, true)
                           : TieSuit(s, legal, kSideSuitOrder[k - 1], 3, true);
      if (suit != kNone) {
        slot = s.high[suit];
        used = static_cast<TPlayStrategy>(kStrategyHighestSpade + suit);
      }
      break;
    }
    case kStrategyHighestLead: {
      const int lead = LeadSuit(trick);
      if (lead != kNone) {
        slot = s.high[lead];
        used = static_cast<TPlayStrategy>(kStrategyHighestSpade + lead);
      }
      break;
    }
    case 8:
    case 9:
    case 10:
    case 11:
    case kStrategyBeatLead: {
      const int suit = code == kStrategyBeatLead ? LeadSuit(trick) : code - kStrategyBeatSpade;
      if (suit == kNone) break;
      const TCard top = HighestInTrick(trick, suit);
      for (int i = 0; i < 13; ++i) {
        const TCard c = legal[i];
        if (SuitOf(c) == suit && c > top && (slot == kNone || c < legal[slot])) slot = i;
      }
      used = static_cast<TPlayStrategy>(kStrategyBeatSpade + suit);
      break;
    }
    case kStrategyMiddleSpade: {
      if (s.count[0] == 0) break;
      int n = s.count[0] / 2;
      n = n < 1 ? 1 : (n > 4 ? 4 : n);
      // The n-th lowest spade: the one with exactly n - 1 lower spades.
      for (int i = 0; i < 13 && slot == kNone; ++i) {
        if (SuitOf(legal[i]) != 0) continue;
        int lower = 0;
        for (int j = 0; j < 13; ++j)
          if (SuitOf(legal[j]) == 0 && legal[j] < legal[i]) ++lower;
        if (lower == n - 1) slot = i;
      }
      break;
    }
    case 19:
    case 20:
    case 21:
    case 22:
      slot = s.low[code - kStrategyLowestSpade];
      break;
    case kStrategyLowestAny:
    case kStrategyLowestNonSpade: {
      const bool any = code == kStrategyLowestAny;
      const int k = any ? RandomRange(1, 4) : RandomRange(1, 3);
      int suit = any ? TieSuit(s, legal, kAnySuitOrder[k - 1], 4, false)
                     : TieSuit(s, legal, kSideSuitOrder[k - 1], 3, false);
      if (suit == kNone && !any && s.count[0] > 0) suit = 0;
      if (suit != kNone) {
        slot = s.low[suit];
        used = static_cast<TPlayStrategy>(kStrategyLowestSpade + suit);
      }
      break;
    }
    case kStrategyLowestLead: {
      const int lead = LeadSuit(trick);
      if (lead != kNone) {
        slot = s.low[lead];
        used = static_cast<TPlayStrategy>(kStrategyLowestSpade + lead);
      }
      break;
    }
    case 31:
    case 32:
    case 33:
    case 34:
      slot = BossOfSuit(s, code - kStrategyBossSpade);
      used = static_cast<TPlayStrategy>(code - kStrategyBossSpade + kStrategyHighestSpade);
      break;
    case kStrategyBossAny: {
      const int first = RandomRange(1, 4) - 1;
      for (int i = 0; i < 4 && slot == kNone; ++i) {
        const int suit = (first + i) % 4;
        slot = BossOfSuit(s, suit);
        if (slot != kNone) used = static_cast<TPlayStrategy>(kStrategyBossSpade + suit);
      }
      break;
    }
    case 37:
    case 38:
    case 39:
      slot = ProtectInSuit(s, legal, code - kStrategyProtectHeart + 1, seat);
      break;
    case kStrategyProtectAny: {
      std::int16_t order[3] = {kStrategyProtectHeart, kStrategyProtectClub,
                               kStrategyProtectDiamond};
      ShuffleShorts(order, 3);
      for (int i = 0; i < 3 && slot == kNone; ++i) {
        slot = ProtectInSuit(s, legal, order[i] - kStrategyProtectHeart + 1, seat);
        if (slot != kNone) used = static_cast<TPlayStrategy>(order[i]);
      }
      break;
    }
    case 41:
    case 42:
    case 43:
    case 44:
    case kStrategyLoseLead: {
      const int suit = code == kStrategyLoseLead ? LeadSuit(trick) : code - kStrategyLoseSpade;
      if (suit == kNone) break;
      slot = HighestLosingCard(legal, trick, suit);
      used = static_cast<TPlayStrategy>(kStrategyLoseSpade + suit);
      break;
    }
    case kStrategyWeakNonSpade:
      slot = WeakNonSpade(s, legal, seat, used);
      break;
    default:
      // Codes the play logic never asks for: the last legal card.
      for (int i = 12; i >= 0 && slot == kNone; --i)
        if (legal[i] != kNoCard) slot = i;
      break;
  }

  if (slot == kNone) return kNone;
  if (usedCode != nullptr) *usedCode = used;
  return slot;
}

bool CardIsBoss(TSeat /*seat*/, TCard card, std::uint8_t skill) {
  const int suit = SuitOf(card);
  if (suit < 0) return false;
  return 12 - RankOf(card) - RememberedHigher(card, suit, skill) <= 0;
}

bool PartnerCardIsBoss(const THand& hand, const TTrick& trick, TSeat seat, TSeat leader,
                       std::uint8_t skill) {
  return PartnerCardIsBoss(TPlayView(hand, skill), trick, seat, leader);
}

bool PartnerCardIsBoss(const TPlayView& view, const TTrick& trick, TSeat seat, TSeat leader) {
  const THand& hand = view.legal;
  const TSeat partner = PartnerOf(seat);
  const TCard p = trick[partner];
  if (p == kNoCard || !IsSeat(leader)) return false;
  if (TrickWinner(trick, leader) != partner) return false;
  const int suit = SuitOf(p);
  int count = 12 - RankOf(p);
  if (CardsInTrick(trick) == 1) return true;
  for (const TCard c : hand)
    if (c > p && SuitOf(c) == suit) --count;
  count -= RememberedHigher(view, p, suit);
  return count <= 0;
}

bool CanBeatTrick(const THand& legal, const TTrick& trick, TSeat leader) {
  return CanBeatTrick(TPlayView(legal, 4), trick, leader);
}

bool CanBeatTrick(const TPlayView& s, const TTrick& trick, TSeat leader) {
  const THand& legal = s.legal;
  const TCard topSpade = HighestInTrick(trick, 0);
  if (topSpade != kNoCard) return s.high[0] != kNone && legal[s.high[0]] > topSpade;
  const int lead = IsSeat(leader) ? SuitOf(trick[leader]) : kNone;
  if (lead != kNone && s.high[lead] != kNone)
    return legal[s.high[lead]] > HighestInTrick(trick, lead);
  return s.count[0] > 0;
}

int HighestLosingCard(const THand& legal, const TTrick& trick, int suit) {
  const TCard top = HighestInTrick(trick, suit);
  const int limit = top == kNoCard ? 13 : RankOf(top);
  int best = kNone;
  for (int slot = 0; slot < 13; ++slot) {
    const TCard c = legal[slot];
    if (SuitOf(c) != suit || RankOf(c) >= limit) continue;
    if (best == kNone || c > legal[best]) best = slot;
  }
  return best;
}

namespace {

// The two opponents of a seat; false for a value that is no seat.
bool Opponents(TSeat seat, TSeat& a, TSeat& b) {
  if (seat == 1 || seat == 3) {
    a = 2, b = 4;
    return true;
  }
  if (seat == 2 || seat == 4) {
    a = 1, b = 3;
    return true;
  }
  return false;
}

}  // namespace

bool OpponentNilWinningTrick(TSeat seat) {
  TSeat opp[2];
  if (!Opponents(seat, opp[0], opp[1])) return false;
  const TTrick& trick = CurrentTrick();
  for (const TSeat o : opp) {
    if (NilAlive(o) && trick[o] != kNoCard && IsSeat(gTrickLeader) &&
        TrickWinner(trick, gTrickLeader) == o)
      return true;
  }
  return false;
}

bool OpponentNilYetToPlay(TSeat seat) {
  TSeat opp[2];
  if (!Opponents(seat, opp[0], opp[1])) return false;
  const TTrick& trick = CurrentTrick();
  for (const TSeat o : opp)
    if (NilAlive(o) && trick[o] == kNoCard) return true;
  return false;
}

bool DiscardLooksHigh(TSeat seat, std::uint8_t style) {
  if (!IsSeat(seat)) return false;
  const TCard discard = gCardMemory.lastDiscard[seat];
  if (discard == kNoCard) return true;
  int threshold = 5;
  if (style == 1)
    threshold = Chance(80) ? 4 : 5;
  else if (style == 2)
    threshold = Chance(50) ? 4 : 5;
  return RankOf(discard) >= threshold;
}

bool PassedLowerCardUnplayed(const TPass& pass, TCard card) {
  const int suit = SuitOf(card);
  if (suit < 0) return false;
  for (const TCard c : pass)
    if (SuitOf(c) == suit && c < card && !CardAlreadyPlayed(c)) return true;
  return false;
}

bool PassedSideSuitCardUnplayed(const TPass& pass) {
  for (const TCard c : pass)
    if (SuitOf(c) >= 1 && !CardAlreadyPlayed(c)) return true;
  return false;
}

bool AllHigherCardsAccounted(const THand& hand, TCard card) {
  const int suit = SuitOf(card);
  if (suit < 0) return false;
  for (int rank = RankOf(card) + 1; rank <= 12; ++rank) {
    const TCard c = MakeCard(rank, suit);
    if (!HoldsCard(hand, c) && !CardAlreadyPlayed(c)) return false;
  }
  return true;
}

bool VoidInSuit(TSeat seat, int suit) {
  return IsSeat(seat) && suit >= 0 && suit <= 3 && gCardMemory.isVoid[seat][suit] != 0;
}

bool VoidInSideSuits(TSeat seat) {
  return VoidInSuit(seat, 1) && VoidInSuit(seat, 2) && VoidInSuit(seat, 3);
}

int RankOrMinusOne(const THand& hand, int slot) {
  if (slot < 0 || slot > 12 || hand[slot] == kNoCard) return -1;
  return RankOf(hand[slot]);
}

int RankOrThirteen(const THand& hand, int slot) {
  if (slot < 0 || slot > 12 || hand[slot] == kNoCard) return 13;
  return RankOf(hand[slot]);
}

namespace {

template <typename Count>
void Exchange(std::int16_t* values, Count n) {
  for (int i = n * n * n; i > 0; --i) {
    const int a = RandomValue() % n;
    int b = RandomValue() % n;
    while (b == a) b = RandomValue() % n;
    const std::int16_t t = values[a];
    values[a] = values[b];
    values[b] = t;
  }
}

}  // namespace

void ShuffleShorts(std::int16_t* values, int n) {
  if (values == nullptr || n < 2) return;  // one place has no second position to exchange with
  // Every caller shuffles three places; a constant count spares some sixty divisions.
  if (n == 3)
    Exchange(values, std::integral_constant<int, 3>{});
  else
    Exchange(values, n);
}
