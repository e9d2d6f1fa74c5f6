// SPDX-License-Identifier: MIT
// The lobby codec: golden bytes of every message and record, and malformed messages dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lobby/LobbyProtocol.h"

using namespace lobby;

// Fields of the packed records are copied out (T{field}) before a check, whose macros bind
// references that a packed field cannot give aligned.

namespace {

// Turns golden hex text into bytes. Anything that isn't a hex digit is skipped, so spaces may
// group fields freely: "fffe 00011170" gives the six bytes FF FE 00 01 11 70. An odd digit left at
// the end is dropped without an error.
std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> out;
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(std::uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// n counts bytes, not digits: Zeros(8) is sixteen '0' characters, which Hex turns into eight zero
// bytes.
std::string Zeros(int n) { return std::string(std::size_t(2 * n), '0'); }

// The bytes after the message header. The message must hold at least kHeaderSize bytes, or the
// iterator range would run backwards.
std::vector<std::uint8_t> Body(const LobbyMessage& m) {
  return std::vector<std::uint8_t>(m.begin() + kHeaderSize, m.end());
}

// A summary entry for the roster and results tests. The record starts zeroed and strncpy leaves
// its last byte alone, so a name too long for the field is cut and still ends in a NUL.
TLobbySummaryEntry Entry(const char* name, std::int32_t score) {
  TLobbySummaryEntry e{};
  std::strncpy(e.name, name, sizeof e.name - 1);
  e.score = score;
  e.human = 1;
  e.asBuilt = 1;
  e.reserved[3] = 0x55;  // must not reach the wire
  return e;
}

// The listing shared by the golden, round-trip, malformed and receive tests. Its values are chosen
// so that a swapped or shifted field shows: the port 24434 is 5F 72 on the wire, and hostId 2 is
// 00 00 00 02. A change here must be matched in the "game listing" golden.
TLobbyGameRecord Record() {
  TLobbyGameRecord r{};
  std::strcpy(r.hostAddress, "10.0.0.5");
  r.hostPort = 24434;
  r.hostId = 2;
  r.joinable = 1;
  r.passwordRequired = 1;
  std::strcpy(r.gameName, "T\xEAte");  // e circumflex, Windows 0xEA, Mac Roman 0x90
  r.humanSeats = 2;
  r.computerSeats = 1;
  // The address travels as these raw 16 bytes: bytes 2 and 3 are the port 24434 again, high byte
  // first, then 192.168.1.9. The bytes not given are zero.
  const std::uint8_t pub[16] = {0, 2, 0x5F, 0x72, 192, 168, 1, 9};
  std::memcpy(r.publicAddress, pub, 16);
  // Unlike the port and the seat counts, this number goes out with its low byte first: the golden
  // bytes are 44 33 22 11.
  r.gameReference = 0x11223344;
  r.translated = 1;
  r.creatorCode = kRuvezoCreatorCode;
  std::strcpy(r.gameTypeName, "Ruvezo");
  return r;
}

// One expected message: what and to are checked against the header, and body is the hex text of
// everything after it, so the header's size isn't part of body.
struct Golden {
  const char* name;
  LobbyMessage message;
  std::int32_t what;
  NSpPlayerID to;
  std::string body;
};

// Each row pairs a builder's result with bytes written out by hand, so an error made alike in a
// builder and its reader still fails here. Numbers are high byte first: the standing of -2 and
// 70000 is FF FE, then 00 01 11 70. Texts end in a NUL, except in fixed fields, which are padded
// with zeros, and in the listing's two names, which start with a length byte.
std::vector<Golden> Goldens() {
  const std::uint8_t address[16] = {0, 2, 0x7C, 0x15, 127, 0, 0, 1};
  const TLobbySummaryEntry one[] = {Entry("Al", 12)};
  const std::uint8_t extra[] = {0xAA, 0xBB};
  // One code and one value fill the first of sixteen slots in two fixed tables, so 60 zero bytes
  // follow each of them in the golden body.
  const std::uint32_t codes[] = {kRuvezoCreatorCode};
  const std::int32_t values[] = {5};
  const GameIcon icons[] = {{4, kRuvezoCreatorCode, 2}};
  const std::int32_t slots[] = {1};
  const std::uint8_t jpeg[] = {0xFF, 0xD8};
  // The arrays hold one item apiece, so the body has the id 9, the count 1, four numbers and then
  // the four texts one after another.
  MemberProfile profile{9, {1}, {2}, {3}, {4}, "a@b", "w", "n", "1.2.3.4"};
  // A wire entry takes 50 bytes: 32 for the name, 4 for the score 12, two flag bytes and 12 zeros.
  // The zeros also check that the 0x55 which Entry puts in reserved is not sent.
  const std::string entry = "416c" + Zeros(30) + "0000000c 01 01" + Zeros(12);
  return {
      {"keep-alive", BuildHeaderOnly(kLobbyKeepAliveMessage, kNSpHostOnly), 515, -1, ""},
      {"room chat", BuildText(kLobbyRoomChatMessage, -3, "<Al> hi", TextForm::kChat), 512, -3,
       "3c416c3e20686900"},
      {"new password", BuildText(kLobbyNewPasswordMessage, -1, "caf\xE9", TextForm::kMacRoman), 529,
       -1, "6361668e00"},
      {"points", BuildPoints(1000, kRuvezoCreatorCode, "Al", -1), 531, -1,
       "000003e8 5a504b52 416c00"},
      {"standing", BuildStanding(-2, 70000, 5), 547, 5, "fffe 00011170"},
      {"profile request", BuildProfileRequest(7), 552, -1, "00000007"},
      {"icon request", BuildImageRequest(kLobbyIconRequestMessage, 3), 572, -1, "0003"},
      {"banner request", BuildImageRequest(kLobbyBannerRequestMessage, 5), 573, -1, "0005"},
      {"roster", BuildGameRoster(one), 566, -1, "00000000 00000001" + entry},
      {"results", BuildGameResults(one, extra), 567, -1, "00000002 00000001" + entry + "aabb"},
      {"sign-on accepted", BuildSignOnAccepted(address, 3, 1234, 0x80), 525, 0,
       "00027c15 7f000001" + Zeros(8) + "0003 000004d2 00000080"},
      {"game types", BuildGameTypes(codes, values), 540, 0,
       "00000001 5a504b52" + Zeros(60) + "00000005" + Zeros(60)},
      {"game icons", BuildGameIcons(icons), 548, 0, "00000001 0004 5a504b52 00000002"},
      {"game type names", BuildGameTypeNames({"Ruvezo"}, slots), 551, 0,
       "00000001 5275 7665 7a6f 00 00000001"},
      {"member profile", BuildMemberProfile(profile), 553, 0,
       "00000009 00000001 00000001 00000002 00000003 00000004 61406200 7700 6e00 "
       "312e322e332e3400"},
      {"guest profile", BuildGuestProfile(9, 2, "1.2.3.4"), 557, 0,
       "00000009 00000002 312e322e332e3400"},
      {"backup servers", BuildBackupServers({"127.0.0.2", "127.0.0.3"}), 565, 0,
       "00000002 3132372e302e302e3200 3132372e302e302e3300"},
      {"banner offer", BuildBannerOffer(5, "http://x", 7), 544, 0,
       "0005 687474703a2f2f78" + Zeros(120) + "00000007"},
      {"icon data", BuildIconData(4, 2, jpeg), 573, 0, "0004 00000002 ffd8"},
      {"banner data", BuildBannerData(5, "x", 1, jpeg), 574, 0,
       "0005 78" + Zeros(127) + "00000001 ffd8"},
      {"premier rooms", BuildPremierRooms(0x81), 571, 0, "00000081"},
      {"game listing", BuildGameListing(Record(), -4), 513, -4,
       "31302e302e302e35" + Zeros(8) + "5f72 00000002 01 00 01 04549074 65" + Zeros(28) +
           "0002 0001 00025f72 c0a80109" + Zeros(8) + "44332211 01 00 5a504b52 06527576657a6f" +
           Zeros(25)},
  };
}

TEST(LobbyProtocol, EveryMessageHasItsGoldenBytes) {
  for (const Golden& g : Goldens()) {
    SCOPED_TRACE(g.name);
    const NSpMessageHeader* h = Header(g.message);
    EXPECT_EQ(h->what, g.what);
    EXPECT_EQ(h->to, g.to);
    EXPECT_EQ(h->from, 0);
    // The length in the header covers the header too, not just the body.
    EXPECT_EQ(h->messageLen, g.message.size());
    EXPECT_EQ(Body(g.message), Hex(g.body));
  }
}

// The join data is compared as it lies in memory, since the builders already store it in wire
// order. The lobby form has 28 bytes; the peer form has 16 and carries no creator code.
TEST(LobbyProtocol, JoinDataGoldenBytes) {
  const std::uint8_t version[4] = {1, 0x05, 0x80, 3};
  TLobbyJoinData d = MakeJoinData(kRuvezoCreatorCode, version);
  std::vector<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(&d),
                                  reinterpret_cast<std::uint8_t*>(&d) + sizeof d);
  EXPECT_EQ(bytes, Hex("57484621 00000000 5a504b52 02218000 01058003 00000001 00000001"));
  // Without a version the builder falls back to the fixed bytes 02 20 20 00 rather than reading
  // through the null pointer.
  TLobbyJoinData fallback = MakeJoinData(kRuvezoCreatorCode, nullptr);
  EXPECT_EQ(std::memcmp(fallback.dataVersion, "\x02\x20\x20\x00", 4), 0);
  TJoinCustomData peer = MakePeerJoinData(version);
  std::vector<std::uint8_t> peerBytes(reinterpret_cast<std::uint8_t*>(&peer),
                                      reinterpret_cast<std::uint8_t*>(&peer) + sizeof peer);
  EXPECT_EQ(peerBytes, Hex("57484621 00000000 01058003 00000001"));

  NSpJoinRequestMessage request{};
  request.customDataLen = sizeof d;
  std::memcpy(request.customData, &d, sizeof d);
  TLobbyJoinData back{};
  ASSERT_TRUE(ReadJoinData(request, &back));
  // The number is in the machine's own order again, so reading undoes the swap that MakeJoinData
  // made.
  EXPECT_EQ(std::uint32_t{back.creatorCode}, kRuvezoCreatorCode);
  // One byte less than the 28 of the whole record is enough for a refusal.
  request.customDataLen = 27;
  EXPECT_FALSE(ReadJoinData(request, &back));
}

// The golden test covers only the writing side; here the readers must return the builders' input,
// with the Mac Roman names turned back to Windows characters and negative scores still negative.
TEST(LobbyProtocol, ReadersGiveBackWhatBuildersWrote) {
  TLobbyGameRecord rec;
  ASSERT_TRUE(ReadGameListing(Header(BuildGameListing(Record(), -4)), &rec));
  EXPECT_STREQ(rec.gameName, "T\xEAte");
  EXPECT_STREQ(rec.gameTypeName, "Ruvezo");
  EXPECT_EQ(std::uint16_t{rec.hostPort}, 24434);
  EXPECT_EQ(std::int32_t{rec.hostId}, 2);
  EXPECT_EQ(std::uint16_t{rec.humanSeats}, 2);
  EXPECT_EQ(std::uint16_t{rec.computerSeats}, 1);
  EXPECT_EQ(std::uint32_t{rec.gameReference}, 0x11223344u);

  // A 31-character game name travels as length byte 31 and 31 characters.
  TLobbyGameRecord longName = Record();
  std::memset(longName.gameName, 'x', 31);
  longName.gameName[31] = 0;
  LobbyMessage m = BuildGameListing(longName, -4);
  // The length byte of the game name is at offset 25 of the body: 16 bytes of address, 2 of port,
  // 4 of host id and three single bytes come before it.
  EXPECT_EQ(m[kHeaderSize + 25], 31);
  ASSERT_TRUE(ReadGameListing(Header(m), &rec));
  EXPECT_EQ(std::strlen(rec.gameName), 31u);

  Points p;
  ASSERT_TRUE(ReadPoints(Header(BuildPoints(5, kRuvezoCreatorCode, "Z\xE9", 1)), &p));
  EXPECT_EQ(p.points, 5u);
  EXPECT_EQ(p.userName, "Z\xE9");

  std::string text;
  ASSERT_TRUE(ReadText(Header(BuildText(512, -2, "<A> darn", TextForm::kChat)), TextForm::kChat,
                       256, &text));
  EXPECT_EQ(text.size(), 8u);

  Summary s;
  const TLobbySummaryEntry two[] = {Entry("Al", -3), Entry("Bo", 7)};
  const std::uint8_t extra[] = {1, 2, 3};
  // The extra bytes come after the entries, so with two entries of 50 bytes they begin at offset
  // 136: 28 of header, 8 for the two counts and 100 of entries.
  ASSERT_TRUE(ReadGameResults(Header(BuildGameResults(two, extra)), &s));
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_STREQ(s.entries[1].name, "Bo");
  EXPECT_EQ(std::int32_t{s.entries[0].score}, -3);
  EXPECT_EQ(s.extra, (std::vector<std::uint8_t>{1, 2, 3}));

  MemberProfile back;
  // Empty arrays are valid and are not taken for a damaged message.
  MemberProfile none{4, {}, {}, {}, {}, "e", "w", "n", "1.1.1.1"};
  ASSERT_TRUE(ReadMemberProfile(Header(BuildMemberProfile(none)), &back));
  EXPECT_TRUE(back.rank.empty());  // n = 0: the texts start at offset 36
  EXPECT_EQ(back.ipAddress, "1.1.1.1");

  GameTypeNames names;
  const std::int32_t slots[] = {2, 0};
  ASSERT_TRUE(ReadGameTypeNames(Header(BuildGameTypeNames({"A", "Bee"}, slots)), &names));
  EXPECT_EQ(names.names, (std::vector<std::string>{"A", "Bee"}));
  EXPECT_EQ(names.menuSlots, (std::vector<std::int32_t>{2, 0}));
}

// Mutations of a built message.
LobbyMessage Cut(LobbyMessage m, std::size_t len) {
  // Shortens the message and its stated length together, so that a reader is tested on a
  // consistent short message. The message is taken by value and the caller's copy stays whole. len
  // must be at least the header's size, because the next line writes into the header.
  m.resize(len);
  Header(m)->messageLen = std::uint32_t(len);
  return m;
}
// Overwrites bytes at an offset from the start of the message, header included: offset 28 is the
// first byte of the body. A message too short for the bytes grows, with zeros in any gap, and
// messageLen follows the new size.
LobbyMessage Poke(LobbyMessage m, std::size_t at, std::vector<std::uint8_t> bytes) {
  if (m.size() < at + bytes.size()) m.resize(at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), m.begin() + std::ptrdiff_t(at));
  Header(m)->messageLen = std::uint32_t(m.size());
  return m;
}

