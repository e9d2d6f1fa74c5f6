// SPDX-License-Identifier: MIT
// Computer bidding. The draws are made in the order of the steps below, each parameter drawn where
// it is first needed, so a seeded game replays exactly.
#include "engine/Bidding.h"

#include <algorithm>

#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

constexpr TCard Card(int rank, int suit) { return static_cast<TCard>(rank + 13 * suit); }

enum Style { kConservative = 1, kAverage = 2, kAggressive = 3 };

struct StyleTable {
  int ruffChance;          // R
  int clubBonusRankAbove;  // lead style 4: lowest club above this rank is worth a trick
  TCard nilClubLimit;      // nil: lowest club must be below this card
  TCard dangerousSpade;    // nil: Ruvezo from this card up are risky
  int shortSuitAtMost;     // nil: a side suit this short with a high honour is risky
  int catchUpTolerance;
};

constexpr StyleTable kStyles[4] = {
    {},
    {85, 3, Card(6, kClubs), Card(6, kRuvezo), 4, 1},
    {80, 4, Card(6, kClubs), Card(7, kRuvezo), 3, 2},
    {71, 4, Card(7, kClubs), Card(8, kRuvezo), 2, 3},
};

int TeamCeilingBase(int style) {
  const bool tenForTwo = gGameRules.tenForTwo != 0;
  switch (style) {
    case kConservative:
      return tenForTwo ? (Chance(25) ? 10 : 9) : 9;
    case kAverage:
      return 10;
    default:
      return tenForTwo ? 10 : 11;
  }
}

int NilStrengthLimit(int style) {
  switch (style) {
    case kConservative:
      return 0;
    case kAverage:
      return 1;
    default:
      return Chance(40) ? 1 : 2;
  }
}

int PartnerNilBonusLimit(int style) {
  switch (style) {
    case kConservative:
      return 1;
    case kAverage:
      return Chance(50) ? 3 : 2;
    default:
      return Chance(80) ? 3 : 2;
  }
}

int TableCap(int style) {
  switch (style) {
    case kConservative:
      return 14;
    case kAverage:
      return Chance(75) ? 14 : 15;
    default:
      return Chance(25) ? 14 : (Chance(85) ? 15 : 16);
  }
}

bool NilByFirstRow(int style) {
  static constexpr int kChance[4] = {0, 25, 50, 60};
  return Chance(static_cast<std::int16_t>(kChance[style]));
}

// The rows that also ask for strength at most 0 draw the chance first.
bool NilBesideLowPartner(int style, int strength) {
  if (style == kConservative) return false;
  const bool chance = Chance(style == kAverage ? 15 : 20);
  return chance && strength <= 0;
}

bool DoubleNil(int style, int strength) {
  if (style != kAggressive) return false;
  const bool chance = Chance(15);
  return chance && strength <= 0;
}

// What a side's contracts score if made exactly.
int ProjectedContracts(TBid a, TBid b) {
  auto nilValue = [](TBid bid) { return bid == kBidBlindNil ? 200 : 100; };
  if (a < 1 && b < 1) return nilValue(a) + nilValue(b);
  if (a < 1) return nilValue(a) + BidScore(b, b);
  if (b < 1) return nilValue(b) + BidScore(a, a);
  const auto sum = static_cast<std::int16_t>(a + b);
  return BidScore(sum, sum);
}

int CountCardsFrom(const THand& hand, TCard lo, TCard hi) { return CountInRange(hand, lo, hi); }

// The hand as a set and its suit lengths, for the many questions one bid asks of it: HasCard and
// CountSuit answer from one pass. An invalid hand holds nothing and has no lengths, as there.
struct HandSet {
  explicit HandSet(const THand& hand) {
    if (!HandIsValid(hand)) return;
    for (const TCard c : hand) {
      if (c < 0) continue;
      bits |= std::uint64_t{1} << c;
      ++length[c / 13];
      aces += c % 13 == 12;
      kings += c % 13 == 11;
    }
  }
  bool Has(TCard card) const { return card >= 0 && card <= 51 && ((bits >> card) & 1) != 0; }

  std::uint64_t bits = 0;
  int length[4] = {0, 0, 0, 0};
  int aces = 0, kings = 0;  // CountRank's answers
};

bool HoldsHighHonour(const HandSet& hand, int suit) {
  return hand.Has(Card(12, suit)) || hand.Has(Card(11, suit)) || hand.Has(Card(10, suit));
}

bool HoldsTopHonours(const HandSet& hand, TCard first, TCard last) {
  int held = 0;
  for (int card = first; card <= last; ++card) held += hand.Has(static_cast<TCard>(card));
  return held == 4 || (held == 3 && !hand.Has(first));
}

}  // namespace

bool HoldsTopHonours(const THand& hand, TCard first, TCard last) {
  return HoldsTopHonours(HandSet(hand), first, last);
}

