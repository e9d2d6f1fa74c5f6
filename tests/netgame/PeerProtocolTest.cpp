// SPDX-License-Identifier: MIT
// The peer messages' exact bytes, built and read back, their older forms, and the malformed
// messages every reader refuses.
#include "netgame/PeerProtocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Two lower-case digits a byte, with single spaces between and none at the ends. It stops at the
// end of the message, so a message that is too short gives a shorter text and a failed comparison
// instead of a read outside the buffer.
std::string Hex(const TPeerMessage& m, std::size_t from, std::size_t n) {
  std::string s;
  char b[4];
  for (std::size_t i = from; i < from + n && i < m.size(); ++i) {
    std::snprintf(b, sizeof b, i == from ? "%02x" : " %02x", m[i]);
    s += b;
  }
  return s;
}

// The header takes the first 28 bytes; a header-only message gives an empty text.
std::string Body(const TPeerMessage& m) { return Hex(m, 28, m.size() - 28); }

// "Zoé" in Windows text; é is 0x8e in Mac Roman.
const char kZoe[] = "Zo\xe9";

// A host, a second human and a computer, which is what the reader needs to accept the list: the
// first id is 1, the computer's is negative, and skill and style are zero for the humans. The
// values are picked to show in the bytes: a name with an accent, a puppet name with a space, ids
// of -1, and 0x01020304, whose bytes all differ. Entry 3 is left unset on purpose.
TNetPlayerList ThreePlayers() {
  TNetPlayerList list;
  list.count = 3;
  list.kind = kListPlayerJoined;
  // One row a player, while the message groups the values by field. The order of the members must
  // match the braces below, since many neighbours share a type and a swap would still compile.
  const struct {
    const char *name, *initials, *puppet;
    std::int32_t id;
    std::uint8_t skill, style, ready;
    std::int32_t rating, kind, ids[3];
  } rows[3] = {
      {"Host", "HST", "Zira", 1, 0, 0, 1, 1600, 1, {10, 11, 12}},
      {kZoe, "ZO", "Rodo", 2, 0, 0, 0, 0, 2, {-1, 0, 0x01020304}},
      {"King", "KT", "King Talmo", -2, 3, 2, 1, 0, 2, {7, 8, 9}},
  };
  for (int i = 0; i < 3; ++i) {
    TNetPlayerListEntry& e = list.entries[i];
    std::strcpy(e.name, rows[i].name);
    std::strcpy(e.initials, rows[i].initials);
    std::strcpy(e.puppet, rows[i].puppet);
    e.id = rows[i].id;
    e.skill = rows[i].skill;
    e.style = rows[i].style;
    e.ready = rows[i].ready;
    e.rating = rows[i].rating;
    e.puppetKind = rows[i].kind;
    std::memcpy(e.puppetIds, rows[i].ids, sizeof e.puppetIds);
  }
  return list;
}

// The accented initials are one byte each in both encodings, so their length stays 3 while the
// last byte changes from e9 to 8e. The three puppet ids differ, which would reveal a changed
// order.
TPlayerProfile AProfile() {
  TPlayerProfile p;
  p.id = 3;
  std::strcpy(p.initials, kZoe);
  std::strcpy(p.puppet, "Zira");
  p.newJoin = 1;
  p.gender = 1;
  p.puppetIds[0] = 5;
  p.puppetIds[1] = 6;
  p.puppetIds[2] = -1;
  return p;
}

}  // namespace

// A bid's length is 28 for the header, 4 for the player id and 2 for the bid. The builder leaves
// version and sender at 0 and sets just the type, the addressee and the length.
TEST(PeerProtocol, HeadersAreClearedWithTypeAddresseeAndLength) {
  const TPeerMessage m = BuildBidMessage(3, 2, 4);
  const NSpMessageHeader* h = PeerHeader(m);
  EXPECT_EQ(h->version, 0u);
  EXPECT_EQ(h->what, kBidMessage);
  EXPECT_EQ(h->from, 0);
  EXPECT_EQ(h->to, 3);
  EXPECT_EQ(h->messageLen, 34u);
  EXPECT_EQ(m.size(), 34u);
}

