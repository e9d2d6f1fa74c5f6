// SPDX-License-Identifier: MIT
// Who may send each message the lobby's server connection takes, in one table: nothing from
// another machine changes state before its sender and length are checked here. Callers: the
// asynchronous handler and the receive loop. Where a connection is in its log-on (one acceptance,
// one join answer) the receive loop checks against its own state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/netsprocket/NetSprocket.h"

enum class TLobbySender : std::uint8_t {
  kLibrary,     // a system message of the networking library (from 0, or the host itself)
  kServer,      // the game server only (from 1)
  kMember,      // any player of the lobby, the server included
  kRoomMember,  // a player in my current room
};

struct TLobbyCheck {
  std::int32_t what;
  TLobbySender sender;
};

// The rule of a type; null for a type this client does not take (it is ignored).
const TLobbyCheck* FindLobbyCheck(std::int32_t what);

// True when the message may be handled: a type of the table, at least as long as its layout,
// and from a sender its rule allows. inCurrentRoom answers whether `from` is in my current room.
bool AcceptLobbyMessage(const NSpMessageHeader* message, bool (*inCurrentRoom)(NSpPlayerID, void*),
                        void* context);
