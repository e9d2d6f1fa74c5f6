// SPDX-License-Identifier: MIT
// The messages the copies of the program at one network table send each other: their types, the
// records they carry, mirrored builders and readers side by side, and the one table of checks
// every arriving message passes before anything reads it. Plain C++, no Qt.
//
// Builders take the program's own form (Windows text, machine byte order) and return whole
// messages: header cleared, what/to/messageLen set, 16- and 32-bit body fields big-endian, texts
// length-prefixed Mac Roman (chat NUL-terminated). Readers take a received message and answer
// false for one that must be dropped whole; they never read past messageLen, clamp every length
// byte to its field and to the bytes present, and bound every count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Cards.h"
#include "engine/Tables.h"
#include "platform/netsprocket/NetSprocket.h"

// Message types; stable numbers on the wire. There is no 138.
enum TPeerMessageType : std::int32_t {
  kGameRestartMessage = 128,          // header only; host to all, itself included
  kPassCardsMessage = 129,            // TPassRecord; a joiner to the host
  kPassedCardsMessage = 130,          // four cards; host to their recipient
  kPassDoneMessage = 131,             // header only; a joiner to the host
  kPlayBeginMessage = 132,            // TPlayBeginRecord; host to all
  kPlayCardMessage = 133,             // player id, hand slot; whoever acts for the seat
  kDealMessage = 134,                 // TDealRecord; host to all
  kChatMessage = 135,                 // NUL-terminated Mac Roman, at most 255 characters
  kHandInfoMessage = 136,             // TDealRecord (first bidder unset); host to all
  kTrickCompleteMessage = 137,        // never sent, never handled
  kRulesMessage = 139,                // TGameRules; host to all or to a newcomer
  kLocationMessage = 140,             // location display name, extra value; host
  kBlindNilMessage = 199,             // player id, decision byte
  kBidMessage = 200,                  // player id, bid
  kPlayerListMessage = 201,           // TNetPlayerList; host to all
  kPlayerProfileMessage = 202,        // TPlayerProfile and its extension; a joiner to the host
  kPlayerReadyMessage = 203,          // header only; any player to all
  kPlayerRemoveMessage = 204,         // player id; host to all
  kPlayerAddComputerMessage = 205,    // TComputerPlayerRecord; host to all
  kRatingPointsMessage = 206,         // rating points; any player to all
  kGlimletImageMessage = 300,         // custom picture as one JPEG, or none
  kPlayerWantsCEPuppetMessage = 301,  // request for one chunk of a CE puppet image
  kPlayerCEPuppetMessage = 302,       // one chunk of a CE puppet image
};

inline constexpr std::size_t kPeerHeaderSize = sizeof(NSpMessageHeader);
inline constexpr int kMaxChatLength = 255;
inline constexpr int kCEChunkSize = 1536;
inline constexpr int kMaxGlimletBytes = 32767;  // the chunk byte count is read as signed 16 bits

// --- Records in the program's form ---------------------------------------------------------------

struct TPassRecord {
  TPass cards = kEmptyPass;  // kNoCard for each slot left empty
  std::int32_t passerId = 0;
  std::int32_t recipientId = 0;  // the passer's partner
};

struct TPlayBeginRecord {
  std::int16_t trickNumber = 0;
  TTrick trick = kEmptyTrick;  // sent, never read
  std::uint8_t spadesBroken = 0;
  std::int32_t leaderId = 0;  // sent twice; the second copy is never read
};

struct TDealRecord {
  std::int32_t ids[4] = {};  // the sender's seats 1..4
  THand hands[4] = {kEmptyHand, kEmptyHand, kEmptyHand, kEmptyHand};
  std::int32_t firstBidderId = 0;  // deal only
};

struct TNetPlayerListEntry {
  char name[32] = "";      // Windows text, at most 31 characters
  char initials[16] = "";  // Windows text
  char puppet[32] = "";    // puppet display name, plain text
  std::int32_t id = 0;
  std::uint8_t skill = 0;  // 0 human, 1..4 computer
  std::uint8_t style = 0;  // 1..3 for computer players
  std::int32_t rating = 0;
  std::uint8_t ready = 0;
  std::int32_t puppetKind = 3;            // gender code 1..4
  std::int32_t puppetIds[3] = {0, 0, 0};  // sides left, across, right
};

enum TPlayerListKind : std::uint8_t {
  kListPlayerJoined = 0,  // the newcomer is the last entry
  kListChanged = 1,
  kListRestart = 2,  // changed, and the game starts over
  kListQuiet = 3,    // a profile changed
};

struct TNetPlayerList {
  std::int32_t count = 0;  // 1..4
  std::uint8_t kind = kListChanged;
  TNetPlayerListEntry entries[4];
  // Read only: the list came in the older form, without kinds and puppet ids.
  bool olderForm = false;
  // 1: the puppet ids are present (always sent so).
  std::int32_t puppetIdsPresent = 1;
};

