// SPDX-License-Identifier: MIT
// Our game-networking library: games hosted by one process and joined by others over TCP, with
// players, groups, reliable ordered messages, system messages and the error codes the network
// game and the lobby rely on. Callers: netgame/, lobby/ and the test lobby server.
//
// Threading: every call is thread-safe. The join-request handler and the asynchronous message
// handler run inside NSpMessage_Get, on the thread that polls, never on the library's I/O thread.
#pragma once

#include <cstdint>

using OSStatus = std::int32_t;
using NSpGameID = std::int32_t;
using NSpPlayerID = std::int32_t;
using NSpGroupID = std::int32_t;
using NSpPlayerType = std::uint32_t;
using NSpFlags = std::int32_t;
using NSpTopology = std::uint32_t;
using InetPort = std::uint16_t;

// Length-prefixed texts: byte 0 holds the length.
using Str31 = unsigned char[32];
using Str255 = unsigned char[256];
using ConstStr31Param = const unsigned char*;
using NSpPlayerName = Str31;

struct NumVersion {
  std::uint8_t majorRev;
  std::uint8_t minorAndBugRev;
  std::uint8_t stage;
  std::uint8_t nonRelRev;
};

struct NSpGamePrivate;
struct NSpProtocolPrivate;
struct NSpProtocolListPrivate;
struct NSpAddressPrivate;
using NSpGameReference = NSpGamePrivate*;
using NSpProtocolReference = NSpProtocolPrivate*;
using NSpProtocolListReference = NSpProtocolListPrivate*;
using NSpAddressReference = NSpAddressPrivate*;

// Error codes (0 is success).
enum : OSStatus {
  kNSpJoinFailedErr = -30399,
  kNSpCantBlockErr = -30398,
  kNSpPipeFullErr = -30397,
  kNSpSendFailedErr = -30396,     // also every send after the connection to the host died
  kNSpConnectFailedErr = -30395,  // the host could not be reached
  kNSpGameTerminatedErr = -30394,
  kNSpTimeoutErr = -30393,
  kNSpInvalidProtocolListErr = -30392,
  kNSpInvalidProtocolRefErr = -30391,
  kNSpInvalidDefinitionErr = -30390,
  kNSpAddPlayerFailedErr = -30389,
  kNSpCreateGroupFailedErr = -30388,
  kNSpNoHostVolunteersErr = -30387,
  kNSpNoGroupsErr = -30386,
  kNSpNoPlayersErr = -30385,
  kNSpInvalidGroupIDErr = -30384,
  kNSpNoSuchPlayerErr = -30383,
  kNSpNameRequiredErr = -30382,
  kNSpFeatureNotImplementedErr = -30381,
  kNSpAddressInUseErr = -30380,
  kNSpRemovePlayerFailedErr = -30379,
  kNSpFreeQExhaustedErr = -30378,  // an inbound queue overflowed; the newest message was dropped
  kNSpInvalidAddressErr = -30377,
  kNSpNotAdvertisingErr = -30376,
  kNSpAlreadyAdvertisingErr = -30374,
  kNSpMemAllocationErr = -30373,
  kNSpOTVersionTooOldErr = -30371,
  kNSpOTNotPresentErr = -30370,
  kNSpInvalidParameterErr = -30369,
  kNSpInvalidGameRefErr = -30367,
  kNSpProtocolNotAvailableErr = -30366,
  kNSpHostFailedErr = -30365,
  kNSpBufferTooSmallErr = -30364,
  kNSpTopologyNotSupportedErr = -30362,
  kNSpAlreadyInitializedErr = -30361,
  kNSpInitializationFailedErr = -30360,
};

// Addressees of NSpMessageHeader::to besides a player or group id. The network game's
// computer players carry the ids -2, -3 and -4: a message to one of them (an id of that range
// that names no group) goes nowhere and is no error.
enum : NSpPlayerID {
  kNSpAllPlayers = 0,  // every player but the sender
  kNSpHostOnly = -1,
  kNSpHostID = 1,  // the host's own player id
};

enum : NSpFlags {
  kNSpSendFlag_FailIfPipeFull = 0x00000001,
  kNSpSendFlag_SelfSend = 0x00000002,  // a copy also goes into the sender's own queue
  kNSpSendFlag_Blocking = 0x00000004,
  kNSpSendFlag_Junk = 0x00100000,
  kNSpSendFlag_Normal = 0x00200000,
  kNSpSendFlag_Registered = 0x00400000,
};

enum : NSpFlags {
  kNSpGameFlag_DontAdvertise = 0x00000001,
  kNSpGameFlag_ForceTerminateGame = 0x00000002,
};