// Every fixed-size message, byte for byte behind the header.
TEST(PeerProtocol, GoldenBodies) {
  // The cards sit in the first four bytes, an empty one as ff. Ten zero bytes follow before the
  // two ids, which end the 22-byte body.
  TPassRecord pass;
  pass.cards = {0, 13, 26, kNoCard};
  pass.passerId = 2;
  pass.recipientId = 0x01020304;
  // The leader's id is written twice at the end of the body, so -2 gives ff ff ff fe two times.
  // Five bytes of ff stand between the trick number and the spades flag.
  TPlayBeginRecord begin;
  begin.trickNumber = 0x0102;
  begin.spadesBroken = 1;
  begin.leaderId = -2;
  // Neighbouring fields get different values so that two exchanged ones would show: 500 becomes 00
  // 00 01 f4, -50 becomes ff ff ff ce, and the last four flags alternate as 00 01 00 01.
  TGameRules rules = kDefaultGameRules;
  rules.gameTo = 500;
  rules.handicap = -50;
  rules.passCountNil = 2;
  rules.passCountBlindNil = 4;
  rules.sandbagsCount = 10;
  rules.sandbagsPenalty = 100;
  rules.leadStyle = 3;
  rules.sandbags = 1;
  rules.tenForTwo = 0;
  rules.allowBlindNilBids = 1;
  rules.allowBothPartnersToBidNil = 0;
  rules.penalizeDoubleNilFailures = 1;
  // The id -3 is ff ff ff fd; skill and style take one byte each, and the name fills the remaining
  // 64 bytes, its length first and zeros after it.
  TComputerPlayerRecord computer;
  computer.id = -3;
  computer.skill = 4;
  computer.style = 1;
  std::strcpy(computer.puppet, kZoe);
  // The four values follow twelve zero bytes, each as four bytes with the highest first.
  TCEPuppetRequest want{0x11223344, 2, 10, 7};

  // The length is that of the whole message, header included; body holds just what comes after the
  // header.
  struct Case {
    const char* name;
    TPeerMessage message;
    std::int32_t what;
    std::uint32_t length;
    const char* body;
  };
  // Types are written as plain numbers and not as the constants passed to the builders, because
  // they are part of the format: renumbering a constant would cut off programs already using it. A
  // worked length: the chat text has six characters and a NUL, so 28 + 6 + 1 = 35.
  const Case cases[] = {
      {"restart", BuildHeaderOnlyMessage(kGameRestartMessage, 0), 128, 28, ""},
      {"pass done", BuildHeaderOnlyMessage(kPassDoneMessage, 1), 131, 28, ""},
      {"ready", BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 203, 28, ""},
      {"pass cards", BuildPassCardsMessage(1, pass), 129, 50,
       "00 0d 1a ff 00 00 00 00 00 00 00 00 00 00 00 00 00 02 01 02 03 04"},
      {"passed cards", BuildPassedCardsMessage(3, {51, 1, kNoCard, kNoCard}), 130, 32,
       "33 01 ff ff"},
      {"play begin", BuildPlayBeginMessage(0, begin), 132, 44,
       "01 02 ff ff ff ff ff 01 ff ff ff fe ff ff ff fe"},
      {"play card", BuildPlayCardMessage(0, -4, 12), 133, 34, "ff ff ff fc 00 0c"},
      {"rules", BuildRulesMessage(0, rules), 139, 64,
       "00 00 00 00 00 00 01 f4 ff ff ff ce 03 00 00 00 00 02 00 00 00 04 01 00 00 00 00 0a "
       "00 00 00 64 00 01 00 01"},
      {"location", BuildLocationMessage(2, "Titanic", 0x0203), 140, 94,
       "07 54 69 74 61 6e 69 63 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 00 00 00 00 00 02 03"},
      {"blind nil", BuildBlindNilMessage(0, 0x0a0b0c0d, 1), 199, 34, "0a 0b 0c 0d 01 00"},
      {"bid", BuildBidMessage(0, 2, -1), 200, 34, "00 00 00 02 ff ff"},
      {"remove", BuildPlayerRemoveMessage(3), 204, 32, "00 00 00 03"},
      {"rating", BuildRatingPointsMessage(0, 1612), 206, 32, "00 00 06 4c"},
      {"no picture", BuildGlimletImageMessage(0, {}), 300, 48,
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"want CE chunk", BuildWantCEPuppetMessage(2, want), 301, 56,
       "00 00 00 00 00 00 00 00 00 00 00 00 11 22 33 44 00 00 00 02 00 00 00 0a 00 00 00 07"},
      {"chat", BuildChatMessage(0, std::string(kZoe) + " :)"), 135, 35, "5a 6f 8e 20 3a 29 00"},
      {"add computer", BuildAddComputerMessage(computer), 205, 98,
       "ff ff ff fd 04 01 03 5a 6f 8e 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  // The length in the header and the size of the buffer are checked separately, as the library
  // sends by the first while the builder allocates by the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NSpMessageHeader* h = PeerHeader(c.message);
    EXPECT_EQ(h->what, c.what);
    EXPECT_EQ(h->messageLen, c.length);
    EXPECT_EQ(c.message.size(), c.length);
    EXPECT_EQ(Body(c.message), c.body);
  }
}

// Both messages have one layout: the header, four ids from 28, 52 cards from 44 and the first
// bidder at 96, which makes 100 bytes. In the hand info the last four bytes stay zero even though
// the record names a bidder.
TEST(PeerProtocol, DealAndHandInfoCarryIdsHandsAndTheFirstBidderOnlyInTheDeal) {
  TDealRecord d;
  for (int i = 0; i < 4; ++i) {
    // The seats get the ids 1, 2, 3 and -2, so a computer's negative id is covered as well.
    d.ids[i] = i == 0 ? 1 : i == 3 ? -2 : i + 1;
    // Numbers the deck straight through, so each card's value tells its seat and slot: seat 3,
    // slot 12 holds 13 * 3 + 12 = 51, or hex 33.
    for (int c = 0; c < 13; ++c) d.hands[i][c] = TCard(13 * i + c);
  }
  d.firstBidderId = 3;
  const TPeerMessage deal = BuildDealMessage(0, d);
  ASSERT_EQ(deal.size(), 100u);
  EXPECT_EQ(Hex(deal, 28, 16), "00 00 00 01 00 00 00 02 00 00 00 03 ff ff ff fe");
  EXPECT_EQ(Hex(deal, 44, 3), "00 01 02");
  // 39 skips the hands of three seats and 12 the first cards of the fourth, which leads to the
  // last card in the message.
  EXPECT_EQ(Hex(deal, 44 + 39 + 12, 1), "33");
  EXPECT_EQ(Hex(deal, 96, 4), "00 00 00 03");
  EXPECT_EQ(Hex(BuildHandInfoMessage(0, d), 96, 4), "00 00 00 00");

  TDealRecord back;
  ASSERT_TRUE(ReadDealMessage(PeerHeader(deal), &back));
  EXPECT_EQ(back.ids[3], -2);
  EXPECT_EQ(back.hands[3][12], 51);
  EXPECT_EQ(back.firstBidderId, 3);
}

// The list is stored field by field: four names, then four initials, four puppet names and so on,
// each group with room for four players whatever the count. A name takes 32 bytes and initials 16,
// so the names start at 33, 65, 97 and 129 and the initials at 161. All later offsets depend on
// these sizes.
TEST(PeerProtocol, PlayerListOfThreeWritesThreeEntriesBigEndianAndLeavesTheFourthZero) {
  const TPeerMessage m = BuildPlayerListMessage(0, ThreePlayers());
  ASSERT_EQ(m.size(), 466u);
  // Each probe is an offset from the start of the message, header included, with the bytes
  // expected there.
  const struct {
    std::size_t at;
    const char* bytes;
  } probes[] = {
      {28, "00 00 00 03 00"},                                  // count, kind 0
      {33, "04 48 6f 73 74"},                                  // "Host"
      {65, "03 5a 6f 8e"},                                     // "Zoé" in Mac Roman
      {97, "04 4b 69 6e 67"},                                  // "King"
      {129, "00 00 00 00"},                                    // entry 3 not set
      {161, "03 48 53 54"},                                    // initials
      {225, "04 5a 69 72 61"},                                 // puppet names
      {257, "04 52 6f 64 6f"},                                 //
      {289, "0a 4b 69 6e 67 20 54 61 6c 6d 6f"},               // "King Talmo"
      {354, "00 00 00 01 00 00 00 02 ff ff ff fe 00 00 00 00"},  // ids
      {370, "00 00 03 00 00 00 02 00"},                        // skills, styles
      {378, "00 00 06 40 00 00 00 00 00 00 00 00 00 00 00 00"},  // ratings
      {394, "01 00 01 00"},                                    // ready
      {398, "00 00 00 01"},                                    // puppet ids present
      {402, "00 00 00 01 00 00 00 02 00 00 00 02 00 00 00 00"},  // kinds
      {418, "00 00 00 0a 00 00 00 0b 00 00 00 0c"},            // host's puppet ids
      {430, "ff ff ff ff 00 00 00 00 01 02 03 04"},            //
      {442, "00 00 00 07 00 00 00 08 00 00 00 09"},            //
      {454, "00 00 00 00 00 00 00 00 00 00 00 00"},            // entry 3's ids not set
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(p.at);
    // A text of n bytes has 3n - 1 characters, so the byte count comes from the text itself: "01
    // 00 01 00" has 11 characters and gives 4.
    EXPECT_EQ(Hex(m, p.at, (std::strlen(p.bytes) + 1) / 3), p.bytes);
  }
}

// The second argument is the receiver's own id, which must be in the list. The accented name has
// to return to Windows text, and the negative ids must keep their sign.
TEST(PeerProtocol, PlayerListReadsBackForEachListedPlayer) {
  const TPeerMessage m = BuildPlayerListMessage(0, ThreePlayers());
  TNetPlayerList back;
  ASSERT_TRUE(ReadPlayerListMessage(PeerHeader(m), 2, &back));
  EXPECT_FALSE(back.olderForm);
  ASSERT_EQ(back.count, 3);
  EXPECT_STREQ(back.entries[1].name, kZoe);
  EXPECT_STREQ(back.entries[2].puppet, "King Talmo");
  EXPECT_EQ(back.entries[1].puppetIds[2], 0x01020304);
  EXPECT_EQ(back.entries[1].puppetIds[0], -1);
  EXPECT_EQ(back.entries[2].id, -2);
  EXPECT_EQ(back.entries[2].style, 2);
  EXPECT_EQ(back.entries[0].rating, 1600);
  EXPECT_EQ(back.entries[0].puppetKind, 1);
}

// 398 is where the word that announces the puppet ids begins, so the cut removes that word, the
// kinds and the ids, and keeps all that comes before. The reader tells the two forms apart by
// length alone, which is why messageLen is changed along with the buffer.
TEST(PeerProtocol, OlderPlayerListWithoutKindsAndIdsIsAccepted) {
  TPeerMessage m = BuildPlayerListMessage(0, ThreePlayers());
  m.resize(398);
  PeerHeader(m)->messageLen = 398;
  TNetPlayerList back;
  ASSERT_TRUE(ReadPlayerListMessage(PeerHeader(m), 1, &back));
  EXPECT_TRUE(back.olderForm);
  EXPECT_EQ(back.entries[0].puppetIds[0], 0);
  EXPECT_EQ(back.entries[0].puppetKind, 3);  // the receiver takes it from the puppet's name
  EXPECT_STREQ(back.entries[0].name, "Host");
}

// The header, a 4-byte id, initials in 16 bytes and a puppet name in 32 lead up to offset 80; the
// 26 bytes after that hold the flags and the puppet ids. The form of 84 bytes stops before the
// flags.
TEST(PeerProtocol, ProfileGoldenBytesAndItsOlderForm) {
  const TPeerMessage m = BuildPlayerProfileMessage(1, AProfile());
  ASSERT_EQ(m.size(), 106u);
  EXPECT_EQ(Hex(m, 28, 4), "00 00 00 03");
  EXPECT_EQ(Hex(m, 32, 4), "03 5a 6f 8e");
  EXPECT_EQ(Hex(m, 48, 5), "04 5a 69 72 61");
  EXPECT_EQ(Hex(m, 80, 26),
            "00 00 00 00 01 00 00 00 00 01 00 00 00 01 00 00 00 05 00 00 00 06 ff ff ff ff");

  TPlayerProfile back;
  ASSERT_TRUE(ReadPlayerProfileMessage(PeerHeader(m), &back));
  EXPECT_EQ(back.id, 3);
  EXPECT_STREQ(back.initials, kZoe);
  EXPECT_STREQ(back.puppet, "Zira");
  EXPECT_EQ(back.newJoin, 1);
  EXPECT_EQ(back.gender, 1);
  EXPECT_EQ(back.puppetIds[2], -1);
  EXPECT_FALSE(back.olderForm);

  TPeerMessage older = m;
  older.resize(84);
  PeerHeader(older)->messageLen = 84;
  // The same record is read into again and still holds the ids 5, 6 and -1 from the full message.
  // Finding 0 afterwards shows that the reader resets what a shorter message does not carry.
  ASSERT_TRUE(ReadPlayerProfileMessage(PeerHeader(older), &back));
  EXPECT_TRUE(back.olderForm);
  EXPECT_FALSE(back.puppetIdsPresent);
  EXPECT_EQ(back.puppetIds[0], 0);

  // The presence word takes bytes 86 to 89. The id 5 is still in the message behind it, so reading
  // 0 shows that the word decides and not the bytes.
  TPeerMessage absent = m;
  absent[89] = 0;  // presence 0: the ids count as 0
  ASSERT_TRUE(ReadPlayerProfileMessage(PeerHeader(absent), &back));
  EXPECT_EQ(back.puppetIds[0], 0);
}

// The full form is 94 bytes: the header, 64 for the name and 2 for the extra value. At 92 the
// extra value is gone, the name still counts, and hasExtra turns from true to false, so callers
// must look at it before using extra.
TEST(PeerProtocol, LocationOfAnotherLengthKeepsOnlyTheName) {
  TPeerMessage m = BuildLocationMessage(0, "Titanic", 7);
  std::string name;
  std::int16_t extra = 0;
  bool hasExtra = false;
  ASSERT_TRUE(ReadLocationMessage(PeerHeader(m), &name, &extra, &hasExtra));
  EXPECT_EQ(name, "Titanic");
  EXPECT_TRUE(hasExtra);
  EXPECT_EQ(extra, 7);
  m.resize(92);
  PeerHeader(m)->messageLen = 92;
  ASSERT_TRUE(ReadLocationMessage(PeerHeader(m), &name, &extra, &hasExtra));
  EXPECT_EQ(name, "Titanic");
  EXPECT_FALSE(hasExtra);
}

// 28 for the header, 255 characters and the NUL make 284, the longest chat message there is.
TEST(PeerProtocol, ChatIsCutTo255Characters) {
  const TPeerMessage m = BuildChatMessage(0, std::string(300, 'x'));
  EXPECT_EQ(m.size(), 284u);
  EXPECT_EQ(m.back(), 0);
  std::string back;
  ASSERT_TRUE(ReadChatMessage(PeerHeader(m), &back));
  EXPECT_EQ(back, std::string(255, 'x'));
}

// The NUL is overwritten, so the length in the header is the only end the text has. The reader
// must stop there and still keep the last character.
TEST(PeerProtocol, ChatWithoutItsNulIsBoundedByTheMessage) {
  TPeerMessage m = BuildChatMessage(0, "hello");
  m.back() = '!';  // no terminator left
  std::string back;
  ASSERT_TRUE(ReadChatMessage(PeerHeader(m), &back));
  EXPECT_EQ(back, "hello!");
}

// Where a builder's result goes straight into PeerHeader, the message is a temporary that lives
// until the end of that statement. The read has to stay in the same expression; a header pointer
// kept for a later line would point to freed memory.
TEST(PeerProtocol, ReadBackOfTheSmallerMessages) {
  TPassRecord pass;
  pass.cards = {5, 6, kNoCard, kNoCard};
  pass.passerId = 3;
  pass.recipientId = -3;
  TPassRecord p;
  ASSERT_TRUE(ReadPassCardsMessage(PeerHeader(BuildPassCardsMessage(1, pass)), &p));
  EXPECT_EQ(p.cards, pass.cards);
  EXPECT_EQ(p.recipientId, -3);

  std::int32_t id = 0;
  std::int16_t value = 0;
  ASSERT_TRUE(ReadBidMessage(PeerHeader(BuildBidMessage(0, 4, 13)), &id, &value));
  EXPECT_EQ(id, 4);
  EXPECT_EQ(value, 13);
  ASSERT_TRUE(ReadPlayCardMessage(PeerHeader(BuildPlayCardMessage(0, -2, 7)), &id, &value));
  EXPECT_EQ(value, 7);

  bool blind = false;
  TPeerMessage b = BuildBlindNilMessage(0, 2, 1);
  // The id takes bytes 28 to 31, so 32 is the flag. The builder wrote 1; with 2 a reader that
  // compared against 1 would fail.
  b[32] = 2;  // any non-zero byte is a blind nil
  ASSERT_TRUE(ReadBlindNilMessage(PeerHeader(b), &id, &blind));
  EXPECT_TRUE(blind);

  TGameRules rules = kDefaultGameRules;
  rules.gameTo = 1500;
  rules.handicap = 100;
  TGameRules r;
  ASSERT_TRUE(ReadRulesMessage(PeerHeader(BuildRulesMessage(0, rules)), &r));
  // Compares the whole record, so a field that did not survive the trip is found without being
  // named here.
  EXPECT_EQ(std::memcmp(&r, &rules, sizeof r), 0);

  TComputerPlayerRecord c;
  c.id = -4;
  c.skill = 1;
  c.style = 3;
  std::strcpy(c.puppet, "Zira");
  TComputerPlayerRecord cb;
  ASSERT_TRUE(ReadAddComputerMessage(PeerHeader(BuildAddComputerMessage(c)), &cb));
  EXPECT_EQ(cb.id, -4);
  EXPECT_STREQ(cb.puppet, "Zira");

  // The JPEG start and end markers with nothing between them. They add 4 bytes to the 48 of a
  // message without a picture.
  const std::uint8_t jpeg[] = {0xff, 0xd8, 0xff, 0xd9};
  TGlimletImage g;
  const TPeerMessage pic = BuildGlimletImageMessage(0, jpeg);
  EXPECT_EQ(pic.size(), 52u);
  EXPECT_EQ(Hex(pic, 28, 20), "00 00 00 01 00 00 00 00 00 00 00 00 00 04 00 01 00 01 00 04");
  ASSERT_TRUE(ReadGlimletImageMessage(PeerHeader(pic), &g));
  ASSERT_TRUE(g.hasPicture);
  EXPECT_EQ(g.jpeg.size(), 4u);
  // g still has hasPicture set from the message before, so the reader must clear it.
  ASSERT_TRUE(ReadGlimletImageMessage(PeerHeader(BuildGlimletImageMessage(0, {})), &g));
  EXPECT_FALSE(g.hasPicture);

  // The chunk record refers to these bytes and does not hold them itself, so the array has to
  // exist until the message is built.
  const std::uint8_t bytes[3] = {1, 2, 3};
  TCEPuppetChunk chunk;
  chunk.flags = kCEChunkLastOfSet;
  chunk.stamp = 99;
  chunk.side = 1;
  chunk.imageIndex = 10;
  chunk.imageId = 6000;
  chunk.totalLength = 3;
  chunk.bytes = bytes;
  // The expected bytes can be matched to the fields: 99 is hex 63, index 10 is 0a and image id
  // 6000 is 17 70. The word just before the data repeats the number of bytes carried, 3, and the
  // reader checks it against the length of the message.
  const TPeerMessage ce = BuildCEPuppetMessage(2, chunk);
  EXPECT_EQ(Body(ce),
            "00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 63 00 00 00 01 00 00 00 0a 00 00 17 70 "
            "00 00 00 03 00 00 00 00 00 00 06 00 00 00 00 03 01 02 03");
  TCEPuppetChunk cb2;
  ASSERT_TRUE(ReadCEPuppetMessage(PeerHeader(ce), &cb2));
  EXPECT_EQ(cb2.imageId, 6000);
  EXPECT_EQ(cb2.bytes.size(), 3u);
}

// Name and password are stored with their length in the first byte. The first probe shows the 16
// bytes of extra data, with the version at offset 8 and the skip value at 12.
TEST(PeerProtocol, JoinRequestDataIsReadOnlyWhenSixteenBytesArrived) {
  NSpJoinRequestMessage request{};
  request.name[0] = 3;
  std::memcpy(request.name + 1, "Bob", 3);
  request.password[0] = 2;
  std::memcpy(request.password + 1, "pw", 2);
  const auto data = BuildJoinRequestData(0x03008000, 1);
  EXPECT_EQ(Hex(data, 0, 16), "57 48 46 21 00 00 00 00 03 00 80 00 00 00 00 01");
  std::memcpy(request.customData, data.data(), 16);
  // The bytes are the same in all three rounds and only the declared length changes. Name and
  // password are read each time, but one byte less than 16 makes the data count as absent, and the
  // other fields of d then have no meaning.
  for (std::uint32_t length : {16u, 15u, 0u}) {
    SCOPED_TRACE(length);
    request.customDataLen = length;
    std::string name, password;
    TJoinRequestData d;
    ReadJoinRequest(request, &name, &password, &d);
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(password, "pw");
    EXPECT_EQ(d.present, length == 16);
    if (d.present) {
      EXPECT_TRUE(d.codeMatches);
      EXPECT_EQ(d.version, 0x03008000u);
      EXPECT_EQ(d.skipVersion, 1u);
    }
  }
}

// Each damaged message is refused whole by its reader.
TEST(PeerProtocol, MalformedMessagesAreRefused) {
  // Adjusts the buffer and the header's length together and fills any growth with zeros. The
  // message remains consistent in itself, so the reader refuses it for its length. The copy made
  // by the by-value parameter leaves the original untouched for the next case.
  auto withLength = [](TPeerMessage m, std::size_t n) {
    m.resize(n, 0);
    PeerHeader(m)->messageLen = std::uint32_t(n);
    return m;
  };
  // Changes a single byte. In a field of several bytes the highest comes first, so the offset of
  // the last one is used to change a small number: 31 for the count in bytes 28 to 31.
  auto poke = [](TPeerMessage m, std::size_t at, std::uint8_t v) {
    m[at] = v;
    return m;
  };
  // For receiver 2 the undamaged list is accepted, as the read-back test shows, so each refusal
  // below comes from the one thing changed. Its length limits are tried one byte outside: 397
  // under the older form's 398, and 467 over the full form's 466. Byte 372 is the third player's
  // skill, as skills start at 370.
  const TPeerMessage list = BuildPlayerListMessage(0, ThreePlayers());
  auto readDealOf = [](const TPeerMessage& m) {
    TDealRecord d;
    return ReadDealMessage(PeerHeader(m), &d);
  };
  TDealRecord deal;
  for (int i = 0; i < 4; ++i) {
    deal.ids[i] = i + 1;
    for (int c = 0; c < 13; ++c) deal.hands[i][c] = TCard(13 * i + c);
  }
  // Byte 50 is the seventh card of the first hand, since the cards start at 44, and its proper
  // value is 6. Writing 52 goes past the last card, ff makes the slot empty, and 0 repeats the
  // card already in the first slot.
  const TPeerMessage dealMessage = BuildDealMessage(0, deal);
  // The undamaged deal must be accepted first, or the damaged ones would prove nothing.
  ASSERT_TRUE(readDealOf(dealMessage));
  // With skill 0 the third player turns into a human, so the repeated id 2 is what is wrong and
  // not a positive id on a computer.
  TNetPlayerList twoHumansSameId = ThreePlayers();
  twoHumansSameId.entries[2].skill = 0;
  twoHumansSameId.entries[2].id = 2;
  // The id 3 is used by nobody else; it is refused because a computer's id has to be negative.
  TNetPlayerList computerWithHumanId = ThreePlayers();
  computerWithHumanId.entries[2].id = 3;
  // The receiver is still in the list and no id is repeated; only the order is broken, with id 2
  // where the host's 1 belongs.
  TNetPlayerList hostNotFirst = ThreePlayers();
  std::swap(hostNotFirst.entries[0], hostNotFirst.entries[1]);
  TNetPlayerList badStyle = ThreePlayers();
  badStyle.entries[2].style = 4;
  TComputerPlayerRecord computer;
  computer.id = -2;
  computer.skill = 2;
  computer.style = 2;
  // The id is -2, or ff ff ff fe, so writing ff at byte 31 makes it -1, which is not a computer's
  // id. Bytes 32 and 33 are the skill and the style.
  const TPeerMessage add = BuildAddComputerMessage(computer);
  TGameRules rules = kDefaultGameRules;
  const TPeerMessage rulesMessage = BuildRulesMessage(0, rules);

  // Wraps each reader, whatever record it fills, as a function of the header alone, so that one
  // table can hold messages of all types.
  struct Case {
    const char* name;
    TPeerMessage message;
    std::function<bool(const NSpMessageHeader*)> read;
  };
  // Captures the receiver's id by value, because the returned function is called long after this
  // parameter is gone.
  auto readList = [](NSpPlayerID own) {
    return [own](const NSpMessageHeader* m) {
      TNetPlayerList l;
      return ReadPlayerListMessage(m, own, &l);
    };
  };
  auto readDeal = [](const NSpMessageHeader* m) {
    TDealRecord d;
    return ReadDealMessage(m, &d);
  };
  auto readAdd = [](const NSpMessageHeader* m) {
    TComputerPlayerRecord c;
    return ReadAddComputerMessage(m, &c);
  };
  auto readRules = [](const NSpMessageHeader* m) {
    TGameRules r;
    return ReadRulesMessage(m, &r);
  };
  auto readBid = [](const NSpMessageHeader* m) {
    std::int32_t id;
    std::int16_t bid;
    return ReadBidMessage(m, &id, &bid);
  };
  auto readProfile = [](const NSpMessageHeader* m) {
    TPlayerProfile p;
    return ReadPlayerProfileMessage(m, &p);
  };
  auto readChat = [](const NSpMessageHeader* m) {
    std::string s;
    return ReadChatMessage(m, &s);
  };
  auto readCE = [](const NSpMessageHeader* m) {
    TCEPuppetChunk c;
    return ReadCEPuppetMessage(m, &c);
  };
  TCEPuppetChunk chunk;
  const std::uint8_t three[3] = {1, 2, 3};
  chunk.bytes = three;
  // The count of carried bytes ends at 71, so writing 4 there promises one byte more than the
  // three present. The side is the word that ends at 47.
  const TPeerMessage ce = BuildCEPuppetMessage(0, chunk);

  const Case cases[] = {
      {"list shorter than its oldest form", withLength(list, 397), readList(2)},
      {"list longer than its form", withLength(list, 467), readList(2)},
      {"list of no players", poke(list, 31, 0), readList(2)},
      {"list of five players", poke(list, 31, 5), readList(2)},
      {"list of an unknown kind", poke(list, 32, 4), readList(2)},
      {"list without the receiver", list, readList(5)},
      {"list naming an id twice", BuildPlayerListMessage(0, twoHumansSameId), readList(2)},
      {"list with a computer of a human's id", BuildPlayerListMessage(0, computerWithHumanId),
       readList(2)},
      {"list whose first entry is not the host", BuildPlayerListMessage(0, hostNotFirst),
       readList(2)},
      {"list with a style of 4", BuildPlayerListMessage(0, badStyle), readList(2)},
      {"list with a skill of 5", poke(list, 372, 5), readList(2)},
      {"deal with a card byte of 52", poke(dealMessage, 50, 52), readDeal},
      {"deal with an empty slot", poke(dealMessage, 50, 0xff), readDeal},
      {"deal with a card twice", poke(dealMessage, 50, 0), readDeal},
      {"deal cut short", withLength(dealMessage, 99), readDeal},
      {"computer of id -1", poke(add, 31, 0xff), readAdd},
      {"computer of skill 0", poke(add, 32, 0), readAdd},
      {"computer of style 4", poke(add, 33, 4), readAdd},
      {"rules of a target of 7", poke(rulesMessage, 35, 7), readRules},
      {"rules with a lead style of 9", poke(rulesMessage, 40, 9), readRules},
      {"rules cut short", withLength(rulesMessage, 63), readRules},
      {"bid of 14", BuildBidMessage(0, 2, 14), readBid},
      {"bid of -2", BuildBidMessage(0, 2, -2), readBid},
      {"profile cut below its oldest form", withLength(BuildPlayerProfileMessage(1, AProfile()), 83),
       readProfile},
      {"chat of an empty body", withLength(BuildChatMessage(0, "x"), 28), readChat},
      {"chat longer than 255 characters", withLength(BuildChatMessage(0, "x"), 285), readChat},
      {"CE chunk whose count exceeds its bytes", poke(ce, 71, 4), readCE},
      {"CE chunk of side 3", poke(ce, 47, 3), readCE},
  };
  // Only the result is looked at. The record a reader was filling is thrown away, so nothing is
  // promised here about its content after a refusal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.read(PeerHeader(c.message)));
  }
}

