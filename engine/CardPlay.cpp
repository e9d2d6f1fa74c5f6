// SPDX-License-Identifier: MIT
// Computer card play: the play mode, the strategy code and the card.
#include "engine/CardPlay.h"

#include "engine/CardLookup.h"
#include "engine/Rules.h"
#include "engine/Scoring.h"
#include "engine/Strategies.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// Chooses the card a computer seat plays, in three stages. Bids, tricks taken and the rules give a
// play mode; the mode and a survey of the current trick give a strategy code; PickCardForStrategy
// turns the code into a hand slot. The stages share one view of the legal cards, and read the
// trick, the leader and the card memory from global state. Where a code depends on what the hand
// can supply, StrategyVariant tries candidates in order and returns the first that finds a card.
constexpr int kNone = -1;

TPlayStrategy StrategyVariant(const TPlayView& view, const TTrick& trick, int variant);

bool IsSeat(int seat) { return seat >= 1 && seat <= 4; }

const TTrick& CurrentTrick() {
  const int t = gTrickNumber;
  // The clamp keeps the index within 0 to 13 even when the trick number lies outside the hand.
  return gTricks[t < 0 ? 0 : (t > 13 ? 13 : t)];
}

bool HoldsSuit(const THand& hand, int suit) {
  for (const TCard c : hand)
    if (SuitOf(c) == suit) return true;
  return false;
}

int FirstCardSlot(const THand& hand) {
  for (int slot = 0; slot < 13; ++slot)
    if (hand[slot] != kNoCard) return slot;
  return kNone;
}

// The situation of one choice, worked out once.
struct Situation {
  // Only the view is set here; the other members hold no value until Survey has run, so the
  // strategy functions must come after it.
  explicit Situation(const THand& legalCards, std::uint8_t skill) : view(legalCards, skill) {}
  TPlayView view;
  TTrick trick;
  TSeat seat, partner, leader;
  TCard leadCard;
  int led;
  bool leading, cardLed, spadesInLegal, nonSpades, canFollow, trumped, spadeInTrick, partnerBoss,
      canBeat;
};

bool HoldsSuit(const TPlayView& view, int suit) {
  // The counts cover suits 0 to 3 only. For a suit of -1 the scan looks for a slot without a valid
  // card, so callers check first that a card was led.
  return suit >= 0 && suit <= 3 ? view.count[suit] > 0 : HoldsSuit(view.legal, suit);
}

void Survey(Situation& s, TSeat seat) {
  s.trick = CurrentTrick();
  s.seat = seat;
  s.partner = PartnerOf(seat);
  s.leader = gTrickLeader;
  s.leadCard = IsSeat(s.leader) ? s.trick[s.leader] : kNoCard;
  s.cardLed = s.leadCard != kNoCard;
  // A missing lead card also counts as leading, which covers a leader outside 1 to 4.
  s.leading = s.leader == seat || !s.cardLed;
  s.led = SuitOf(s.leadCard);
  s.spadesInLegal = s.view.count[0] > 0;
  // This and spadesInLegal describe the legal cards, not the whole hand: a seat that must follow
  // hearts has no legal spade even if it holds some.
  s.nonSpades = s.view.count[1] + s.view.count[2] + s.view.count[3] > 0;
  s.canFollow = s.cardLed && HoldsSuit(s.view, s.led);
  s.spadeInTrick = TrickHasSuit(s.trick, 0);
  s.trumped = s.cardLed && s.led != 0 && s.spadeInTrick;
  s.partnerBoss = s.cardLed && PartnerCardIsBoss(s.view, s.trick, seat, s.leader);
  s.canBeat = s.cardLed && CanBeatTrick(s.view, s.trick, s.leader);
}