enum : NSpTopology {
  kNSpClientServer = 0x00000001,  // the only topology offered
};

// System messages: `what` values with the top bit set; fields in the machine's byte order.
// They come only from the library: a send with such a `what` is refused, and a peer's message
// carrying one is dropped on arrival.
enum : std::int32_t {
  kNSpSystemMessagePrefix = std::int32_t(0x80000000u),
  kNSpError = std::int32_t(0xFFFFFFFFu),
  kNSpJoinRequest = kNSpSystemMessagePrefix | 1,
  kNSpJoinApproved = kNSpSystemMessagePrefix | 2,
  kNSpJoinDenied = kNSpSystemMessagePrefix | 3,
  kNSpPlayerJoined = kNSpSystemMessagePrefix | 4,
  kNSpPlayerLeft = kNSpSystemMessagePrefix | 5,
  kNSpGameTerminated = kNSpSystemMessagePrefix | 7,
  kNSpPlayerAddedToGroup = kNSpSystemMessagePrefix | 10,
  kNSpPlayerRemovedFromGroup = kNSpSystemMessagePrefix | 11,
};

inline constexpr std::uint32_t kNSpMaxMessageLength = 256 * 1024;  // header included
inline constexpr std::uint32_t kNSpMaxCustomDataLength = 256;

struct NSpMessageHeader {
  std::uint32_t version;
  std::int32_t what;
  NSpPlayerID from;  // stamped by the host from the connection; never the sender's claim
  NSpPlayerID to;
  std::uint32_t id;
  std::uint32_t when;
  std::uint32_t messageLen;  // header included
};
static_assert(sizeof(NSpMessageHeader) == 28);

struct NSpErrorMessage {
  NSpMessageHeader header;
  OSStatus error;
};
static_assert(sizeof(NSpErrorMessage) == 32);

struct NSpJoinRequestMessage {
  NSpMessageHeader header;
  Str31 name;
  Str31 password;
  std::uint32_t theType;
  std::uint32_t customDataLen;
  std::uint8_t customData[kNSpMaxCustomDataLength];
};
static_assert(sizeof(NSpJoinRequestMessage) == 356);

struct NSpJoinDeniedMessage {
  NSpMessageHeader header;
  Str255 reason;
};
static_assert(sizeof(NSpJoinDeniedMessage) == 284);

struct NSpPlayerJoinedMessage {
  NSpMessageHeader header;
  std::uint32_t playerCount;
  NSpPlayerID id;
  NSpPlayerType type;
  NSpPlayerName name;
  std::uint32_t groupCount;  // always 0: memberships arrive as group messages
};
static_assert(sizeof(NSpPlayerJoinedMessage) == 76);

struct NSpPlayerLeftMessage {
  NSpMessageHeader header;
  std::uint32_t playerCount;
  NSpPlayerID playerID;
  NSpPlayerName playerName;
};
static_assert(sizeof(NSpPlayerLeftMessage) == 68);

struct NSpPlayerAddedToGroupMessage {
  NSpMessageHeader header;
  NSpGroupID group;
  NSpPlayerID player;
};
using NSpPlayerRemovedFromGroupMessage = NSpPlayerAddedToGroupMessage;
static_assert(sizeof(NSpPlayerAddedToGroupMessage) == 36);

struct NSpGameInfo {
  std::uint32_t maxPlayers;
  std::uint32_t currentPlayers;
  std::uint32_t currentGroups;
  NSpTopology topology;
  std::uint32_t reserved;
  Str31 name;
  Str31 password;  // on a joiner, the password it joined with
};

// Variable-length records handed out by the enumeration and info calls; each is released with
// its own release call.
struct NSpPlayerInfo {
  NSpPlayerID id;
  NSpPlayerType type;
  NSpPlayerName name;
  std::uint32_t groupCount;
  NSpGroupID groups[1];  // groupCount entries
};
using NSpPlayerInfoPtr = NSpPlayerInfo*;

struct NSpPlayerEnumeration {
  std::uint32_t count;
  NSpPlayerInfoPtr playerInfo[1];  // count entries
};
using NSpPlayerEnumerationPtr = NSpPlayerEnumeration*;

struct NSpGroupInfo {
  NSpGroupID id;
  std::uint32_t playerCount;
  NSpPlayerID players[1];  // playerCount entries
};
using NSpGroupInfoPtr = NSpGroupInfo*;

struct NSpGroupEnumeration {
  std::uint32_t count;
  NSpGroupInfoPtr groups[1];  // count entries, in creation order
};
using NSpGroupEnumerationPtr = NSpGroupEnumeration*;

