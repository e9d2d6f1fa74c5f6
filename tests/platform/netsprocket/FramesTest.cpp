// SPDX-License-Identifier: MIT
// The networking library's frames: golden bytes, round trips and the parser's limits.
#include <gtest/gtest.h>

#include "platform/netsprocket/NspFrames.h"

using namespace nsp;

namespace {

TEST(Frames, JoinFrameGoldenBytes) {
  JoinFrame j;
  j.gameId = 0x5A504B52;
  j.name = "Al";
  j.password = "pw";
  j.type = 3;
  j.custom = {0xAB};
  // The length of 24 leaves out its own four bytes but counts the kind: 1 for the kind, 6 for
  // magic and version, 4 for the game id, 6 for the two strings and 7 for type and custom data.
  const std::vector<std::uint8_t> golden = {
      0,    0,    0,    24,   1,                // length, kind
      'N',  'S',  'P',  'K',  0,   1,           // magic, protocol version
      0x5A, 0x50, 0x4B, 0x52,                   // game id
      2,    'A',  'l',  2,    'p', 'w',         // name, password
      0,    0,    0,    3,    0,   1,   0xAB};  // type, custom data
  EXPECT_EQ(EncodeJoin(j), golden);
  JoinFrame back;
  // The decoder takes the payload alone, so the four length bytes and the kind byte are skipped.
  ASSERT_TRUE(DecodeJoin(golden.data() + 5, golden.size() - 5, &back));
  EXPECT_EQ(back.name, "Al");
  EXPECT_EQ(back.password, "pw");
  EXPECT_EQ(back.custom, j.custom);
  // Anything short or left over is refused.
  EXPECT_FALSE(DecodeJoin(golden.data() + 5, golden.size() - 6, &back));
  std::vector<std::uint8_t> longer(golden.begin() + 5, golden.end());
  longer.push_back(0);
  EXPECT_FALSE(DecodeJoin(longer.data(), longer.size(), &back));
}

TEST(Frames, ApprovedSnapshotRoundTripsAndRefusesImpossibleCounts) {
  ApprovedFrame a;
  a.yourId = 5;
  a.gameName = "Table";
  a.maxPlayers = 4;
  a.players = {{1, 0, "Host"}, {3, 7, "Bo"}};
  // The second group has no members, so an empty list has to survive the trip as well.
  a.groups = {{-2, {1, 3}}, {-3, {}}};
  std::vector<std::uint8_t> f = EncodeApproved(a);
  ApprovedFrame b;
  ASSERT_TRUE(DecodeApproved(f.data() + 5, f.size() - 5, &b));
  EXPECT_EQ(b.yourId, 5);
  ASSERT_EQ(b.players.size(), 2u);
  EXPECT_EQ(b.players[1].name, "Bo");
  ASSERT_EQ(b.groups.size(), 2u);
  EXPECT_EQ(b.groups[0].members, (std::vector<std::int32_t>{1, 3}));
  // A player count far beyond the payload is refused before anything is reserved.
  std::vector<std::uint8_t> bad = {0, 0, 0, 5, 0, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_FALSE(DecodeApproved(bad.data(), bad.size(), &b));
}

TEST(Frames, ParserSplitsAStreamFedByteByByte) {
  std::vector<std::uint8_t> stream = EncodeDenied("no");
  std::vector<std::uint8_t> ping = EncodeValues(FrameKind::kPing, {});
  stream.insert(stream.end(), ping.begin(), ping.end());
  FrameParser p;
  std::vector<std::uint8_t> kinds;
  for (std::uint8_t byte : stream) {
    // The parser is asked for frames after each single byte, so it must hold a partial frame
    // across calls and hand it out once, when its last byte is in.
    ASSERT_TRUE(p.Feed(&byte, 1));
    FrameParser::Frame f;
    while (p.Next(&f)) kinds.push_back(f.kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::uint8_t>{3, 13}));
}

TEST(Frames, ParserRefusesBadLengthsAsSoonAsSeen) {
  struct Case {
    std::uint32_t length;
    bool ok;
  };
  // The kind byte is part of the length, so 1 is the smallest valid value and 0 is refused.
  for (Case c : {Case{0, false}, Case{1, true}, Case{kMaxFrameLength, true},
                 Case{kMaxFrameLength + 1, false}, Case{0xFFFFFFFF, false}}) {
    SCOPED_TRACE(c.length);
    // The length travels with its high byte first. No body follows here, so the verdict must come
    // from these four bytes alone.
    std::uint8_t head[4] = {std::uint8_t(c.length >> 24), std::uint8_t(c.length >> 16),
                            std::uint8_t(c.length >> 8), std::uint8_t(c.length)};
    FrameParser p;
    EXPECT_EQ(p.Feed(head, 4), c.ok);
  }
}

}  // namespace
