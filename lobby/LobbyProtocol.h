// SPDX-License-Identifier: MIT
// The lobby's wire protocol: message types, the records that travel in them, and mirrored
// builders and readers for every message, client and server side. Plain C++, no Qt.
// Builders return whole messages (header cleared, what/to/messageLen set, body big-endian);
// readers check a received message against its type's layout, bound every count and text to
// the client's tables, and answer false for a message that must be dropped whole, leaving their
// output as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/netsprocket/NetSprocket.h"

namespace lobby {

// Message types; stable numbers on the wire.
enum : std::int32_t {
  kLobbyRoomChatMessage = 512,          // "<%s> %s", chat-converted
  kLobbyGameListingMessage = 513,       // TLobbyGameRecord
  kLobbyGameRemovedMessage = 514,       // header only
  kLobbyKeepAliveMessage = 515,         // header only, client to server
  kLobbyPingMessage = 516,              // header only
  kLobbyPingReplyMessage = 517,         // header only
  kLobbyAdminBroadcastMessage = 519,    // C string
  kLobbySignOnAcceptedMessage = 525,    // address record, rank, points, room mask
  kLobbyEndSessionMessage = 526,        // C string, unconverted
  kLobbyAlternateServerMessage = 527,   // header only
  kLobbyChangePasswordMessage = 528,    // header only
  kLobbyNewPasswordMessage = 529,       // C string, Mac Roman
  kLobbyPointsMessage = 531,            // points, creator code, user name
  kLobbyNoticeMessage = 536,            // C string, unconverted
  kLobbyEndSessionNoticeMessage = 537,  // C string, unconverted
  kLobbyBannerOnMessage = 538,          // C string
  kLobbyBannerOffMessage = 539,         // header only
  kLobbyGameTypesMessage = 540,         // count, 16 codes, 16 values
  kLobbyGhostCheckMessage = 541,        // header only
  kLobbyGhostReplyMessage = 542,        // header only
  kLobbyNewServerAddressMessage = 543,  // C string IPv4 address
  kLobbyBannerOfferMessage = 544,       // banner id, link, version
  kLobbyStandingMessage = 547,          // rank, points
  kLobbyGameIconsMessage = 548,         // count, entries of icon id, code, version
  kLobbyGameTypeNamesMessage = 551,     // count, names, menu slots
  kLobbyProfileRequestMessage = 552,    // player id
  kLobbyMemberProfileMessage = 553,     // id, n, four arrays, four texts
  kLobbyEmailMessage = 554,             // C string, chat-converted
  kLobbyWebPageMessage = 555,           // C string, chat-converted
  kLobbyNotesMessage = 556,             // C string, chat-converted
  kLobbyGuestProfileMessage = 557,      // id, n, IP address text
  kLobbyPrivateChatMessage = 558,       // "*%s* %s", chat-converted
  kLobbyKickMessage = 559,              // target's name, chat-converted
  kLobbyBanMessage = 560,
  kLobbyPromoteMessage = 561,
  kLobbyDemoteMessage = 562,
  kLobbyPageMessage = 563,                // header only
  kLobbyModeratorBroadcastMessage = 564,  // C string, chat-converted
  kLobbyBackupServersMessage = 565,       // count, C strings
  kLobbyGameRosterMessage = 566,          // 0, n, summary entries
  kLobbyGameResultsMessage = 567,         // extra length, n, entries, extra bytes
  kLobbyPremierRoomsMessage = 571,        // room mask
  kLobbyIconRequestMessage = 572,         // icon id
  kLobbyBannerRequestMessage = 573,       // client to server: banner id
  kLobbyIconDataMessage = 573,            // server to client: icon id, version, JPEG
  kLobbyBannerDataMessage = 574,          // banner id, link, version, JPEG
};

inline constexpr std::size_t kHeaderSize = 28;
inline constexpr int kMaxGameTypes = 16;
inline constexpr int kMaxBackupServers = 16;
inline constexpr int kMaxSummaryEntries = 4;
inline constexpr std::uint16_t kLobbyServerPort = 31765;
inline constexpr NSpGroupID kBusyGroup = -26;
inline constexpr NSpGroupID kCaptainGroup = -27;
inline constexpr NSpGroupID kAdmiralGroup = -28;
inline constexpr NSpGroupID kPageableGroup = -29;
inline constexpr NSpGroupID kFirstGameTypeGroup = -10;  // game type k is group -10 - k

// Four-character codes are held with their characters in memory order.
constexpr std::uint32_t FourCC(const char (&s)[5]) {
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}
inline constexpr std::uint32_t kServiceCode = FourCC("WHF!");
inline constexpr std::uint32_t kRuvezoCreatorCode = FourCC("ZPKR");

#pragma pack(push, 1)
// The advertisement of a hosted game, in memory: machine byte order, C strings.
struct TLobbyGameRecord {
  char hostAddress[16];    // dotted text
  std::uint16_t hostPort;  // peer-join port
  std::int32_t hostId;     // the host's lobby player id; the key of its row
  std::uint8_t joinable;
  std::uint8_t observable;
  std::uint8_t passwordRequired;
  char gameName[33];  // Windows text, at most 31 characters
  std::uint16_t humanSeats;
  std::uint16_t computerSeats;
  std::uint8_t publicAddress[16];  // as the server reported it; IPv4 in bytes 4..7
  std::uint32_t gameReference;     // meaningful to the host only
  std::uint8_t translated;
  std::uint8_t padding;
  std::uint32_t creatorCode;
  char gameTypeName[32];  // not converted
};
static_assert(sizeof(TLobbyGameRecord) == 120);

// Custom data of the join that connects to the server; all bytes in wire order.
struct TLobbyJoinData {
  std::uint32_t serviceCode;
  std::uint32_t zero;
  std::uint32_t creatorCode;
  std::uint8_t clientVersion[4];  // NumVersion
  std::uint8_t dataVersion[4];    // NumVersion
  std::uint8_t one1[4];           // 1, big-endian
  std::uint8_t one2[4];           // 1, big-endian
};
static_assert(sizeof(TLobbyJoinData) == 28);

// Custom data of the join into a peer game hosted by another lobby member.
struct TJoinCustomData {
  std::uint32_t serviceCode;
  std::uint8_t kind[4];         // 0, big-endian
  std::uint8_t dataVersion[4];  // NumVersion
  std::uint8_t skipVersion[4];  // 1, big-endian: the version is not compared
};
static_assert(sizeof(TJoinCustomData) == 16);

// One row of the player list.
struct TLobbyPlayerRecord {
  char name[32];
  std::int16_t rank;
  std::int32_t points;
  std::int32_t playerId;
  std::uint8_t busy;
  std::uint8_t padding;
  std::uint32_t creatorCode;
  std::uint32_t madeAt;  // DOS packed date-time
  std::uint8_t rankKnown;
};
static_assert(sizeof(TLobbyPlayerRecord) == 53);

struct TLobbyStandingMessage {
  NSpMessageHeader header;
  std::int16_t rank;
  std::uint32_t points;
};
static_assert(sizeof(TLobbyStandingMessage) == 34);

// A copy of a group membership system message.
struct TLobbyGroupEvent {
  NSpMessageHeader header;
  std::int32_t groupId;
  std::int32_t playerId;
};
static_assert(sizeof(TLobbyGroupEvent) == 36);

struct TLobbyProfileData {
  std::int32_t playerId;
  std::uint32_t rank[kMaxGameTypes];
  std::uint32_t points[kMaxGameTypes];
  std::uint32_t wins[kMaxGameTypes];
  std::uint32_t losses[kMaxGameTypes];
  char email[256];
  char webPage[256];
  char notes[256];
  char ipAddress[16];
  std::uint8_t webPageSupplied;
  std::uint8_t emailSupplied;
};
static_assert(sizeof(TLobbyProfileData) == 1046);

// The memory form of one entry of the game's player summary (roster and results).
struct TLobbySummaryEntry {
  char name[32];  // Windows text
  std::int32_t score;
  std::uint8_t human;
  std::uint8_t asBuilt;
  std::uint8_t reserved[12];
};
static_assert(sizeof(TLobbySummaryEntry) == 50);
#pragma pack(pop)

using LobbyMessage = std::vector<std::uint8_t>;

inline const NSpMessageHeader* Header(const LobbyMessage& m) {
  return reinterpret_cast<const NSpMessageHeader*>(m.data());
}
inline NSpMessageHeader* Header(LobbyMessage& m) {
  return reinterpret_cast<NSpMessageHeader*>(m.data());
}

// How a text travels.
enum class TextForm {
  kChat,      // Mac Roman and the word filter both ways
  kMacRoman,  // Mac Roman, not filtered
  kIncoming,  // sent unconverted (server side); converted to Windows on receipt
  kRaw,       // unconverted both ways
};

// Join data and peer-join data. dataVersion null: the default 2.2.0 development 0.
TLobbyJoinData MakeJoinData(std::uint32_t creatorCode, const std::uint8_t* dataVersion);
TJoinCustomData MakePeerJoinData(const std::uint8_t* dataVersion);
bool ReadJoinData(const NSpJoinRequestMessage& request, TLobbyJoinData* out);

// Client to server and between members.
LobbyMessage BuildHeaderOnly(std::int32_t what, NSpPlayerID to);
// A C-string body; text is Windows text (or wire text for kRaw), converted as form says.
LobbyMessage BuildText(std::int32_t what, NSpPlayerID to, const std::string& text, TextForm form);
LobbyMessage BuildGameListing(const TLobbyGameRecord& record, NSpPlayerID to);
LobbyMessage BuildPoints(std::uint32_t points, std::uint32_t creatorCode,
                         const std::string& userName, NSpPlayerID to);
LobbyMessage BuildStanding(std::int16_t rank, std::uint32_t points, NSpPlayerID to);
LobbyMessage BuildProfileRequest(std::uint32_t playerId);
LobbyMessage BuildImageRequest(std::int32_t what, std::int16_t id);  // 572 icon, 573 banner
LobbyMessage BuildGameRoster(std::span<const TLobbySummaryEntry> entries);
LobbyMessage BuildGameResults(std::span<const TLobbySummaryEntry> entries,
                              std::span<const std::uint8_t> extra);

// Server to client.
LobbyMessage BuildSignOnAccepted(const std::uint8_t address[16], std::int16_t rank,
                                 std::int32_t points, std::uint32_t roomMask);
LobbyMessage BuildGameTypes(std::span<const std::uint32_t> codes,
                            std::span<const std::int32_t> values);
struct GameIcon {
  std::int16_t iconId = 0;
  std::uint32_t creatorCode = 0;
  std::uint32_t version = 0;
};
LobbyMessage BuildGameIcons(std::span<const GameIcon> icons);
// names: Windows text; slots: 1-based menu positions, 0 = not listed.
LobbyMessage BuildGameTypeNames(const std::vector<std::string>& names,
                                std::span<const std::int32_t> slots);
struct MemberProfile {
  std::uint32_t playerId = 0;
  std::vector<std::uint32_t> rank, points, wins, losses;  // one entry per game type
  std::string email, webPage, notes, ipAddress;           // wire text
};
LobbyMessage BuildMemberProfile(const MemberProfile& p);
LobbyMessage BuildGuestProfile(std::uint32_t playerId, std::uint32_t n,
                               const std::string& ipAddress);
LobbyMessage BuildBackupServers(const std::vector<std::string>& addresses);
LobbyMessage BuildBannerOffer(std::int16_t bannerId, const std::string& link,
                              std::uint32_t version);
LobbyMessage BuildIconData(std::int16_t iconId, std::uint32_t version,
                           std::span<const std::uint8_t> jpeg);
LobbyMessage BuildBannerData(std::int16_t bannerId, const std::string& link, std::uint32_t version,
                             std::span<const std::uint8_t> jpeg);
LobbyMessage BuildPremierRooms(std::uint32_t roomMask);

// Readers. Texts come out as Windows text where the form converts, cut to the field given.
bool ReadText(const NSpMessageHeader* m, TextForm form, std::size_t field, std::string* out);
bool ReadGameListing(const NSpMessageHeader* m, TLobbyGameRecord* out);
struct Points {
  std::uint32_t points = 0;
  std::uint32_t creatorCode = 0;
  std::string userName;  // Windows text
};
bool ReadPoints(const NSpMessageHeader* m, Points* out);
bool ReadStanding(const NSpMessageHeader* m, TLobbyStandingMessage* out);  // host order
bool ReadProfileRequest(const NSpMessageHeader* m, std::uint32_t* playerId);
bool ReadImageRequest(const NSpMessageHeader* m, std::int16_t* id);
struct Summary {
  std::vector<TLobbySummaryEntry> entries;  // Windows names, host-order scores
  std::vector<std::uint8_t> extra;          // results only
};
bool ReadGameRoster(const NSpMessageHeader* m, Summary* out);
bool ReadGameResults(const NSpMessageHeader* m, Summary* out);

struct SignOnAccepted {
  std::uint8_t address[16] = {};
  std::int16_t rank = 0;
  std::int32_t points = 0;
  std::uint32_t roomMask = 0;
};
bool ReadSignOnAccepted(const NSpMessageHeader* m, SignOnAccepted* out);
struct GameTypes {
  int count = 0;  // at most 16
  std::uint32_t codes[kMaxGameTypes] = {};
  std::int32_t values[kMaxGameTypes] = {};
};
bool ReadGameTypes(const NSpMessageHeader* m, GameTypes* out);
bool ReadGameIcons(const NSpMessageHeader* m, std::vector<GameIcon>* out);
struct GameTypeNames {
  std::vector<std::string> names;   // Windows text, at most 31 characters each
  std::vector<std::int32_t> menuSlots;  // one per name, each 0..16 (not "slots": a Qt keyword)
};
bool ReadGameTypeNames(const NSpMessageHeader* m, GameTypeNames* out);
// Member and guest profiles into the client's record (texts bounded to its fields).
bool ReadMemberProfile(const NSpMessageHeader* m, MemberProfile* out);
bool ReadGuestProfile(const NSpMessageHeader* m, std::uint32_t* playerId, std::uint32_t* n,
                      std::string* ipAddress);
bool ReadBackupServers(const NSpMessageHeader* m, std::vector<std::string>* out);
struct BannerOffer {
  std::int16_t bannerId = 0;
  std::string link;
  std::uint32_t version = 0;
};
bool ReadBannerOffer(const NSpMessageHeader* m, BannerOffer* out);
struct ImageData {
  std::int16_t id = 0;
  std::string link;  // banners only
  std::uint32_t version = 0;
  std::span<const std::uint8_t> jpeg;  // inside the message
};
bool ReadIconData(const NSpMessageHeader* m, ImageData* out);
bool ReadBannerData(const NSpMessageHeader* m, ImageData* out);
bool ReadPremierRooms(const NSpMessageHeader* m, std::uint32_t* roomMask);
// The receive loop's form: checks the message against its type's minimum length and swaps its
// big-endian fields in place (for a game listing also the names back to C strings, the game
// name to Windows text), so handlers read it at the documented offsets in host order. False:
// drop the message whole. Types with nothing to swap pass when long enough.
std::size_t MinimumLength(std::int32_t what);
bool ConvertReceived(NSpMessageHeader* m);

// A group event (system message, machine byte order).
bool ReadGroupEvent(const NSpMessageHeader* m, TLobbyGroupEvent* out);

}  // namespace lobby
