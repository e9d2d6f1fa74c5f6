// SPDX-License-Identifier: MIT
// The decisions a network hand carries between the machines: the ready handshake that starts
// each hand, the host's deal, the blind-nil decisions and bids, the card exchange after nil bids
// (collected and handed out by the host), the start of trick play, the cards played, and the
// rating points at the game's end. Each sender that also records its own decision here makes
// every machine run the same handler for it; the main window's flow (through the network game's
// services) provides the steps the handlers record through.
//
// A peer's message reaches its handler only through its Receive row, which reads it and checks
// it against this machine's own state first (whose turn it is, who acts for that seat, the cards
// in the hand, the pass count): anything else is dropped and changes nothing.
#pragma once

#include <cstdint>

#include "engine/Cards.h"
#include "netgame/PeerProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

// --- Senders that also handle their own decision here
// With a game: the ready message to all, then handled here with the own id.
void SendPlayerReady();
// A network hand is finished.
void SendPlayerReadyForNextHand();
// The decision of a seat this machine acts for: to all, then handled here.
void SendBlindNilDecision(std::int32_t id, bool blindNil);
void SendBid(std::int32_t id, TBid bid);
// With a game: the host takes the pass in here, a joiner sends it to the host.
void SubmitPass(const TPassRecord& pass);
// With a game: this machine has taken in the cards passed to it.
void FinishPassing();
// With a game: the own id's cards are shown here; a computer player's go nowhere (its hand was
// filled on the host); anyone else's are sent to that player.
void DeliverPassedCards(std::int32_t id, const TPass& cards);
// With a game: to all, not handled here.
void SendRatingPoints(std::int32_t points);

// --- Handlers (from the Receive rows or from the senders above)
void HandlePlayerReadyMessage(NSpPlayerID id);
void HandleDealMessage(const TDealRecord& deal);
void HandleBlindNilMessage(std::int32_t id, bool blindNil);
void HandleBidMessage(std::int32_t id, TBid bid);
void HandlePassCardsMessage(const TPassRecord& pass);
void HandlePassedCardsMessage(const TPass& cards);
void HandlePassDoneMessage(NSpPlayerID id);
void HandlePlayBeginMessage(const TPlayBeginRecord& begin);
void HandleHandInfoMessage(const TDealRecord& hands);
void HandlePlayCardMessage(std::int32_t id, std::int16_t slot);
void HandleRatingPointsMessage(NSpPlayerID from, std::int32_t points);

// --- Receive rows of the dispatch: read, checked against our own state, handled
void ReceiveDealMessage(const NSpMessageHeader& message);
void ReceiveHandInfoMessage(const NSpMessageHeader& message);
void ReceivePlayBeginMessage(const NSpMessageHeader& message);
void ReceiveBlindNilMessage(const NSpMessageHeader& message);
void ReceiveBidMessage(const NSpMessageHeader& message);
void ReceivePlayCardMessage(const NSpMessageHeader& message);
void ReceivePassCardsMessage(const NSpMessageHeader& message);
void ReceivePassedCardsMessage(const NSpMessageHeader& message);
void ReceivePassDoneMessage(const NSpMessageHeader& message);
