// SPDX-License-Identifier: MIT
// The rules of play over the engine tables: hand, trick, pass and deck operations, the shuffle and
// the deal, which cards may be played now, who wins a trick and the partnership sums. Stateless;
// the legality tests read the current trick, turn, lead style and whether Ruvezo is broken.
//
// Every hand or deck operation first checks that all its bytes are card values (-1..51) and does
// nothing, or answers 0, false or "not found", when one is not. Copies take the source first.
#pragma once

#include <cstdint>
#include <span>

#include "engine/CardLookup.h"
#include "engine/Cards.h"

// Hands. Slots are 0..12; "not found" is 13 for the slot searches that name it, -1 for the others.
void ClearHand(THand& hand);
void CopyHand(const THand& src, THand& dst);
bool HandIsValid(const THand& hand);
bool HandIsEmpty(const THand& hand);  // also true for an invalid hand
int CountCards(const THand& hand);
int CountSuit(const THand& hand, int suit);
int CountInRange(const THand& hand, int lo, int hi);  // cards with lo <= card <= hi
int CountRank(const THand& hand, int rank);
bool HasCard(const THand& hand, TCard card);
int FindCard(const THand& hand, TCard card);  // first slot holding card; 13 when absent or invalid
int FirstCardOfSuit(const THand& hand, int suit);  // -1 when none
int NextCardSlot(const THand& hand, int from);     // first card at or after from; 13 when none
int LastCardSlot(const THand& hand);               // -1 for an empty hand
void SortHand(THand& hand);  // ascending by signed byte: empty slots first, then by suit and rank

// Tricks. Slots are seats 1..4; slot 0 never holds a card.
void ClearTrick(TTrick& trick);
void CopyTrick(const TTrick& src, TTrick& dst);
TCard TrickCard(const TTrick& trick, int seat);  // kNoCard for a seat outside 0..4
int CardsInTrick(const TTrick& trick);
int EmptyTrickSlots(const TTrick& trick);
bool TrickComplete(const TTrick& trick);
bool TrickHasCard(const TTrick& trick, TCard card);
// Inline: every card decision asks these.
inline int CountSuitInTrick(const TTrick& trick, int suit) {
  if (suit < 0) return 0;
  int n = 0;
  for (int seat = 1; seat <= 4; ++seat) n += SuitOf(trick[seat]) == suit;
  return n;
}
inline bool TrickHasSuit(const TTrick& trick, int suit) {
  return CountSuitInTrick(trick, suit) > 0;
}
int HighestOfSuitInTrick(const TTrick& trick, int suit);  // seat of the highest; 0 when absent
TSeat TrickWinner(const TTrick& trick, TSeat leader);
TCard WinningCard(const TTrick& trick, TSeat leader);
bool CardAlreadyPlayed(TCard card);  // in tricks 0..gTrickNumber, the current one included

// Passes and the deck.
void ClearPass(TPass& pass);
void CopyPass(const TPass& src, TPass& dst);
int CountPass(const TPass& pass);
bool PassHasCard(const TPass& pass, TCard card);
// Fills the hand's empty slots from slot 0 upward with the passed cards in place order, then sorts.
void AddPassedCards(THand& hand, const TPass& pass);
void RemovePassedCards(THand& hand, const TPass& pass);
// Cards each partnership exchanges this hand: passCountBlindNil when a member bid blind nil,
// else passCountNil when a member bid nil, else 0.
void PassCounts(std::int16_t& team13, std::int16_t& team24);

using TDeck = std::span<TCard, 52>;
void ClearDeck(TDeck deck);
bool DeckIsValid(std::span<const TCard, 52> deck);
// Fills the deck with 0..51 and makes exactly 1000 exchanges of two distinct random places.
void ShuffleDeck(TDeck deck);
// Card 4i + k goes to slot i of hand k + 1; each hand is then sorted.
void DealDeck(std::span<const TCard, 52> deck, THand& hand1, THand& hand2, THand& hand3,
              THand& hand4);

// Whether the current player may play that slot of the hand now.
bool IsLegalPlay(const THand& hand, int slot);
// out becomes the hand with every card that may not be played now set to kNoCard.
void GetPlayableCards(const THand& hand, THand& out);

// Partnership sums over the two opponents of a seat (0 for a seat outside 1..4).
std::int16_t OpponentTricks(TSeat seat);
std::int16_t OpponentBids(TSeat seat);
