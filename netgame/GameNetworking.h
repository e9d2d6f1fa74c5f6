// SPDX-License-Identifier: MIT
// The decisions a network hand carries between the machines. Each sender that also records its
// own decision here makes every machine run the same handler for it. So far: the ready
// handshake and the rating points; the deal, blind nil, bids and card passing join it.
#pragma once

#include <cstdint>

#include "platform/netsprocket/NetSprocket.h"

// With a game: the ready message to all, then handled here with the own id.
void SendPlayerReady();
void HandlePlayerReadyMessage(NSpPlayerID id);
void HandleRatingPointsMessage(NSpPlayerID from, std::int32_t points);
