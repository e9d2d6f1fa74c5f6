// SPDX-License-Identifier: MIT
// Card, seat and bid encodings, the records built from them, the rules record and the level table.
// Everything here is plain data and stateless operations; the tables themselves are in Tables.h.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// A card is suit x 13 + rank (suits 0 Ruvezo, 1 Hearts, 2 Clubs, 3 Diamonds; ranks 0 Two .. 12
// Ace). The type is a signed byte on purpose: every comparison between cards is on the signed
// value, so the empty marker (byte 255, value -1) sorts below every card with plain `<`. Code that
// reads or writes raw bytes (network, undo) converts with CardFromByte / CardToByte.
using TCard = std::int8_t;
inline constexpr TCard kNoCard = -1;  // byte 255: an empty slot everywhere

constexpr TCard CardFromByte(std::uint8_t b) { return static_cast<TCard>(b); }
constexpr std::uint8_t CardToByte(TCard c) { return static_cast<std::uint8_t>(c); }

// Suits and a few cards the rules name.
enum : int { kRuvezo = 0, kHearts = 1, kClubs = 2, kDiamonds = 3 };
inline constexpr TCard kTwoOfClubs = 26;
inline constexpr TCard kAceOfRuvezo = 12;

// Seats 1..4 relative to this screen: 1 bottom (local), 2 left, 3 across (partner), 4 right.
// Per-seat tables have five entries; entry 0 exists but carries no meaning.
using TSeat = std::uint8_t;

// 1..13 tricks, 0 nil, -1 blind nil, -2 not yet bid, -3 blind nil declined.
using TBid = std::int16_t;
inline constexpr TBid kBidBlindNil = -1;
inline constexpr TBid kBidNil = 0;
inline constexpr TBid kBidNone = -2;  // not yet bid
inline constexpr TBid kBidBlindNilDeclined = -3;

using THand = std::array<TCard, 13>;  // sorted ascending; a played card becomes kNoCard in place
using TTrick = std::array<TCard, 5>;  // [seat]; [0] never holds a card
using TPass = std::array<TCard, 4>;   // filled from place 0; kNoCard marks an empty place

using TPlayStrategy = std::uint8_t;  // 1..50, explained by text n of the explanation list

