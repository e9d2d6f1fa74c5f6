// SPDX-License-Identifier: MIT
// A computer player's bid: a number of tricks or nil, never blind nil (that is the game flow's
// question). Values the hand by top cards, Ruvezo length and short side suits, lets the scores and
// the bids already made raise or cap it, and decides separately whether the hand is fit for nil.
// Skill and style shape every step. Called through the per-seat entry points of CardMemory.h.
#pragma once

#include <cstdint>

#include "engine/Cards.h"

// Bids not yet made are kBidNone; the opponents come in seat order. Scores are the bidder's side
// and the other side. Returns 0 (nil) or 1..13. Reads the rules in force and gDemonstration.
TBid ComputerBid(const THand& hand, std::uint8_t skill, std::uint8_t style, TBid partnerBid,
                 TBid firstOpponentBid, TBid secondOpponentBid, std::int16_t ownScore,
                 std::int16_t otherScore);

// Of the five cards Ten..Ace of one suit (first the Ten, last the Ace), the hand holds exactly
// four, or exactly three without the Ten.
bool HoldsTopHonours(const THand& hand, TCard first, TCard last);