TPlayStrategy PlayToWin(const Situation& s) {
  const TPlayStrategy dump = s.nonSpades ? kStrategyWeakNonSpade : kStrategyLowestSpade;
  if (s.leading) return StrategyVariant(s.view, s.trick, 0);
  if (s.canFollow && s.led == 0) {
    if (s.partnerBoss) return kStrategyLowestSpade;
    return s.canBeat ? StrategyVariant(s.view, s.trick, 5) : kStrategyLowestSpade;
  }
  if (s.canFollow) {
    // Once a side-suit lead has been trumped, no card of the led suit can win, so a high one would
    // be wasted.
    if (s.trumped || s.partnerBoss || !s.canBeat) return kStrategyLowestLead;
    return StrategyVariant(s.view, s.trick, 10);
  }
  if (s.spadesInLegal) {
    if (s.partnerBoss) return dump;
    // With no spade in the trick yet, the smallest one already takes the lead.
    if (!s.spadeInTrick) return kStrategyLowestSpade;
    return s.canBeat ? StrategyVariant(s.view, s.trick, 9) : dump;
  }
  return kStrategyLowestAny;
}

TPlayStrategy AgainstOpponentNil(const Situation& s) {
  if (s.leading) return StrategyVariant(s.view, s.trick, 0);
  if (s.canFollow) return kStrategyHighestLead;
  if (s.spadesInLegal) return kStrategyHighestSpade;
  return kStrategyHighestAny;
}

TPlayStrategy Duck(const Situation& s) {
  if (s.leading) return StrategyVariant(s.view, s.trick, 2);
  // A trumped trick cannot be won by following suit, so the highest card of the suit can be shed
  // at no risk; otherwise variant 4 first looks for a card that loses.
  if (s.canFollow)
    return s.trumped ? kStrategyHighestLead : StrategyVariant(s.view, s.trick, 4);
  if (s.spadesInLegal) {
    // A spade already in the trick may leave room to play a lower one beneath it. Without one, any
    // spade would take the lead, so a side-suit card goes first.
    if (s.spadeInTrick) return StrategyVariant(s.view, s.trick, 3);
    return s.nonSpades ? kStrategyHighestNonSpade : kStrategyLowestSpade;
  }
  return kStrategyHighestAny;
}

TPlayStrategy ProtectPartnerNil(const Situation& s) {
  const std::uint8_t skill = s.view.skill;
  if (s.leading) return StrategyVariant(s.view, s.trick, 1);
  const bool expert = skill >= 3;
  const bool partnerPlayed = s.trick[s.partner] != kNoCard;
  const TPass& passed = gPassedCards[IsSeat(s.seat) ? s.seat : 0];
  const TCard winning = WinningCard(s.trick, s.leader);
  const bool passedSideUnplayed = expert && PassedSideSuitCardUnplayed(passed);
  const bool passedLowerUnplayed =
      expert && s.cardLed && !partnerPlayed && PassedLowerCardUnplayed(passed, winning);
  // Here safe means that the partner, still to play, is not expected to win the trick, so there is
  // no need to cover with a high card. Skill 3 and up checks the cards above the winning one;
  // lower skills merely ask whether a King (rank 11) was led.
  bool safe = s.canBeat && !partnerPlayed;
  if (safe) safe = expert ? AllHigherCardsAccounted(s.view.legal, winning) : RankOf(s.leadCard) == 11;

  if (s.canFollow && s.led == 0) {
    // The partner's card is taking the trick, so this seat overtakes it if it can to keep the nil
    // alive. Once the partner has played and is not winning, a high card gains nothing.
    if (s.partnerBoss && s.canBeat) return kStrategyBeatSpade;
    if (s.partnerBoss || partnerPlayed) return kStrategyLowestSpade;
    if (!s.canBeat) return kStrategyLowestLead;
    return safe ? kStrategyLowestLead : kStrategyHighestLead;
  }
  if (s.canFollow) {
    if (s.trumped) return kStrategyLowestLead;
    if (s.partnerBoss && s.canBeat) return kStrategyBeatLead;
    if (s.partnerBoss || partnerPlayed || !s.canBeat || passedLowerUnplayed)
      return kStrategyLowestLead;
    return safe ? kStrategyLowestLead : kStrategyHighestLead;
  }
  if (s.spadesInLegal) {
    const TPlayStrategy dump = s.nonSpades ? kStrategyWeakNonSpade : kStrategyLowestSpade;
    if (s.partnerBoss && s.canBeat) return kStrategyBeatSpade;
    if (s.partnerBoss || partnerPlayed || !s.canBeat || passedLowerUnplayed) return dump;
    // A partner void in the led suit can win only with a spade. If it is void there too, or a
    // side-suit card passed to it is still unplayed and can be thrown, no cover is needed. A
    // partner with nothing but spades left needs the highest one as cover.
    if (VoidInSuit(s.partner, s.led)) {
      if (passedSideUnplayed || VoidInSuit(s.partner, 0)) return dump;
      return VoidInSideSuits(s.partner) ? kStrategyHighestSpade : kStrategyMiddleSpade;
    }
    return s.nonSpades && safe ? kStrategyLowestNonSpade : kStrategyMiddleSpade;
  }
  return kStrategyLowestAny;
}

