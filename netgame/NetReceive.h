// SPDX-License-Identifier: MIT
// The receive queue: each poll drains the library's messages into a queue of our own and hands
// them, one at a time and in arrival order, to their handlers only while the game flow can act.
// Every message passes the checks table (length, sender) before its handler, and the handler's
// reader and its checks against our own state before anything changes.
//
// The handlers of the whole-game messages (restart, termination, rules, location) are here; the
// roster's are in NetRoster, the hand's (ready, deal, blind nil, bids, passing, play, cards) in
// GameNetworking. A new message type gets its
// row in the checks table (PeerProtocol.cpp) and its handler row in kHandlers (NetReceive.cpp).
#pragma once

#include <cstddef>

#include "platform/netsprocket/NetSprocket.h"

// Called by the poll while a game reference exists and no termination is pending.
void ReceiveNetworkMessages();
// Every queued message released; nothing of an ended game reaches the next.
void PurgeNetMessageQueue();
std::size_t NetMessageQueueLength();
// One message through the checks and its handler (the queue's own step; tests call it).
void DispatchNetworkMessage(const NSpMessageHeader& message);

// Bounds of the queue: a peer that fills its share is dropped as disconnected.
inline constexpr std::size_t kMaxQueuedMessages = 1024;
inline constexpr std::size_t kMaxQueuedPerSender = 256;

void HandleGameRestartMessage(NSpPlayerID from);
void HandleGameTerminatedMessage();
void HandleGameRulesMessage(const NSpMessageHeader& message);
void HandleLocationMessage(const NSpMessageHeader& message);