struct TPlayerProfile {
  std::int32_t id = 0;     // the sender's own id
  char initials[16] = "";  // Windows text
  char puppet[32] = "";    // puppet display name, plain text
  std::int32_t rating = 0;
  std::uint8_t newJoin = 0;  // sent on joining
  std::int32_t gender = 3;   // the persona gender, used as the puppet kind
  std::int32_t puppetIds[3] = {0, 0, 0};
  // Read only: the older, shorter form (no kind, no ids) or ids marked absent.
  bool olderForm = false;
  bool puppetIdsPresent = true;
};

struct TComputerPlayerRecord {
  std::int32_t id = 0;  // -2, -3 or -4
  std::uint8_t skill = 0;
  std::uint8_t style = 0;
  char puppet[64] = "";  // puppet display name, plain text
};

struct TGlimletImage {
  bool hasPicture = false;
  std::span<const std::uint8_t> jpeg;  // inside the message when read
};

struct TCEPuppetRequest {
  std::uint32_t stamp = 0;
  std::uint32_t side = 0;  // 0 left, 1 across, 2 right
  std::uint32_t imageIndex = 0;
  std::uint32_t chunkIndex = 0;
};

enum : std::uint32_t {
  kCEChunkLastOfSet = 1u << 0,
  kCEChunkMoreInImage = 1u << 1,
  kCEChunkUnrequested = 1u << 15,
};

struct TCEPuppetChunk {
  std::uint32_t flags = 0;
  std::uint32_t stamp = 0;
  std::uint32_t side = 0;
  std::uint32_t imageIndex = 0;
  std::int32_t imageId = 0;
  std::uint32_t totalLength = 0;
  std::uint32_t chunkIndex = 0;
  std::span<const std::uint8_t> bytes;  // inside the message when read
};

// The 16 bytes of custom data a joiner hands over with its join request.
struct TJoinRequestData {
  bool present = false;  // at least 16 bytes arrived
  bool codeMatches = false;
  std::uint32_t kind = 0;
  std::uint32_t version = 0;  // big-endian read; major and minor in the top two bytes
  std::uint32_t skipVersion = 0;
};
inline constexpr std::size_t kJoinCustomDataSize = 16;

// --- Builders ------------------------------------------------------------------------------------

using TPeerMessage = std::vector<std::uint8_t>;

inline const NSpMessageHeader* PeerHeader(const TPeerMessage& m) {
  return reinterpret_cast<const NSpMessageHeader*>(m.data());
}
inline NSpMessageHeader* PeerHeader(TPeerMessage& m) {
  return reinterpret_cast<NSpMessageHeader*>(m.data());
}

// 128 restart, 131 pass done, 203 ready, 137 (never sent).
TPeerMessage BuildHeaderOnlyMessage(std::int32_t what, NSpPlayerID to);
TPeerMessage BuildPassCardsMessage(NSpPlayerID to, const TPassRecord& pass);
TPeerMessage BuildPassedCardsMessage(NSpPlayerID to, const TPass& cards);
TPeerMessage BuildPlayBeginMessage(NSpPlayerID to, const TPlayBeginRecord& begin);
TPeerMessage BuildPlayCardMessage(NSpPlayerID to, std::int32_t id, std::int16_t slot);
TPeerMessage BuildDealMessage(NSpPlayerID to, const TDealRecord& deal);
TPeerMessage BuildHandInfoMessage(NSpPlayerID to, const TDealRecord& hands);
// Cut to 255 characters; messageLen 29 + length.
TPeerMessage BuildChatMessage(NSpPlayerID to, const std::string& text);
TPeerMessage BuildRulesMessage(NSpPlayerID to, const TGameRules& rules);
// The name is cut to 63 characters.
TPeerMessage BuildLocationMessage(NSpPlayerID to, const std::string& name, std::int16_t extra);
TPeerMessage BuildBlindNilMessage(NSpPlayerID to, std::int32_t id, std::uint8_t decision);
TPeerMessage BuildBidMessage(NSpPlayerID to, std::int32_t id, std::int16_t bid);
// Only the first count entries are written; the rest of the body stays zero.
TPeerMessage BuildPlayerListMessage(NSpPlayerID to, const TNetPlayerList& list);
TPeerMessage BuildPlayerProfileMessage(NSpPlayerID to, const TPlayerProfile& profile);
TPeerMessage BuildPlayerRemoveMessage(std::int32_t id);
TPeerMessage BuildAddComputerMessage(const TComputerPlayerRecord& record);
TPeerMessage BuildRatingPointsMessage(NSpPlayerID to, std::uint32_t points);
// An empty picture: the 48-byte "no picture" message. Longer than kMaxGlimletBytes: empty.
TPeerMessage BuildGlimletImageMessage(NSpPlayerID to, std::span<const std::uint8_t> jpeg);
TPeerMessage BuildWantCEPuppetMessage(NSpPlayerID to, const TCEPuppetRequest& request);
// At most kCEChunkSize bytes.
TPeerMessage BuildCEPuppetMessage(NSpPlayerID to, const TCEPuppetChunk& chunk);
// The custom data of a join: the code "WHF!", kind 0, the version, 1 (do not compare).
std::vector<std::uint8_t> BuildJoinRequestData(std::uint32_t version, std::uint32_t skipVersion);