// The strategy for legal cards already worked out, so that a choice filters the hand only once.
TPlayStrategy StrategyForSituation(Situation& s, TSeat seat, std::uint8_t mode) {
  // Everything below reads what Survey fills in, so it comes first. Modes without a case of their
  // own, kModeTenForTwoNil among them, play to win.
  Survey(s, seat);
  switch (mode) {
    case kModeOpponentNil:
      return AgainstOpponentNil(s);
    case kModeDuck:
    case kModeSetNil:
      return Duck(s);
    case kModeProtectNil:
      return ProtectPartnerNil(s);
    default:
      return PlayToWin(s);
  }
}

}  // namespace

int ChooseCardToPlay(TSeat seat, TPlayStrategy* strategy) {
  if (!IsSeat(seat)) return kNone;
  const std::uint8_t skill = gSeatLevels.skill[seat];
  const std::uint8_t style = gSeatLevels.style[seat];
  const THand& hand = gHands[seat];
  THand legal;
  TPlayStrategy code;
  int slot = kNone;

  // The chance is drawn for skill 1 alone, so other skills use no random number here.
  if (skill == 1 && Chance(50)) {
    code = kStrategyStupid;
    GetPlayableCards(hand, legal);
    int n = 0;
    for (const TCard c : legal) n += c != kNoCard;
    // k counts down over the filled slots: with cards in slots 2, 5 and 9 and a remainder of 1, k
    // starts at 2 and reaches 0 at slot 5. The test for n == 0 avoids a division by zero.
    int k = (n == 0 ? 0 : RandomValue() % n) + 1;
    for (int i = 0; i < 13 && slot == kNone; ++i)
      if (legal[i] != kNoCard && --k == 0) slot = i;
  } else {
    const std::uint8_t mode = ChoosePlayMode(seat, skill, style);
    GetPlayableCards(hand, legal);
    Situation s(legal, skill);
    code = StrategyForSituation(s, gCurrentPlayer, mode);
    // The code is passed by address as well, so the caller is told the strategy the picker settled
    // on.
    slot = PickCardForStrategy(gCurrentPlayer, s.view, code, &code);
  }

  // A strategy that finds nothing must still yield a card that follows suit: in a network game
  // the choice goes to every peer.
  if (slot == kNone) slot = FirstCardSlot(legal);
  // The whole hand is the last resort, so kNone is returned only for an empty hand or an invalid
  // seat.
  if (slot == kNone) slot = FirstCardSlot(hand);
  if (strategy != nullptr) *strategy = code;
  return slot;
}

