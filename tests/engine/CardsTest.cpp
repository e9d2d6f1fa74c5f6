// SPDX-License-Identifier: MIT
// Card and seat encodings, the rules record's layout and the checks on outside rules and levels.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/Cards.h"

namespace {

// A byte from outside and what it must decode to. Suit and rank are both -1 when the byte is no
// card, which includes the empty marker 255.
struct CardCase {
  std::uint8_t byte;
  bool valid;
  int suit, rank;
};
// A card is rank + 13 * suit, so the rows sit on the suit borders: 12 is the last card of suit 0
// and 13 the first of suit 1, while 38 is 12 + 13 * 2. From 52 on nothing is valid except 255.
constexpr CardCase kCardCases[] = {
    {0, true, 0, 0},      {12, true, 0, 12},    {13, true, 1, 0},
    {26, true, 2, 0},     {38, true, 2, 12},    {39, true, 3, 0},
    {51, true, 3, 12},    {255, true, -1, -1},  // the empty marker is a valid value but no card
    {52, false, -1, -1},  {60, false, -1, -1},  {127, false, -1, -1},
    {128, false, -1, -1}, {254, false, -1, -1},
};

TEST(Cards, SuitAndRankAtTheEdges) {
  for (const CardCase& c : kCardCases) {
    SCOPED_TRACE(int(c.byte));
    const TCard card = CardFromByte(c.byte);
    EXPECT_EQ(IsCardValue(card), c.valid);
    EXPECT_EQ(CardSuit(card), c.suit);
    EXPECT_EQ(CardRank(card), c.rank);
    // Suit -1 matches none of the four suits, so for the empty marker and the invalid bytes every
    // one of these tests must answer false. Suit 0 is also the trump suit.
    EXPECT_EQ(IsSpade(card), c.suit == 0);
    EXPECT_EQ(IsTrump(card), c.suit == 0);
    EXPECT_EQ(IsHeart(card), c.suit == 1);
    EXPECT_EQ(IsClub(card), c.suit == 2);
    EXPECT_EQ(IsDiamond(card), c.suit == 3);
  }
}

// The rank comes first, then the suit: 12 and 3 give 12 + 39 = 51. A suit outside 0 to 3 must give
// the empty marker, not the plain sum, which would be 55 for suit 4 and -10 for suit -1.
TEST(Cards, MakeCard) {
  EXPECT_EQ(MakeCard(0, 2), kTwoOfClubs);
  EXPECT_EQ(MakeCard(12, 0), kAceOfRuvezo);
  EXPECT_EQ(MakeCard(12, 3), 51);
  EXPECT_EQ(MakeCard(3, 4), kNoCard);
  EXPECT_EQ(MakeCard(3, -1), kNoCard);
}

// Byte 255 has to compare as less than 0, which an unsigned card type would break. Converting back
// must still give 255.
TEST(Cards, EmptyMarkerSortsBelowEveryCard) {
  EXPECT_LT(CardFromByte(255), CardFromByte(0));
  EXPECT_EQ(CardToByte(kNoCard), 255);
}

struct SeatCase {
  TSeat seat, partner, next, previous;
};
constexpr SeatCase kSeatCases[] = {
    {1, 3, 2, 4},   {2, 4, 3, 1}, {3, 1, 4, 2},
    {4, 2, 1, 3},   {0, 3, 1, 4},  // seat 0 never plays but must answer a real seat
    {5, 3, 1, 4},                  // out of range values never lead outside 1..4
    {200, 3, 1, 4},                // reads as negative
    {255, 3, 1, 4},
};

// Play runs 1, 2, 3, 4 and wraps, and partners sit two apart. Each value outside 1 to 4 gives the
// same three answers: partner 3, next 1, previous 4.
TEST(Seats, Neighbours) {
  for (const SeatCase& c : kSeatCases) {
    SCOPED_TRACE(int(c.seat));
    EXPECT_EQ(PartnerOf(c.seat), c.partner);
    EXPECT_EQ(NextPlayer(c.seat), c.next);
    EXPECT_EQ(PreviousPlayer(c.seat), c.previous);
  }
}

TEST(GameRules, DefaultBytesArePinned) {
  // What a fresh settings store holds and what the network sends before byte-order conversion.
  std::array<std::uint8_t, 36> bytes{};
  std::memcpy(bytes.data(), &kDefaultGameRules, sizeof bytes);
  // Some 32-bit fields start at offsets such as 14 and 18, which are not multiples of four, so the
  // value is copied out instead of being read through a pointer. It comes out in the machine's own
  // byte order.
  auto int32At = [&](int offset) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
  };
  EXPECT_EQ(int32At(0), 0);
  EXPECT_EQ(int32At(4), 500);
  EXPECT_EQ(int32At(8), 0);
  EXPECT_EQ(bytes[12], 2);
  EXPECT_EQ(int32At(14), 1);
  EXPECT_EQ(int32At(18), 2);
  EXPECT_EQ(bytes[22], 0);
  EXPECT_EQ(int32At(24), 10);
  EXPECT_EQ(int32At(28), 100);
  EXPECT_EQ(bytes[32], 0);
  EXPECT_EQ(bytes[33], 0);
  EXPECT_EQ(bytes[34], 0);
  EXPECT_EQ(bytes[35], 1);
}

