// SPDX-License-Identifier: MIT
// The server's eight rooms as NetSprocket groups: which group each room is, which one the user is
// in, and entering and leaving a room's group. The presence that follows from it (player rows,
// arrivals, departures, standings) is the lobby core's (Rooms.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "platform/netsprocket/NetSprocket.h"

inline constexpr int kLobbyRoomCount = 8;
// A room with this many players is full.
inline constexpr int kFullRoomCount = 40;
// In a room with more players than this, arrivals and departures are not written.
inline constexpr int kCrowdedRoomCount = 25;
// The player and game lists refuse rows past this: far more than a full room, never unbounded.
inline constexpr int kMaxListRows = 200;

class TLobbyRoom {
 public:
  // The group's player count, -1 when the group cannot be read.
  int GetPlayerCount(NSpGameReference game) const;
  NSpGroupID GetGroupId() const { return groupId_; }
  void SetGroupId(NSpGroupID id) { groupId_ = id; }

 private:
  NSpGroupID groupId_ = 0;
};

// Group waits are round trips to the server; each goes through the lobby's bounded wait.
class TLobbyRoomList {
 public:
  TLobbyRoomList() { Reset(); }
  void Reset();
  void SetGame(NSpGameReference game) { game_ = game; }
  NSpGameReference Game() const { return game_; }
  int GetCurrentIndex() const { return current_; }
  void SetCurrentIndex(int index) { current_ = std::int16_t(index); }
  // -1 without a game reference or for an index outside 0..7.
  int GetRoomPlayerCount(int i) const;
  NSpGroupID GetRoomGroupId(int i) const;
  void SetRoomGroupId(int i, NSpGroupID id);
  int FindRoomIndex(NSpGroupID group) const;
  // -1 when no room is current.
  NSpGroupID GetCurrentGroupId() const;
  // Leaves the current room first; the new room becomes current only when entered.
  OSStatus EnterRoomGroup(int i);
  OSStatus LeaveRoomGroup();

  std::int32_t count = kLobbyRoomCount;

 private:
  std::int16_t current_ = -1;
  TLobbyRoom rooms_[kLobbyRoomCount];
  NSpGameReference game_ = nullptr;
};

// A player's name as the server's player list gives it, in Windows text; empty when unknown.
std::string LobbyPlayerName(NSpGameReference game, NSpPlayerID player);
std::string LobbyPlayerName(const NSpPlayerInfo& info);

// The group calls on the user-interface thread, each through the program's bounded wait so the
// windows keep painting while the server answers.
OSStatus LobbyAddToGroup(NSpGameReference game, NSpGroupID group, NSpPlayerID player);
OSStatus LobbyRemoveFromGroup(NSpGameReference game, NSpGroupID group, NSpPlayerID player);