inline constexpr THand kEmptyHand = {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard,
                                     kNoCard, kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
inline constexpr TTrick kEmptyTrick = {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard};
inline constexpr TPass kEmptyPass = {kNoCard, kNoCard, kNoCard, kNoCard};

// Card encoding. Each accepts any byte; invalid values answer false or -1. Inline: the rules and
// the computer players ask these in every loop over a hand.
inline bool IsCardValue(TCard card) { return card >= -1 && card <= 51; }  // the empty marker too
inline bool IsSpade(TCard card) { return card >= 0 && card <= 12; }
inline bool IsTrump(TCard card) { return IsSpade(card); }  // Ruvezo is the only trump
inline bool IsHeart(TCard card) { return card >= 13 && card <= 25; }
inline bool IsClub(TCard card) { return card >= 26 && card <= 38; }
inline bool IsDiamond(TCard card) { return card >= 39 && card <= 51; }
// 0..3; -1 for the empty marker or an invalid byte.
inline int CardSuit(TCard card) { return (card < 0 || card > 51) ? -1 : card / 13; }
// 0..12; -1 for the empty marker or an invalid byte.
inline int CardRank(TCard card) { return (card < 0 || card > 51) ? -1 : card % 13; }
TCard MakeCard(int rank, int suit);  // kNoCard for a suit outside 0..3

// Seat order. Any byte is accepted and answers a real seat. Inline: asked at every step of a
// card decision.
inline TSeat NextPlayer(TSeat seat) {  // 4 wraps to 1; 0 gives 1, above 4 gives 1
  return (seat >= 1 && seat <= 3) ? static_cast<TSeat>(seat + 1) : TSeat{1};
}
TSeat PreviousPlayer(TSeat seat);     // 1, 0 and bytes that read as negative give 4
inline TSeat PartnerOf(TSeat seat) {  // 1<->3, 2<->4; anything else gives 3
  return (seat >= 1 && seat <= 4) ? static_cast<TSeat>((seat + 1) % 4 + 1) : TSeat{3};
}
inline int TeamOf(TSeat seat) { return (seat == 2 || seat == 4) ? 1 : 0; }  // 0 Us, 1 Them

// The rules record. Its 36 bytes are stored and sent as they stand (the 32-bit fields are turned
// big-endian on the wire by the network layer), so the layout is pinned below. Under 2-byte
// packing the 32-bit fields at 14 and 18 are misaligned: copy them by value, never bind a
// reference or pointer to them.
#pragma pack(push, 2)
struct TGameRules {
  std::uint8_t reserved[4];        // zero; copied and sent, never read
  std::int32_t gameTo;             // 250, 500, 1000, 1500, 2000
  std::int32_t handicap;           // -100, -50, -25, 0, 25, 50, 100 (team Us, solo only)
  std::uint8_t leadStyle;          // 1..4
  std::uint8_t padding1;           //
  std::int32_t passCountNil;       // 0..4
  std::int32_t passCountBlindNil;  // 0..4
  std::uint8_t sandbags;           // 1 = penalised
  std::uint8_t padding2;           //
  std::int32_t sandbagsCount;      // 5..15, 20, 25
  std::int32_t sandbagsPenalty;    // 50, 75, 100, 125, 150, 200, 250
  std::uint8_t tenForTwo;          // 1 = ten or more tricks score double
  std::uint8_t allowBlindNilBids;  //
  std::uint8_t allowBothPartnersToBidNil;
  std::uint8_t penalizeDoubleNilFailures;  // 1 = a failed double nil scores -200
};
#pragma pack(pop)

static_assert(sizeof(TGameRules) == 36);
static_assert(offsetof(TGameRules, gameTo) == 4);
static_assert(offsetof(TGameRules, handicap) == 8);
static_assert(offsetof(TGameRules, leadStyle) == 12);
static_assert(offsetof(TGameRules, passCountNil) == 14);
static_assert(offsetof(TGameRules, passCountBlindNil) == 18);
static_assert(offsetof(TGameRules, sandbags) == 22);
static_assert(offsetof(TGameRules, sandbagsCount) == 24);
static_assert(offsetof(TGameRules, sandbagsPenalty) == 28);
static_assert(offsetof(TGameRules, tenForTwo) == 32);
static_assert(offsetof(TGameRules, allowBlindNilBids) == 33);
static_assert(offsetof(TGameRules, allowBothPartnersToBidNil) == 34);
static_assert(offsetof(TGameRules, penalizeDoubleNilFailures) == 35);

// Lead styles.
enum : std::uint8_t {
  kLeadDealersLeft = 1,    // "Dealer's Left Leads Any Card"
  kLeadHighBidder = 2,     // "High Bidder Leads Any Card"
  kLeadTwoOfClubs = 3,     // "Two of Clubs Leads"
  kLeadTwoOfClubsLow = 4,  // "Two of Clubs Leads, All Play Lowest"
};

inline constexpr TGameRules kDefaultGameRules = {
    {0, 0, 0, 0}, 500, 0, kLeadHighBidder, 0, 1, 2, 0, 0, 10, 100, 0, 0, 0, 1};

// Rules that arrive from outside (settings, network): each field outside its listed values
// becomes its default, so no later index or loop can go wrong. The reserved bytes are kept.
void SanitizeRules(TGameRules& rules);

// Levels per seat (entry 0 carries no level). Skill 1 "Stupid!" .. 4 "Expert"; style
// 1 "Conservative", 2 "Average", 3 "Aggressive". Always copied as one block.
struct TSeatLevels {
  std::uint8_t skill[5];
  std::uint8_t style[5];
};
static_assert(sizeof(TSeatLevels) == 10);

// Seat 1 plays hints and auto-play at Expert; the computer seats default to Average.
inline constexpr TSeatLevels kDefaultSeatLevels = {{0, 4, 3, 3, 3}, {0, 2, 2, 2, 2}};

// A skill outside 1..4 or a style outside 1..3 becomes the seat's default.
void SanitizeLevels(TSeatLevels& levels);

// What the computer players remember of the current hand. Written only by CardMemory.
struct TCardMemory {
  std::uint8_t isVoid[5][4];          // [seat][suit]: 1 once the seat failed to follow the suit
  TCard lastDiscard[5];               // [seat]: last non-spade played off the led suit
  std::uint8_t nilDiscardRank[5][4];  // [seat][suit]: rank of the last such discard while bid < 1
  std::uint8_t topRunRank[4];   // [suit]: lowest rank of the run of top cards played (13 none)
  std::int16_t playedCount[4];  // [suit]: cards played in completed tricks
  // The cards of the tricks recorded, one bit per card value, those of the last two apart, and
  // how many tricks were recorded: a decision reads these in place of rescanning the tricks
  // whenever the count matches the completed tricks.
  std::uint64_t playedCards;
  std::uint64_t recentCards[2];  // [1] the last trick recorded, [0] the one before
  std::int16_t tricksRecorded;
};

inline constexpr TCardMemory kResetCardMemory = {
    {},
    {kNoCard, kNoCard, kNoCard, kNoCard, kNoCard},
    {{13, 13, 13, 13}, {13, 13, 13, 13}, {13, 13, 13, 13}, {13, 13, 13, 13}, {13, 13, 13, 13}},
    {13, 13, 13, 13},
    {0, 0, 0, 0},
    0,
    {0, 0},
    0};

// The game mode is a four-character code held in 32 bits whose bytes in memory are the letters
// in reading order ("solo", "netg"), whatever the machine's byte order. A multi-character
// literal would reverse them, so the code is built byte by byte.
using TGameMode = std::uint32_t;
constexpr TGameMode MakeGameMode(const char (&letters)[5]) {
  TGameMode code = 0;
  for (int i = 0; i < 4; ++i) {
    const auto b = static_cast<TGameMode>(static_cast<unsigned char>(letters[i]));
    // Byte i of the object is bits 8i..8i+7 on a little-endian machine, the reverse otherwise.
    if constexpr (std::endian::native == std::endian::little)
      code |= b << (8 * i);
    else
      code |= b << (8 * (3 - i));
  }
  return code;
}
inline constexpr TGameMode kGameModeSolo = MakeGameMode("solo");
inline constexpr TGameMode kGameModeNet = MakeGameMode("netg");

// The letters of a code in reading order, NUL-terminated.
std::array<char, 5> GameModeLetters(TGameMode mode);
// Modes are told apart by their first two letters only.
bool GameModeIs(TGameMode mode, const char (&letters)[5]);