// The tests run in order of priority and the first match decides, so moving one changes the play.
// The threshold is drawn before any of them, whichever mode results.
std::uint8_t ChoosePlayMode(TSeat seat, std::uint8_t skill, std::uint8_t style) {
  if (!IsSeat(seat)) return kModePlayToWin;
  const TSeat partner = PartnerOf(seat);
  const int teamNeed =
      (gBids[seat] + gBids[partner]) - (gTricksTaken[seat] + gTricksTaken[partner]);
  const int opponentsNeed = OpponentBids(seat) - OpponentTricks(seat);
  const int tricksLeft = 13 - gTrickNumber;
  // The threshold is held in single precision: a need of exactly 3 in 5 stays below
  // 0.60f, while 1 in 2 and 7 in 10 reach 0.50f and 0.70f.
  const float t =
      static_cast<float>((style == 3 ? RandomRange(60, 72) : RandomRange(45, 55)) * 0.01);
  const bool tenForTwo = gGameRules.tenForTwo != 0;
  const bool tenShort = tenForTwo && TenForTwoShort(seat, partner);

  const bool opponentNilWinning = OpponentNilWinningTrick(seat);
  if (opponentNilWinning) {
    // An opponent's nil about to fail is worth leaving alone, unless a ten-for-two bid needs every
    // trick that remains.
    const bool mustTakeEveryTrick =
        teamNeed != 0 && teamNeed <= tricksLeft && tenShort && teamNeed == tricksLeft;
    if (!mustTakeEveryTrick) return kModeSetNil;
  }
  if (tenShort) return NilAlive(partner) ? kModeTenForTwoNil : kModePlayToWin;
  // The seat's own nil comes before protecting the partner's, so with both alive it ducks.
  if (NilAlive(seat) && (gBids[partner] > 0 || NilAlive(partner))) return kModeDuck;
  if (NilAlive(partner)) return kModeProtectNil;
  // A need above the tricks left can no longer be met and falls through, and zero tricks left must
  // not reach the division. With 4 needed of 8, the ratio 0.5 plays to win on a draw of 50 or
  // less; style 3 draws at least 60 and does not.
  if (teamNeed <= tricksLeft && tricksLeft != 0 &&
      static_cast<double>(teamNeed) / tricksLeft >= static_cast<double>(t))
    return kModePlayToWin;
  const bool opponentNil = OpponentNilAlive(seat);
  if (opponentNil && (opponentNilWinning || OpponentNilYetToPlay(seat)))
    return kModeSetNil;
  if (gGameRules.sandbags != 0 &&
      gTricksTaken[seat] + gTricksTaken[partner] >= gBids[seat] + gBids[partner]) {
    // The contract is made, so further tricks are only overtricks. They are worth taking just to
    // set the opponents, which skill 4 tries when they need at least 0.6 of the rest; here 3 of 5
    // does qualify, as both sides are in double precision.
    if (opponentsNeed <= 0 || tricksLeft == 0) return kModeDuck;
    if (skill == 4 && static_cast<double>(opponentsNeed) / tricksLeft >= 0.6)
      return opponentNil ? kModeOpponentNil : kModePlayToWin;
    return kModeDuck;
  }
  return opponentNil ? kModeOpponentNil : kModePlayToWin;
}

TPlayStrategy ChoosePlayStrategy(TSeat seat, const THand& hand, std::uint8_t skill,
                                 std::uint8_t mode) {
  THand legal;
  GetPlayableCards(hand, legal);
  Situation s(legal, skill);
  // The variants judge the position as gCurrentPlayer, whatever seat is given, so the two should
  // agree.
  return StrategyForSituation(s, seat, mode);
}

TPlayStrategy ChooseStrategyVariant(const THand& legal, const TTrick& trick, int variant,
                                    std::uint8_t skill) {
  return StrategyVariant(TPlayView(legal, skill), trick, variant);
}