TBid ComputerBid(const THand& hand, std::uint8_t skillByte, std::uint8_t styleByte, TBid partnerBid,
                 TBid firstOpponentBid, TBid secondOpponentBid, std::int16_t ownScore,
                 std::int16_t otherScore) {
  const int skill = std::clamp<int>(skillByte, 1, 4);
  const int style = std::clamp<int>(styleByte, 1, 3);
  const StyleTable& st = kStyles[style];
  const TGameRules rules = gGameRules;

  // 1. Setup.
  const int P = partnerBid;
  const bool partnerHasBid = P != kBidNone;
  const bool partnerNil = P == kBidNil || P == kBidBlindNil;
  const bool partnerLow = P == 1 || P == 2;
  int C = 6;
  bool ceilingFixed = false;
  int F = -1;
  bool nilPossible = true;
  bool goNil = false;
  int bidsSoFar = 0;
  for (const TBid bid : {partnerBid, firstOpponentBid, secondOpponentBid})
    if (bid > 0) bidsSoFar += bid;

  // 2. Score pressure.
  if (skill >= 3 && !rules.sandbags && partnerHasBid && firstOpponentBid != kBidNone &&
      secondOpponentBid != kBidNone) {
    const int projectedOther = otherScore + ProjectedContracts(firstOpponentBid, secondOpponentBid);
    const int projectedOwn = ownScore + (P == kBidBlindNil ? 200
                                         : P == kBidNil    ? 100
                                                           : BidScore(partnerBid, partnerBid));
    if (projectedOwn - projectedOther > 10 && projectedOwn > rules.gameTo) {
      nilPossible = false;
      C = 1;
      ceilingFixed = true;
    } else if (projectedOther > rules.gameTo) {
      const int D = projectedOther - projectedOwn;
      const int N = (D + 9) / 10;
      if (P < 1) {
        nilPossible = false;
        if (D < 80) F = C = N, ceilingFixed = true;
      } else if (D >= 70) {
        F = 0;
      } else {
        F = C = N;
        ceilingFixed = true;
        if (P + N > 11) {
          if (rules.tenForTwo)
            F = C = 10 - P;
          else
            F = 0;
        }
      }
    }
  }

  // 3. Count.
  const HandSet held(hand);
  const int aces = held.aces;
  const int kings = held.kings;
  const int spades = held.length[kRuvezo];
  const int firstClubSlot = FirstCardOfSuit(hand, kClubs);
  const TCard lowestClub = firstClubSlot >= 0 ? hand[firstClubSlot] : kTwoOfClubs;
  const int clubBonus =
      (rules.leadStyle == kLeadTwoOfClubsLow && CardRank(lowestClub) > st.clubBonusRankAbove) ? 1
                                                                                              : 0;
  int V = aces + kings + clubBonus;

  if (skill <= 2) {
    // 4. The crude count.
    if (spades > 4) V += 1;
    if (skill == 1) V += 2;
  } else {
    // 5. Ceiling. The base is only drawn when it is used: a ceiling fixed by the scores must
    // not take a number from the draws that follow.
    if (!ceilingFixed) {
      const int B = TeamCeilingBase(style);
      C = partnerHasBid ? std::clamp(B - P, 1, B) : B - 2;
    }

    // 6. Tricks.
    const int spadeBonus = (spades > 4 ? 1 : 0) + (spades > 8 ? 2 : 0);
    V += spadeBonus;
    int nilShape = spadeBonus + (spades >= 4 ? spades - 3 : 0);
    for (const int suit : {kHearts, kClubs, kDiamonds}) {
      const int length = held.length[suit];
      if (length < 3) {
        const int need = Chance(static_cast<std::int16_t>(st.ruffChance)) ? 4 : 3;
        if (spades >= need) V += 1;
      }
      if (length >= 5) nilShape -= 1;
    }

    // 7. Nil decision.
    if (!gDemonstration && nilPossible) {
      const int passCount = rules.passCountNil;
      const int riskySpades = CountCardsFrom(hand, st.dangerousSpade, kAceOfRuvezo);
      auto decide = [&]() -> bool {
        if (partnerNil && !rules.allowBothPartnersToBidNil) return false;
        if (rules.gameTo - ownScore <= 62 && rules.gameTo - otherScore >= 150) return false;
        if (lowestClub >= st.nilClubLimit) return false;
        if (partnerNil && CountCardsFrom(hand, Card(8, kRuvezo), kAceOfRuvezo) > 0) return false;
        if (passCount == 0) {
          if (CountCardsFrom(hand, Card(10, kRuvezo), kAceOfRuvezo) > 0) return false;
          for (const int suit : {kHearts, kClubs, kDiamonds})
            if (held.Has(Card(12, suit)) && held.length[suit] <= 3) return false;
        }
        int risk = riskySpades;
        int honours = riskySpades;
        for (const int suit : {kHearts, kClubs, kDiamonds}) {
          if (HoldsHighHonour(held, suit) && held.length[suit] <= st.shortSuitAtMost) ++risk;
          if (HoldsTopHonours(held, Card(8, suit), Card(12, suit))) honours += 2;
        }
        if (risk - passCount > 0) return false;
        if (honours - passCount > 0) return false;
        const int strength = aces + kings + nilShape + 2 * clubBonus - passCount;
        if (strength > NilStrengthLimit(style)) return false;
        if (partnerNil) return DoubleNil(style, strength);
        if (partnerLow) return NilBesideLowPartner(style, strength);
        return NilByFirstRow(style);
      };
      goNil = decide();
    }

    // 8. Number.
    if (goNil) {
      V = 0;
    } else {
      if (partnerNil) {
        const int extra = P == kBidNil ? rules.passCountNil : rules.passCountBlindNil;
        V += std::clamp(extra, 0, PartnerNilBonusLimit(style));
      }
      if (P > 0 && P + V < 3 && Chance(static_cast<std::int16_t>(150 - st.ruffChance))) V = 3 - P;
      if (V > C) V = C;
      const int T = TableCap(style);
      if (bidsSoFar + V > T) V = T - bidsSoFar;
    }
  }

  // 9. Final clamp. A ceiling or a forced bid below 1 (a partner's bid of 11 to 13 under ten for
  // two) would yield no valid bid: the ceiling is at least 1 and such a forced bid counts as none.
  C = std::max(C, 1);
  if (F <= 0) {
    const int lo = goNil ? 0 : 1;
    if (V < lo)
      V = lo;
    else if (V > C)
      V = C;
  } else {
    if (V < 1)
      V = 1;
    else if (V > C)
      V = C;
    if (F - V <= st.catchUpTolerance) V = F;
  }
  return static_cast<TBid>(V);
}
