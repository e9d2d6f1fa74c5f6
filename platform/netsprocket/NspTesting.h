// SPDX-License-Identifier: MIT
// Test-only controls of the networking library, for faults a test cannot make by other means
// inside one process. The environment-variable hooks (trace, failing send, dropped connection,
// short dead-peer time) are read by NSpInitialize:
//   RUVEZO_NET_TRACE=1 or a file path  one line per frame on stderr or in that file
//   RUVEZO_NET_FAIL_SEND=N             the Nth NSpMessage_Send of the process fails
//   RUVEZO_NET_DROP_AFTER=N            every connection drops after receiving N frames
//   RUVEZO_NET_DEAD_MS=N               a peer is dead after N ms of silence (10000 normally)
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/netsprocket/NetSprocket.h"

// A frozen game neither reads, answers, pings nor times anything out, like a stopped process.
void NSpTest_Freeze(NSpGameReference game, bool frozen);
// Drops every connection of the game at once, without a leave or terminate frame, as if its
// process had been killed; the reference stays valid until disposed.
void NSpTest_Kill(NSpGameReference game);
// Frames a second a joiner may send before the host disconnects it (500 normally); the relay
// benchmark lifts it to measure the host's capacity.
void NSpTest_SetFloodLimit(std::uint32_t framesPerSecond);
// Messages waiting in the game's inbound queue.
std::size_t NSpTest_QueueLength(NSpGameReference game);
// Join requests on a host waiting for its next NSpMessage_Get to decide them.
std::size_t NSpTest_WaitingJoins(NSpGameReference game);
// A host's connections whose join is not yet approved.
std::size_t NSpTest_UnjoinedConnections(NSpGameReference game);
// Failed accepts of every TCP listener of the process so far.
long NSpTest_AcceptErrors();

// For the fuzz target: feeds bytes, as a peer's stream, to a fresh host game (which approves
// or refuses each join by the next byte of the stream) and to a fresh joiner game, with no
// thread or socket involved.
void NSpFuzz_FeedStream(const std::uint8_t* data, std::size_t size);
