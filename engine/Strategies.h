// SPDX-License-Identifier: MIT
// Strategy codes and the card judgements behind them: turns a code into a card of a set of legal
// cards, and answers the small questions card play asks (is a card the best left in its suit, can
// this hand beat the trick, is an opponent's nil in danger). Used by card play and nil passing.
// Everything here reads the engine tables and the card memory and changes nothing.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

// Strategy codes (TPlayStrategy). Each code n is explained by text n of the explanation list.
// 1..4: highest card of Ruvezo, Hearts, Clubs, Diamonds
inline constexpr TPlayStrategy kStrategyHighestSpade = 1;
inline constexpr TPlayStrategy kStrategyHighestHeart = 2;
inline constexpr TPlayStrategy kStrategyHighestClub = 3;
inline constexpr TPlayStrategy kStrategyHighestDiamond = 4;
inline constexpr TPlayStrategy kStrategyHighestAny = 5;
inline constexpr TPlayStrategy kStrategyHighestNonSpade = 6;
inline constexpr TPlayStrategy kStrategyHighestLead = 7;
// 8..11: lowest card of the suit that beats the trick's best of it
inline constexpr TPlayStrategy kStrategyBeatSpade = 8;
inline constexpr TPlayStrategy kStrategyBeatHeart = 9;
inline constexpr TPlayStrategy kStrategyBeatClub = 10;
inline constexpr TPlayStrategy kStrategyBeatDiamond = 11;
inline constexpr TPlayStrategy kStrategyBeatLead = 12;
inline constexpr TPlayStrategy kStrategyMiddleSpade = 13;
// 19..22: lowest card of the suit
inline constexpr TPlayStrategy kStrategyLowestSpade = 19;
inline constexpr TPlayStrategy kStrategyLowestHeart = 20;
inline constexpr TPlayStrategy kStrategyLowestClub = 21;
inline constexpr TPlayStrategy kStrategyLowestDiamond = 22;
inline constexpr TPlayStrategy kStrategyLowestAny = 23;
inline constexpr TPlayStrategy kStrategyLowestNonSpade = 24;
inline constexpr TPlayStrategy kStrategyLowestLead = 25;
// 31..34: highest card of the suit, only when nobody can beat it
inline constexpr TPlayStrategy kStrategyBossSpade = 31;
inline constexpr TPlayStrategy kStrategyBossHeart = 32;
inline constexpr TPlayStrategy kStrategyBossClub = 33;
inline constexpr TPlayStrategy kStrategyBossDiamond = 34;
inline constexpr TPlayStrategy kStrategyBossAny = 35;
// 37..39: a card that covers the partner's nil in the suit
inline constexpr TPlayStrategy kStrategyProtectHeart = 37;
inline constexpr TPlayStrategy kStrategyProtectClub = 38;
inline constexpr TPlayStrategy kStrategyProtectDiamond = 39;
inline constexpr TPlayStrategy kStrategyProtectAny = 40;
// 41..44: highest card of the suit that cannot win
inline constexpr TPlayStrategy kStrategyLoseSpade = 41;
inline constexpr TPlayStrategy kStrategyLoseHeart = 42;
inline constexpr TPlayStrategy kStrategyLoseClub = 43;
inline constexpr TPlayStrategy kStrategyLoseDiamond = 44;
inline constexpr TPlayStrategy kStrategyLoseLead = 45;
inline constexpr TPlayStrategy kStrategyWeakNonSpade = 47;
// Skill 1's random card; never asked of PickCardForStrategy
inline constexpr TPlayStrategy kStrategyStupid = 50;

// What a card decision works out once about its legal cards and reads at every step: the slot of
// the lowest and highest card and the number of cards of each suit (kept by card value, so that
// no answer depends on the hand being sorted), and, on first use, the cards of the completed
// tricks that a player of the skill still remembers.
class TPlayView {
 public:
  TPlayView(const THand& legal, std::uint8_t skill);

  const THand& legal;
  std::uint8_t skill;
  int low[4] = {-1, -1, -1, -1};
  int high[4] = {-1, -1, -1, -1};
  int count[4] = {0, 0, 0, 0};
  std::uint64_t cards = 0;  // the legal cards, one bit per card value

  // The remembered cards of the completed tricks, one bit per card value.
  std::uint64_t Remembered() const;

 private:
  mutable std::uint64_t remembered_ = 0;
  mutable bool rememberedKnown_ = false;
};

// The slot (0..12) of the card the code names among the legal cards (a hand in which every card
// that may not be played is kNoCard), or -1 when the code finds none. *usedCode (when given)
// receives the more exact code that was used, e.g. the suit's code for "highest of any suit";
// it is left alone when no card is found. The trick is the current one; codes 35, 40 and the
// ties of 5, 6, 23, 24 and 47 draw random numbers.
int PickCardForStrategy(TSeat seat, const THand& legal, TPlayStrategy code, std::uint8_t skill,
                        TPlayStrategy* usedCode = nullptr);
// The same for a view of the legal cards, worked out with the skill the decision plays at.
int PickCardForStrategy(TSeat seat, const TPlayView& view, TPlayStrategy code,
                        TPlayStrategy* usedCode = nullptr);

// No higher card of the suit is unseen in the completed tricks the skill remembers (skills 1, 2:
// Aces only; 3: Kings and Aces, and every card of the last two tricks; 4: every card). The own
// hand and the current trick are not counted; the seat is not used.
bool CardIsBoss(TSeat seat, TCard card, std::uint8_t skill);
// The cards of the completed tricks that the skill remembers, as CardIsBoss counts them, one bit
// per card value: from the card memory when it has recorded exactly the completed tricks, else
// from the tricks. The second always reads the tricks.
std::uint64_t RememberedCards(std::uint8_t skill);
std::uint64_t RememberedCardsOfTricks(std::uint8_t skill);
// The partner of seat is winning the trick with a card no remaining card of its suit can beat;
// hand is the caller's legal cards.
bool PartnerCardIsBoss(const THand& hand, const TTrick& trick, TSeat seat, TSeat leader,
                       std::uint8_t skill);
bool PartnerCardIsBoss(const TPlayView& view, const TTrick& trick, TSeat seat, TSeat leader);
bool CanBeatTrick(const THand& legal, const TTrick& trick, TSeat leader);
bool CanBeatTrick(const TPlayView& view, const TTrick& trick, TSeat leader);
// Slot of the highest card of the suit ranking below the trick's highest of that suit (any card
// of it when the trick holds none); -1 when none.
int HighestLosingCard(const THand& legal, const TTrick& trick, int suit);
bool OpponentNilWinningTrick(TSeat seat);
bool OpponentNilYetToPlay(TSeat seat);
// The seat has discarded nothing yet, or its last discard was high enough to read as a signal.
bool DiscardLooksHigh(TSeat seat, std::uint8_t style);
bool PassedLowerCardUnplayed(const TPass& pass, TCard card);
bool PassedSideSuitCardUnplayed(const TPass& pass);
bool AllHigherCardsAccounted(const THand& hand, TCard card);
bool VoidInSuit(TSeat seat, int suit);
bool VoidInSideSuits(TSeat seat);
int RankOrMinusOne(const THand& hand, int slot);
int RankOrThirteen(const THand& hand, int slot);
// n x n x n exchanges of two distinct positions drawn at random. REQUIRES: values holds n items.
void ShuffleShorts(std::int16_t* values, int n);