namespace {

TPlayStrategy StrategyVariant(const TPlayView& view, const TTrick& trick, int variant) {
  const std::uint8_t skill = view.skill;
  const TSeat me = gCurrentPlayer;
  const TSeat partner = PartnerOf(me);
  const TSeat next = NextPlayer(me);
  const std::uint8_t style = IsSeat(me) ? gSeatLevels.style[me] : 2;
  const int empty = EmptyTrickSlots(trick);
  const int led = IsSeat(gTrickLeader) ? SuitOf(trick[gTrickLeader]) : kNone;
  TPlayStrategy used = 0;
  // This is a trial: the slot found is dropped and only success matters, while used keeps the code
  // for the caller to pick with again.
  const auto pick = [&](TPlayStrategy code) {
    used = code;
    return PickCardForStrategy(me, view, code, &used) != kNone;
  };

  switch (variant) {
    case 0:
      if (pick(kStrategyBossAny)) return used;
      if (skill == 4) {
        // Skill 4 holds back its high side cards until after trick 5, and then leads one only half
        // the time; the others start after trick 2.
        if (gTrickNumber > 5 && Chance(50))
          return pick(kStrategyHighestNonSpade) ? used : kStrategyLowestAny;
      } else if (gTrickNumber > 2) {
        return pick(kStrategyHighestNonSpade) ? used : kStrategyHighestAny;
      }
      return kStrategyLowestAny;
    case 1:
      if (skill >= 3) {
        if (VoidInSideSuits(partner) && view.count[0] > 0) return kStrategyHighestSpade;
        for (int suit = 1; suit <= 3; ++suit)
          if (VoidInSuit(partner, suit) && DiscardLooksHigh(partner, style) &&
              view.count[suit] > 0)
            return static_cast<TPlayStrategy>(kStrategyHighestSpade + suit);
      }
      if (pick(kStrategyProtectAny) || pick(kStrategyBossAny)) return used;
      return kStrategyHighestAny;
    case 2:
      pick(kStrategyLowestNonSpade);
      return used;
    case 3:
      if (pick(kStrategyLoseSpade) || pick(kStrategyHighestNonSpade)) return used;
      return kStrategyLowestSpade;
    case 4:
      return pick(kStrategyLoseLead) ? used : kStrategyLowestLead;
    case 5:
    case 6:
    case 7:
    case 8: {
      // Variants 5 to 8 stand for suits 0 to 3, and the codes of each family must follow in suit
      // order for the additions to work: variant 7 gives suit 2 and kStrategyBeatSpade + 2.
      const int suit = variant - 5;
      // One empty slot is this seat's own, so nobody plays afterwards and just beating the trick
      // is enough.
      if (empty == 1) return static_cast<TPlayStrategy>(kStrategyBeatSpade + suit);
      if (pick(static_cast<TPlayStrategy>(kStrategyBossSpade + suit))) return used;
      return Chance(skill == 4 ? 20 : 70) ? static_cast<TPlayStrategy>(kStrategyHighestSpade + suit)
                                          : static_cast<TPlayStrategy>(kStrategyLowestSpade + suit);
    }
    case 9: {
      if (empty == 1) return kStrategyBeatSpade;
      // Only the next player is still to come. If at most 12 cards of the led suit are accounted
      // for, say 2 here and 10 earlier, one is still out and that player may have to follow
      // instead of overruffing.
      if (skill >= 3 && empty == 2 && led != kNone && !VoidInSuit(next, led) &&
          CountSuitInTrick(trick, led) + gCardMemory.playedCount[led] <= 12)
        return kStrategyBeatSpade;
      if (pick(kStrategyBossSpade)) return used;
      if (Chance(90)) return kStrategyBeatSpade;
      return pick(kStrategyWeakNonSpade) ? used : kStrategyLowestSpade;
    }
    case 10:
      // Without a valid lead this falls back to variant 5. The recursion ends there, since
      // variants 5 to 8 do not call on.
      return StrategyVariant(view, trick, 5 + (led == kNone ? 0 : led));
    default:
      return kStrategyLowestAny;
  }
}

}  // namespace

// The mode and some variants depend on random draws, and the random choice of skill 1 is left out,
// so the card played later can follow a different strategy.
TPlayStrategy PreviewPlayStrategy(TSeat seat, const THand& hand, std::uint8_t skill) {
  const std::uint8_t style = IsSeat(seat) ? gSeatLevels.style[seat] : 2;
  return ChoosePlayStrategy(seat, hand, skill, ChoosePlayMode(seat, skill, style));
}