TEST(PeerProtocol, SenderRules) {
  // weHost says whether the receiving machine is the host, and atTable whether the sender is in
  // its player list. The second is passed in because the check itself does not look the sender up.
  struct Case {
    std::int32_t what;
    NSpPlayerID from;
    bool weHost, atTable, accepted;
  };
  // The rules in these cases: lists, restarts and removals count only from id 1, even on the host
  // itself. Profiles are for the host alone, and the sender must be at the table. Passed cards go
  // from a player to the host, so id 1 is refused as their sender, while a ready message is good
  // from anyone at the table. The last two types are refused even from the host.
  const Case cases[] = {
      {kPlayerListMessage, 1, false, true, true},
      {kPlayerListMessage, 2, false, true, false},  // a joiner's forged list
      {kPlayerListMessage, 2, true, true, false},   // ... sent to the host
      {kGameRestartMessage, 1, true, true, true},   // the host's own copy
      {kPlayerRemoveMessage, 3, false, true, false},
      {kPlayerProfileMessage, 2, true, true, true},
      {kPlayerProfileMessage, 1, true, true, true},    // the host's own, after a new puppet
      {kPlayerProfileMessage, 2, false, true, false},  // a profile reaching a joiner
      {kPlayerProfileMessage, 5, true, false, false},  // from someone not at the table
      {kPassCardsMessage, 1, true, true, false},       // never from the host itself
      {kPlayerReadyMessage, 3, false, true, true},
      {kPlayerReadyMessage, 3, false, false, false},
      {kRatingPointsMessage, 1, false, true, true},
      {kTrickCompleteMessage, 1, false, true, false},
      {138, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " from " << c.from);
    // Everything but type and sender is zero, the length too, so the check may depend on nothing
    // else in the message.
    NSpMessageHeader h{};
    h.what = c.what;
    h.from = c.from;
    EXPECT_EQ(PeerSenderAccepted(&h, c.weHost, c.atTable), c.accepted);
  }
}