// --- Readers -------------------------------------------------------------------------------------
// Each checks the message's type and its length against the checks table first.

bool ReadPassCardsMessage(const NSpMessageHeader* m, TPassRecord* out);
bool ReadPassedCardsMessage(const NSpMessageHeader* m, TPass* out);
bool ReadPlayBeginMessage(const NSpMessageHeader* m, TPlayBeginRecord* out);
bool ReadPlayCardMessage(const NSpMessageHeader* m, std::int32_t* id, std::int16_t* slot);
// 134 and 136: thirteen cards a hand, each of the 52 exactly once.
bool ReadDealMessage(const NSpMessageHeader* m, TDealRecord* out);
// Windows text, bounded by the message and cut at 255 characters.
bool ReadChatMessage(const NSpMessageHeader* m, std::string* out);
// Rules within their listed values; any other value fails the message.
bool ReadRulesMessage(const NSpMessageHeader* m, TGameRules* out);
bool ReadLocationMessage(const NSpMessageHeader* m, std::string* name, std::int16_t* extra,
                         bool* hasExtra);
bool ReadBlindNilMessage(const NSpMessageHeader* m, std::int32_t* id, bool* blindNil);
bool ReadBidMessage(const NSpMessageHeader* m, std::int32_t* id, std::int16_t* bid);
// 1..4 distinct ids holding ownId exactly once, entry 0 the host, computer players with an id of
// -2..-4, a skill of 1..4 and a style of 1..3, humans with a positive id and skill 0.
bool ReadPlayerListMessage(const NSpMessageHeader* m, NSpPlayerID ownId, TNetPlayerList* out);
bool ReadPlayerProfileMessage(const NSpMessageHeader* m, TPlayerProfile* out);
bool ReadPlayerRemoveMessage(const NSpMessageHeader* m, std::int32_t* id);
// An unused-looking id is checked by the receiver; here: -2..-4, skill 1..4, style 1..3.
bool ReadAddComputerMessage(const NSpMessageHeader* m, TComputerPlayerRecord* out);
bool ReadRatingPointsMessage(const NSpMessageHeader* m, std::int32_t* points);
bool ReadGlimletImageMessage(const NSpMessageHeader* m, TGlimletImage* out);
bool ReadWantCEPuppetMessage(const NSpMessageHeader* m, TCEPuppetRequest* out);
bool ReadCEPuppetMessage(const NSpMessageHeader* m, TCEPuppetChunk* out);
// The library's own messages: fields in machine order, the name turned into Windows text.
bool ReadPlayerJoinedMessage(const NSpMessageHeader* m, NSpPlayerID* id, std::string* name);
bool ReadPlayerLeftMessage(const NSpMessageHeader* m, NSpPlayerID* id, std::string* name);
// The name and password of a join request as plain text, and its custom data.
void ReadJoinRequest(const NSpJoinRequestMessage& request, std::string* name,
                     std::string* password, TJoinRequestData* data);

// --- The checks table ----------------------------------------------------------------------------

// Who may send a message, judged against our own state before anything reads it.
enum class TPeerSender : std::uint8_t {
  kHost,          // only the host (from = 1); the host receives only its own copy
  kJoinerToHost,  // handled only on the host, from a player at the table
  kMemberToHost,  // likewise, the host's own copy included (its own profile speaks for it too)
  kAtTable,       // any player at the table
  kLibrary,       // the networking library's own messages (from = 0)
  kNobody,        // never handled
};

// The game phases in which a message may change anything, one bit per phase.
using TPhaseSet = std::uint16_t;
constexpr TPhaseSet PhaseBit(std::int8_t phase) {
  switch (phase) {
    case kPhaseNetGameOver: return 1u << 0;
    case kPhaseIdle: return 1u << 1;
    case kPhaseGathering: return 1u << 2;
    case kPhaseBetweenHands: return 1u << 3;
    case kPhaseDeal: return 1u << 4;
    case kPhaseBlindNil: return 1u << 5;
    case kPhaseBidding: return 1u << 6;
    case kPhasePassing: return 1u << 7;
    case kPhaseAwaitPlay: return 1u << 8;
    case kPhasePlay: return 1u << 9;
    default: return 0;
  }
}
template <typename... P>
constexpr TPhaseSet Phases(P... phases) {
  return TPhaseSet((PhaseBit(std::int8_t(phases)) | ...));
}
inline constexpr TPhaseSet kAnyPhase = 0xFFFF;

struct TPeerMessageRule {
  std::int32_t what;
  std::uint32_t minLength, maxLength;  // messageLen, header included
  TPeerSender sender;
  TPhaseSet phases;
};

// The row of a type; null for a type no one handles.
const TPeerMessageRule* PeerMessageRule(std::int32_t what);
// The row's length bounds.
bool PeerLengthAccepted(const NSpMessageHeader* m);
// The row's sender rule: weHost, and whether the sender sits at our table.
bool PeerSenderAccepted(const NSpMessageHeader* m, bool weHost, bool senderAtTable);
// The row's phases: a message the game is not at a point to expect changes nothing.
bool PeerPhaseAccepted(const NSpMessageHeader* m, std::int8_t phase);