// Decides a join request on the host; a refusal's reason (length-prefixed) reaches the joiner.
// It is asked about every request, also at a full table; one that it approves while the table
// already holds the game's maximum of players is still refused, with "Game is Full".
using NSpJoinRequestHandlerProcPtr = bool (*)(NSpGameReference game, NSpJoinRequestMessage* message,
                                              void* context, unsigned char* outReason /* Str255 */);
// Sees every arriving message before NSpMessage_Get hands it out; false consumes it.
using NSpMessageHandlerProcPtr = bool (*)(NSpGameReference game, NSpMessageHeader* message,
                                          void* context);

NumVersion NSpGetVersion();
// Once per process: starts the I/O thread. qElements bounds each game's inbound queue.
OSStatus NSpInitialize(std::uint32_t standardMessageSize, std::uint32_t bufferSize,
                       std::uint32_t qElements, NSpGameID gameID, std::uint32_t timeout);
OSStatus NSpInstallJoinRequestHandler(NSpJoinRequestHandlerProcPtr handler, void* context);
OSStatus NSpInstallAsyncMessageHandler(NSpMessageHandlerProcPtr handler, void* context);

NSpProtocolReference NSpProtocol_CreateIP(InetPort port, std::uint32_t maxRTT,
                                          std::uint32_t minThruput);
void NSpProtocol_Dispose(NSpProtocolReference protocol);
OSStatus NSpProtocolList_New(NSpProtocolReference protocol, NSpProtocolListReference* outList);
// The list takes ownership of the protocols appended to it.
OSStatus NSpProtocolList_Append(NSpProtocolListReference list, NSpProtocolReference protocol);
void NSpProtocolList_Dispose(NSpProtocolListReference list);

// Hosting binds the port on every address; a port in use fails. A host holds at most 8
// connections not yet joined from one address and 64 in all (the oldest that has not sent its
// join request makes room for a newcomer), pauses accepting while it runs out of file
// descriptors, and drops a peer whose frame is not complete within three dead-peer times
// (30 s) however much of it trickles in.
OSStatus NSpGame_Host(NSpGameReference* outGame, NSpProtocolListReference protocols,
                      std::uint32_t maxPlayers, ConstStr31Param gameName, ConstStr31Param password,
                      ConstStr31Param playerName, NSpPlayerType playerType, NSpTopology topology,
                      NSpFlags flags);
// Connects within the connect time-out and sends the request; the answer arrives later as
// kNSpJoinApproved or kNSpJoinDenied. An unreachable host gives kNSpConnectFailedErr.
OSStatus NSpGame_Join(NSpGameReference* outGame, NSpAddressReference address, ConstStr31Param name,
                      ConstStr31Param password, NSpPlayerType type, const void* customData,
                      std::uint32_t customDataLen, NSpFlags flags);
// The host ends the game for everyone; a joiner leaves. Messages already handed out stay valid.
OSStatus NSpGame_Dispose(NSpGameReference game, NSpFlags flags);
OSStatus NSpGame_GetInfo(NSpGameReference game, NSpGameInfo* info);

// ipAddress is dotted IPv4 text, port decimal text; null when either is malformed.
NSpAddressReference NSpCreateIPAddressReference(const char* ipAddress, const char* port);
void NSpReleaseAddressReference(NSpAddressReference address);
void NSpSetConnectTimeout(std::uint32_t seconds);

void NSpClearMessageHeader(NSpMessageHeader* message);
// Copies the message (28 to 256 KiB bytes, header included) and returns at once. A system
// `what` gives kNSpInvalidParameterErr.
OSStatus NSpMessage_Send(NSpGameReference game, NSpMessageHeader* message, NSpFlags flags);
// One queued message, or null. The caller owns the block until NSpMessage_Release, which also
// works after the game is gone. On the host each call first decides at most one waiting join
// request, so the join-request handler always sees the table as the previous decision left it.
NSpMessageHeader* NSpMessage_Get(NSpGameReference game);
void NSpMessage_Release(NSpGameReference game, NSpMessageHeader* message);

NSpPlayerID NSpPlayer_GetMyID(NSpGameReference game);  // 0 before a join is approved
OSStatus NSpPlayer_GetInfo(NSpGameReference game, NSpPlayerID player, NSpPlayerInfoPtr* outInfo);
void NSpPlayer_ReleaseInfo(NSpGameReference game, NSpPlayerInfoPtr info);
OSStatus NSpPlayer_GetEnumeration(NSpGameReference game, NSpPlayerEnumerationPtr* outPlayers);
void NSpPlayer_ReleaseEnumeration(NSpGameReference game, NSpPlayerEnumerationPtr players);