// A message the game is not at a point to expect is dropped before any reader sees it.
TEST(PeerProtocol, PhaseRules) {
  // The phase is the receiving machine's own at the time the message arrives; the message does not
  // carry one.
  struct Case {
    std::int32_t what;
    std::int8_t phase;
    bool accepted;
  };
  // Most hand messages fit a narrow window: a bid counts while bidding, not during the blind nil
  // round before it, and a deal while players gather or between hands, not in the middle of play.
  // Hand info is taken both while passing and while waiting for play. The player list and chat are
  // accepted even in play and when idle. A phase number outside the known ones accepts no bid.
  const Case cases[] = {
      {kPlayCardMessage, kPhasePlay, true},
      {kPlayCardMessage, kPhaseBidding, false},
      {kBidMessage, kPhaseBidding, true},
      {kBidMessage, kPhaseBlindNil, false},
      {kBlindNilMessage, kPhaseBlindNil, true},
      {kBlindNilMessage, kPhaseDeal, false},
      {kDealMessage, kPhaseGathering, true},
      {kDealMessage, kPhaseBetweenHands, true},
      {kDealMessage, kPhasePlay, false},
      {kHandInfoMessage, kPhasePassing, true},
      {kHandInfoMessage, kPhaseAwaitPlay, true},
      {kPlayBeginMessage, kPhasePlay, false},
      {kPassCardsMessage, kPhasePassing, true},
      {kPassCardsMessage, kPhaseBidding, false},
      {kPassDoneMessage, kPhasePlay, false},
      {kPassedCardsMessage, kPhaseAwaitPlay, false},
      {kPlayerReadyMessage, kPhaseBetweenHands, true},
      {kPlayerReadyMessage, kPhasePassing, false},  // it would stand for a finished pass
      {kRatingPointsMessage, kPhaseNetGameOver, true},
      {kPlayerListMessage, kPhasePlay, true},
      {kChatMessage, kPhaseIdle, true},
      {kBidMessage, 7, false},  // no phase of ours
  };
  for (const Case& c : cases) {
    // The phase is an 8-bit type, which a stream would print as a character; the cast makes it a
    // number.
    SCOPED_TRACE(testing::Message() << c.what << " in phase " << int(c.phase));
    NSpMessageHeader h{};
    // The sender stays 0, which is no player's id here: who sent a message is judged separately by
    // PeerSenderAccepted.
    h.what = c.what;
    EXPECT_EQ(PeerPhaseAccepted(&h, c.phase), c.accepted);
  }
}