TEST(GameRules, RoundTripKeepsEveryByte) {
  std::array<std::uint8_t, 36> bytes;
  // The values run from 0xA0 to 0xC3 without a repeat, so a lost or swapped byte shows. Many are
  // no legal rule values, which also shows that plain copying does not correct them.
  for (int i = 0; i < 36; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  TGameRules rules;
  std::memcpy(&rules, bytes.data(), sizeof rules);
  std::array<std::uint8_t, 36> back;
  std::memcpy(back.data(), &rules, sizeof rules);
  EXPECT_EQ(back, bytes);
}

TEST(GameRules, SanitizeReplacesUnlistedValuesOnly) {
  // These values differ from the defaults yet are all allowed, so the whole record must come
  // through unchanged, the reserved byte included.
  TGameRules rules = kDefaultGameRules;
  rules.reserved[1] = 7;  // never read, so kept
  rules.gameTo = 1500;
  rules.handicap = -25;
  rules.leadStyle = 4;
  rules.passCountNil = 4;
  rules.passCountBlindNil = 0;
  rules.sandbags = 1;
  rules.sandbagsCount = 25;
  rules.sandbagsPenalty = 250;
  rules.tenForTwo = 1;
  TGameRules kept = rules;
  SanitizeRules(kept);
  EXPECT_EQ(std::memcmp(&kept, &rules, sizeof rules), 0);

  // Starting from the changed record and not from the defaults shows where a replacement comes
  // from: a bad target must become the default 500, not return to 1500.
  TGameRules bad = rules;
  bad.gameTo = 499;
  // A bad value gets the default, not the nearest allowed one: a pass count of 5 becomes 1
  // although 4 is allowed. Flags accept only 0 and 1, so 255 does not count as on.
  bad.handicap = 10;
  bad.leadStyle = 0;
  bad.passCountNil = 5;
  bad.passCountBlindNil = -1;
  bad.sandbags = 2;
  bad.sandbagsCount = 0;
  bad.sandbagsPenalty = 101;
  bad.tenForTwo = 255;
  bad.penalizeDoubleNilFailures = 9;
  SanitizeRules(bad);
  EXPECT_EQ(bad.reserved[1], 7);
  // by value: a packed record's 32-bit fields may be misaligned
  EXPECT_EQ(int{bad.gameTo}, 500);
  EXPECT_EQ(int{bad.handicap}, 0);
  EXPECT_EQ(bad.leadStyle, 2);
  EXPECT_EQ(int{bad.passCountNil}, 1);
  EXPECT_EQ(int{bad.passCountBlindNil}, 2);
  EXPECT_EQ(bad.sandbags, 0);
  EXPECT_EQ(int{bad.sandbagsCount}, 10);
  EXPECT_EQ(int{bad.sandbagsPenalty}, 100);
  EXPECT_EQ(bad.tenForTwo, 0);
  EXPECT_EQ(bad.penalizeDoubleNilFailures, 1);
}

TEST(SeatLevels, SanitizeUsesEachSeatsDefault) {
  // Entry 0 is a filler for the unused seat. The bad skills of seats 1 and 2 become 4 and 3, since
  // the default depends on the seat; the good values beside them stay.
  TSeatLevels levels = {{0, 9, 0, 1, 4}, {0, 0, 3, 4, 1}};
  SanitizeLevels(levels);
  EXPECT_EQ(levels.skill[1], 4);
  EXPECT_EQ(levels.skill[2], 3);
  EXPECT_EQ(levels.skill[3], 1);
  EXPECT_EQ(levels.skill[4], 4);
  EXPECT_EQ(levels.style[1], 2);
  EXPECT_EQ(levels.style[2], 3);
  EXPECT_EQ(levels.style[3], 2);
  EXPECT_EQ(levels.style[4], 1);
}

TEST(GameMode, LettersAreInReadingOrderInMemory) {
  char bytes[4];
  // The mode is a four-byte value whose first letter must lie at the lowest address. The copied
  // bytes have no terminating zero, so the length is given when the string is built.
  std::memcpy(bytes, &kGameModeSolo, 4);
  EXPECT_EQ(std::string(bytes, 4), "solo");
  std::memcpy(bytes, &kGameModeNet, 4);
  EXPECT_EQ(std::string(bytes, 4), "netg");
  EXPECT_STREQ(GameModeLetters(kGameModeNet).data(), "netg");
  EXPECT_TRUE(GameModeIs(kGameModeSolo, "solo"));
  EXPECT_TRUE(GameModeIs(MakeGameMode("soxx"), "solo"));  // two letters decide
  EXPECT_FALSE(GameModeIs(kGameModeNet, "solo"));
}

}  // namespace