OSStatus NSpGroup_GetEnumeration(NSpGameReference game, NSpGroupEnumerationPtr* outGroups);
void NSpGroup_ReleaseEnumeration(NSpGameReference game, NSpGroupEnumerationPtr groups);
OSStatus NSpGroup_GetInfo(NSpGameReference game, NSpGroupID group, NSpGroupInfoPtr* outInfo);
void NSpGroup_ReleaseInfo(NSpGameReference game, NSpGroupInfoPtr info);
// On a joiner a round trip to the host (bounded by a wait of 5 s), which grants a client only
// changes of its own membership, and only of the groups the host opened to clients (see
// NSpGroup_SetClientAccess): a refused join gives kNSpAddPlayerFailedErr, a refused departure
// kNSpRemovePlayerFailedErr. The host itself changes any membership.
OSStatus NSpGroup_AddPlayer(NSpGameReference game, NSpGroupID group, NSpPlayerID player);
OSStatus NSpGroup_RemovePlayer(NSpGameReference game, NSpGroupID group, NSpPlayerID player);

// Extensions for our own servers and tests (host only where it says so).
// Host only: a new empty group; ids run downward from -2 in creation order.
OSStatus NSpGroup_New(NSpGameReference game, NSpGroupID* outGroup);
OSStatus NSpGroup_Dispose(NSpGameReference game, NSpGroupID group);
// What clients may do to their own membership of a group; the host may change it at any time
// (a room that is full or reserved becomes leave-only). Decided on the I/O thread as each
// request arrives, so a client's call never waits for the host to poll.
using NSpGroupAccess = std::uint32_t;
enum : NSpGroupAccess {
  kNSpGroupHostOnly = 0,   // no client changes its membership: every new group starts so
  kNSpGroupOpen = 1,       // a client may join and leave
  kNSpGroupLeaveOnly = 2,  // a client may leave but not join
};
// Host only.
OSStatus NSpGroup_SetClientAccess(NSpGameReference game, NSpGroupID group, NSpGroupAccess access);
// Host only: disconnects a joiner as if it had left.
OSStatus NSpPlayer_Remove(NSpGameReference game, NSpPlayerID player);
// Host only: a player without a connection (a server's stand-in for a person). It joins and
// leaves like any other; messages addressed to it arrive in the host's own queue, with `to`
// naming it, at most one copy per message whatever the number of such players addressed.
OSStatus NSpPlayer_AddVirtual(NSpGameReference game, ConstStr31Param name, NSpPlayerType type,
                              NSpPlayerID* outPlayer);
// Host only: sends as the host itself or as one of its virtual players; a system `what` is
// refused as by NSpMessage_Send.
OSStatus NSpMessage_SendAs(NSpGameReference game, NSpMessageHeader* message, NSpFlags flags,
                           NSpPlayerID from);
// Decides join requests of this game only, in place of the process-wide handler.
OSStatus NSpGame_InstallJoinRequestHandler(NSpGameReference game,
                                           NSpJoinRequestHandlerProcPtr handler, void* context);
// The port a host listens on (useful after hosting on port 0); 0 for a joiner.
InetPort NSpGame_GetPort(NSpGameReference game);
// A joiner's own end of its connection to the host: the IPv4 address (dotted text into a
// buffer of 16 bytes) and port its socket has, which the address this machine's name resolves
// to need not be (Debian gives 127.0.1.1). The in-process transport answers 127.0.0.1, port 0.
// outPort may be null; a host gets kNSpFeatureNotImplementedErr.
OSStatus NSpGame_GetLocalAddress(NSpGameReference game, char* outAddress, InetPort* outPort);
// A descriptor that becomes readable whenever any game of this process has a message to get
// (or, on a host, a join to decide), so a program can poll at once instead of on its next timer
// tick. Reading it (eight bytes) clears it; it stays open for the life of the process. -1 when
// the system has none to give.
int NSpGetWakeHandle();
// The in-process transport: games inside one process, without sockets. Ports are names in a
// registry of their own, apart from TCP ports.
NSpProtocolReference NSpProtocol_CreateInProcess(InetPort port);
// Hosting on one local IPv4 address only (dotted text), so that several games can share a port
// on different loopback addresses; null when the address is malformed.
NSpProtocolReference NSpProtocol_CreateIPOnAddress(const char* ipAddress, InetPort port);
NSpAddressReference NSpCreateInProcessAddressReference(InetPort port);