// Every case must be refused by its reader. The "short" cases are one byte below the fixed part of
// their message: a listing needs 28 + 120 = 148 bytes and gets 147, a standing needs 28 + 6 = 34
// and gets 33.
TEST(LobbyProtocol, MalformedMessagesAreDroppedWhole) {
  const std::uint8_t address[16] = {};
  const std::uint32_t codes[] = {1, 2};
  const GameIcon icons[] = {{1, 2, 3}, {4, 5, 6}};
  const TLobbySummaryEntry one[] = {Entry("Al", 1)};
  const std::uint8_t none[] = {0};
  LobbyMessage listing = BuildGameListing(Record(), -4);
  LobbyMessage profile = BuildMemberProfile({1, {1}, {1}, {1}, {1}, "", "", "", ""});
  struct Case {
    const char* name;
    LobbyMessage m;
    // A plain function pointer is enough because the lambdas capture nothing. Each one supplies
    // its own output of the right type and passes on just the verdict.
    bool (*read)(const NSpMessageHeader*);
  };
  // Shared by the four listing cases. The name field has a length byte and 32 characters, so 33 is
  // too long; the type field has room for 31, so 32 is. The byte 0x80 is -128 when read as signed.
  auto listingReader = [](const NSpMessageHeader* h) {
    TLobbyGameRecord r;
    return ReadGameListing(h, &r);
  };
  const Case cases[] = {
      {"listing short", Cut(listing, 147), listingReader},
      {"listing name length negative", Poke(listing, 28 + 25, {0x80}), listingReader},
      {"listing name length over its field", Poke(listing, 28 + 25, {33}), listingReader},
      {"listing type length over its field", Poke(listing, 28 + 88, {32}), listingReader},
      {"sign-on short", Cut(BuildSignOnAccepted(address, 0, 0, 0), 53),
       [](const NSpMessageHeader* h) {
         SignOnAccepted s;
         return ReadSignOnAccepted(h, &s);
       }},
      {"game types short", Cut(BuildGameTypes(codes, {}), 159),
       [](const NSpMessageHeader* h) {
         GameTypes t;
         return ReadGameTypes(h, &t);
       }},
      {"icons count beyond the entries", Poke(BuildGameIcons(icons), 28, {0, 0, 0, 3}),
       [](const NSpMessageHeader* h) {
         // The count claims three icons where the message has two of 10 bytes each.
         std::vector<GameIcon> v;
         return ReadGameIcons(h, &v);
       }},
      {"profile arrays missing", Poke(profile, 32, {0, 0, 3, 0xE8}),
       [](const NSpMessageHeader* h) {
         // The count becomes 0x3E8 = 1000, so the four arrays would need 16,000 bytes that the
         // message does not have.
         MemberProfile p;
         return ReadMemberProfile(h, &p);
       }},
      {"standing short", Cut(BuildStanding(1, 1, 0), 33),
       [](const NSpMessageHeader* h) {
         TLobbyStandingMessage s;
         return ReadStanding(h, &s);
       }},
      {"banner offer short", Cut(BuildBannerOffer(1, "x", 1), 161),
       [](const NSpMessageHeader* h) {
         BannerOffer b;
         return ReadBannerOffer(h, &b);
       }},
      {"banner data short", Cut(BuildBannerData(1, "x", 1, {}), 161),
       [](const NSpMessageHeader* h) {
         ImageData d;
         return ReadBannerData(h, &d);
       }},
      {"icon data short", Cut(BuildIconData(1, 1, {}), 33),
       [](const NSpMessageHeader* h) {
         ImageData d;
         return ReadIconData(h, &d);
       }},
      {"points short", Cut(BuildPoints(1, 2, "", 0), 35),
       [](const NSpMessageHeader* h) {
         // The fixed part is two 4-byte numbers after the header, 36 bytes in all, so 35 cuts into
         // the second number.
         Points p;
         return ReadPoints(h, &p);
       }},
      {"roster of five", Poke(BuildGameRoster(one), 32, {0, 0, 0, 5}),
       [](const NSpMessageHeader* h) {
         // The number of entries is at offset 32; offset 28 holds the length of the extra bytes.
         // The count says five, but there are bytes for one entry.
         Summary s;
         return ReadGameRoster(h, &s);
       }},
      {"roster entries missing", Poke(BuildGameRoster(one), 32, {0, 0, 0, 2}),
       [](const NSpMessageHeader* h) {
         Summary s;
         return ReadGameRoster(h, &s);
       }},
      {"results extra beyond the message", Poke(BuildGameResults(one, none), 28, {0, 0, 0, 9}),
       [](const NSpMessageHeader* h) {
         // The extra length says nine while one byte follows the entry.
         Summary s;
         return ReadGameResults(h, &s);
       }},
      {"profile request short", Cut(BuildProfileRequest(1), 31),
       [](const NSpMessageHeader* h) {
         std::uint32_t id;
         return ReadProfileRequest(h, &id);
       }},
      {"premier rooms short", Cut(BuildPremierRooms(1), 31),
       [](const NSpMessageHeader* h) {
         std::uint32_t mask;
         return ReadPremierRooms(h, &mask);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.read(Header(c.m)));
  }
}

// A reader must finish its checks before it writes to the output, so a caller can pass its live
// state and keep it when a message is refused. The outputs are filled beforehand to make a partial
// write or an early clear visible.
TEST(LobbyProtocol, ARefusedMessageChangesNothing) {
  const TLobbySummaryEntry one[] = {Entry("Al", 1)};
  const std::uint8_t none[] = {0};
  struct SummaryCase {
    const char* name;
    LobbyMessage m;
    bool (*read)(const NSpMessageHeader*, Summary*);
  };
  const SummaryCase summaries[] = {
      {"roster short", Cut(BuildGameRoster(one), 35), ReadGameRoster},
      {"roster of five", Poke(BuildGameRoster(one), 32, {0, 0, 0, 5}), ReadGameRoster},
      {"roster entries missing", Poke(BuildGameRoster(one), 32, {0, 0, 0, 2}), ReadGameRoster},
      {"results of five", Poke(BuildGameResults(one, none), 32, {0, 0, 0, 5}), ReadGameResults},
      {"results extra beyond the message", Poke(BuildGameResults(one, none), 28, {0, 0, 0, 9}),
       ReadGameResults},
  };
  for (const SummaryCase& c : summaries) {
    SCOPED_TRACE(c.name);
    Summary s;
    s.entries = {Entry("Kept", 3)};
    s.extra = {7};
    EXPECT_FALSE(c.read(Header(c.m), &s));
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_STREQ(s.entries[0].name, "Kept");
    EXPECT_EQ(s.extra, (std::vector<std::uint8_t>{7}));
  }

  LobbyMessage profile = BuildMemberProfile({1, {1}, {1}, {1}, {1}, "", "", "", ""});
  const MemberProfile kept{77, {5}, {6}, {7}, {8}, "e", "w", "n", "1.2.3.4"};
  // The two messages fail at different points: 35 bytes end inside the count, while the count of
  // 1000 is found wrong only after the player id and the count could be read. Neither may leave
  // its id 1 in p.
  for (const LobbyMessage& m : {Cut(profile, 35), Poke(profile, 32, {0, 0, 3, 0xE8})}) {
    MemberProfile p = kept;
    EXPECT_FALSE(ReadMemberProfile(Header(m), &p));
    EXPECT_EQ(p.playerId, 77u);
    EXPECT_EQ(p.rank, kept.rank);
    EXPECT_EQ(p.losses, kept.losses);
    EXPECT_EQ(p.email, "e");
    EXPECT_EQ(p.ipAddress, "1.2.3.4");
  }
}

// Here the messages are accepted, but what they hold is cut to fit: sixteen items in a table, and
// one character less than the field or limit for a text. A reader must still step over the surplus
// on the wire, or the fields after it would be read from the wrong place.
TEST(LobbyProtocol, CountsTextsAndSlotsAreBoundedToTheClientsTables) {
  // A text without its NUL is cut at the message's end.
  LobbyMessage text = Cut(BuildText(kLobbyNoticeMessage, 0, "hello", TextForm::kRaw), 31);
  std::string s;
  ASSERT_TRUE(ReadText(Header(text), TextForm::kRaw, 256, &s));
  EXPECT_EQ(s, "hel");
  ASSERT_TRUE(ReadText(Header(BuildText(526, 0, std::string(400, 'x'), TextForm::kRaw)),
                       TextForm::kRaw, 256, &s));
  // The limit of 256 counts the closing NUL, so 255 characters are left of the 400.
  EXPECT_EQ(s.size(), 255u);

  GameTypes types;
  LobbyMessage many = Poke(BuildGameTypes({}, {}), 28, {0, 0, 0, 99});
  ASSERT_TRUE(ReadGameTypes(Header(many), &types));
  EXPECT_EQ(types.count, 16);
  // FF FF FF FB is -5 as a signed number. A negative count becomes 0 and the message still counts
  // as read.
  ASSERT_TRUE(ReadGameTypes(Header(Poke(many, 28, {0xFF, 0xFF, 0xFF, 0xFB})), &types));
  EXPECT_EQ(types.count, 0);

  std::vector<GameIcon> icons(20, GameIcon{1, 2, 3});
  std::vector<GameIcon> got;
  ASSERT_TRUE(ReadGameIcons(Header(BuildGameIcons(icons)), &got));
  EXPECT_EQ(got.size(), 16u);

  std::vector<std::string> names(20, "Game");
  names[0] = std::string(50, 'n');
  std::vector<std::int32_t> slots(20, 1);
  // A menu slot outside the range, such as 17 or -1, is replaced by 0, and its name is kept.
  slots[1] = 17;
  slots[2] = -1;
  GameTypeNames gtn;
  ASSERT_TRUE(ReadGameTypeNames(Header(BuildGameTypeNames(names, slots)), &gtn));
  ASSERT_EQ(gtn.names.size(), 16u);
  EXPECT_EQ(gtn.names[0].size(), 31u);
  // The slots follow all 20 names on the wire. Getting 1 here shows that the four surplus names
  // were stepped over and not read as slots.
  EXPECT_EQ(gtn.menuSlots[0], 1);
  EXPECT_EQ(gtn.menuSlots[1], 0);
  EXPECT_EQ(gtn.menuSlots[2], 0);
  // Names cut off by the message's end, and no slots after them.
  LobbyMessage cutNames = Cut(BuildGameTypeNames({"Alpha", "Beta"}, {}), 34);
  ASSERT_TRUE(ReadGameTypeNames(Header(cutNames), &gtn));
  EXPECT_EQ(gtn.names, (std::vector<std::string>{"Al"}));
  EXPECT_EQ(gtn.menuSlots, (std::vector<std::int32_t>{0}));

  // Twenty items in each array with distinct values, 100 apart from one array to the next, so a
  // value read from the wrong array or index can be recognised.
  MemberProfile wide;
  wide.playerId = 3;
  for (std::uint32_t i = 0; i < 20; ++i) {
    wide.rank.push_back(i);
    wide.points.push_back(100 + i);
    wide.wins.push_back(200 + i);
    wide.losses.push_back(300 + i);
  }
  wide.email = std::string(300, 'e');
  wide.webPage = "web";
  wide.notes = "notes";
  wide.ipAddress = "123.123.123.123.123";
  MemberProfile back;
  ASSERT_TRUE(ReadMemberProfile(Header(BuildMemberProfile(wide)), &back));
  ASSERT_EQ(back.rank.size(), 16u);
  EXPECT_EQ(back.points[15], 115u);
  EXPECT_EQ(back.losses[0], 300u);  // the arrays of all 20 are skipped correctly
  EXPECT_EQ(back.email.size(), 255u);
  // The e-mail text is cut to 255 characters, but the reader goes on after all 300; otherwise the
  // web page would begin with the rest of the e's.
  EXPECT_EQ(back.webPage, "web");
  // The 19 characters are cut to 15, the length of the longest dotted IPv4 address.
  EXPECT_EQ(back.ipAddress.size(), 15u);

  std::uint32_t id, n;
  std::string ip;
  ASSERT_TRUE(ReadGuestProfile(Header(BuildGuestProfile(5, 99, "9.9.9.9")), &id, &n, &ip));
  EXPECT_EQ(n, 16u);
  EXPECT_EQ(ip, "9.9.9.9");

  std::vector<std::string> servers(20, "10.0.0.1");
  std::vector<std::string> backups;
  ASSERT_TRUE(ReadBackupServers(Header(BuildBackupServers(servers)), &backups));
  EXPECT_EQ(backups.size(), 16u);
  // 36 bytes leave four characters after the header and the count, so the address comes back as
  // "10.1".
  ASSERT_TRUE(ReadBackupServers(Header(Cut(BuildBackupServers({"10.1.2.3"}), 36)), &backups));
  EXPECT_EQ(backups, (std::vector<std::string>{"10.1"}));

  // A banner link without its NUL stops at its field.
  LobbyMessage offer = BuildBannerOffer(1, "", 9);
  // Bytes 30 to 157 are the whole 128-byte link field, after the two-byte id. Filling it removes
  // every NUL, and the version at 158 must still read as 9.
  std::fill(offer.begin() + 30, offer.begin() + 158, 'L');
  BannerOffer b;
  ASSERT_TRUE(ReadBannerOffer(Header(offer), &b));
  EXPECT_EQ(b.link.size(), 127u);
  EXPECT_EQ(b.version, 9u);
}

// ConvertReceived changes the message itself into the machine's byte order, so the fields are then
// read at their wire offsets: the 16-byte address at 28, the rank at 44, the points at 46 and the
// mask at 50. They aren't aligned there, so memcpy is used instead of a pointer cast.
TEST(LobbyProtocol, TheReceiveFormSwapsInPlaceAndDropsShortMessages) {
  const std::uint8_t address[16] = {0, 2, 0x7C, 0x15, 127, 0, 0, 1};
  LobbyMessage accepted = BuildSignOnAccepted(address, -4, 70000, 0x81);
  ASSERT_TRUE(ConvertReceived(Header(accepted)));
  std::int16_t rank;
  std::int32_t points;
  std::uint32_t mask;
  std::memcpy(&rank, &accepted[44], 2);
  std::memcpy(&points, &accepted[46], 4);
  std::memcpy(&mask, &accepted[50], 4);
  EXPECT_EQ(rank, -4);
  EXPECT_EQ(points, 70000);
  EXPECT_EQ(mask, 0x81u);
  EXPECT_EQ(accepted[30], 0x7C);  // the address record stays as it travelled

  LobbyMessage listing = BuildGameListing(Record(), -4);
  ASSERT_TRUE(ConvertReceived(Header(listing)));
  TLobbyGameRecord rec;
  // After the conversion the body can be copied straight into the record: the names have changed
  // from a length byte and Mac Roman text to NUL-terminated Windows text within the same bytes.
  std::memcpy(&rec, &listing[kHeaderSize], sizeof rec);
  EXPECT_STREQ(rec.gameName, "T\xEAte");
  EXPECT_EQ(std::int32_t{rec.hostId}, 2);

  const GameIcon icons[] = {{4, kRuvezoCreatorCode, 7}};
  LobbyMessage iconMessage = BuildGameIcons(icons);
  ASSERT_TRUE(ConvertReceived(Header(iconMessage)));
  std::int16_t iconId;
  std::uint32_t version;
  // The first icon follows the 4-byte count at 32: two bytes of id, four of creator code, then the
  // version at 38.
  std::memcpy(&iconId, &iconMessage[32], 2);
  std::memcpy(&version, &iconMessage[38], 4);
  EXPECT_EQ(iconId, 4);
  EXPECT_EQ(version, 7u);

  struct Short {
    std::int32_t what;
    std::size_t len;
  };
  // Most lengths here are one byte below the fixed part for that type, such as 31 for the icons,
  // whose count ends at 32. The last, 27, is less than the header itself.
  for (Short c : {Short{513, 147}, Short{525, 53}, Short{540, 159}, Short{544, 161}, Short{547, 33},
                  Short{548, 31}, Short{553, 35}, Short{574, 161}, Short{516, 27}}) {
    SCOPED_TRACE(c.what);
    // Room for a whole header even when messageLen claims less.
    LobbyMessage m(std::max(c.len, kHeaderSize), 0);
    Header(m)->what = c.what;
    Header(m)->messageLen = std::uint32_t(c.len);
    EXPECT_FALSE(ConvertReceived(Header(m)));
  }
}

}  // namespace
