// SPDX-License-Identifier: MIT
// Who sits at the network table. The host alone decides it: it appends players as the library
// reports them, adds and removes computer players, re-seats the table, and after every change
// sends the whole table as a player list; the other machines take that list unchanged, except
// for their own record's puppet and levels. With the status texts that tell the user what
// happened, and the refresh of the seat puppets after each change.
#pragma once

#include <cstdint>
#include <string>

#include "netgame/PeerProtocol.h"
#include "platform/netsprocket/NetSprocket.h"

// --- Host operations
// The Add Player submenu's item: a computer player from the plug-in file at that index.
void AddComputerPlayerMenuClick(int item);
// With a game, while fewer than four sit (joins on their way included): an unused id of
// -2..-4, the levels of the seat it will take.
void AddComputerPlayer(const std::string& file);
// The Remove Player submenu's item carries the player's id, so a departure before the click
// never removes someone else.
void RemovePlayerMenuClick(std::int32_t id);
void RemovePlayerAtPosition(int seat);
void RemovePlayer(std::int32_t id);
void SendPlayerList(std::uint8_t kind);
// After the Puppets dialog re-seated the table.
void PlayerConfigurationChanged(int oldHumans, int oldComputers, bool restart);
void SendNewJoinerGameInfo(NSpPlayerID id);

// --- Every member
void SendMyPlayerProfile(bool newJoin);
// The own record's rating at a new table: a lobby member plays rated, anyone else unrated (0).
std::int32_t OwnStartingRating();
// The own record from the library's information on the own id; kept as it was when that fails.
void FillOwnRecord(NSpPlayerID id);
// Loads each other player's puppet at its seat; a computer player's levels go to its seat.
void UpdateNetPlayerPuppets();
// Every human's CE images may be asked for again.
void ResetCEPuppetRequests();

// --- Handlers (from the receive queue, some also called directly)
int AddHumanPlayerEntry(NSpPlayerID id, const std::string& name);
int AddComputerPlayerEntry(const TComputerPlayerRecord& record);
void HandleHumanPlayerJoinedMessage(const NSpMessageHeader& message);
void HandleHumanPlayerDroppedMessage(const NSpMessageHeader& message);
void HandlePlayerRemoveMessage(std::int32_t id);
void HandlePlayerListMessage(const NSpMessageHeader& message);
void HandlePlayerProfileMessage(const NSpMessageHeader& message);
void HandleComputerPlayerJoinedMessage(const TComputerPlayerRecord& record);
