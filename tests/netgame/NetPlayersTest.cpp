// SPDX-License-Identifier: MIT
// The network player table: seat mapping, removal, and the flags that writes clear or keep.
#include "netgame/NetPlayers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class NetPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetNetPlayerOwnPuppetSource([] { return "plaZira.dll"; });
    for (int i = 0; i < kMaxNetPlayers; ++i) InitNetPlayer(i);
    gNetPlayerCount = 0;
    gMyNetPlayerIndex = 0;
  }
  void Seat(int count, int mine) {
    gNetPlayerCount = std::int16_t(count);
    gMyNetPlayerIndex = std::int16_t(mine);
    for (int i = 0; i < count; ++i) SetNetPlayerID(i, i == 0 ? 1 : 100 + i);
  }
};

TEST_F(NetPlayersTest, NewRecordDefaults) {
  TNetPlayer p;
  ASSERT_TRUE(GetNetPlayerRecord(3, p));
  EXPECT_STREQ(p.name, "Orvo");
  EXPECT_STREQ(p.initials, "OVB");
  EXPECT_STREQ(p.puppet, "plaZira.dll");
  EXPECT_EQ(p.puppetKind, 3);
  EXPECT_EQ(p.puppetIds[1], -1);
  EXPECT_EQ(p.style, 2);
  EXPECT_EQ(p.passDone, 1);
  EXPECT_EQ(p.passedCards, kEmptyPass);
}

TEST_F(NetPlayersTest, SeatsMapBothWays) {
  Seat(4, 2);
  const int indexOfSeat[] = {2, 3, 0, 1};
  for (int seat = 1; seat <= 4; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(NetPlayerIndexOfPosition(seat), indexOfSeat[seat - 1]);
    EXPECT_EQ(PositionOfNetPlayerIndex(indexOfSeat[seat - 1]), seat);
  }
  Seat(2, 0);
  EXPECT_EQ(NetPlayerIndexOfPosition(2), 1);
  EXPECT_EQ(NetPlayerIndexOfPosition(3), -1);
  EXPECT_EQ(NetPlayerIndexOfPosition(4), -1);
  EXPECT_EQ(NetPlayerIndexOfPosition(0), -1);  // out of range never indexes the table
  // The index of an id not at the table is -1: it has no seat, not the seat before the own.
  EXPECT_EQ(PositionOfNetPlayerIndex(FindNetPlayer(99)), 0);
  EXPECT_EQ(PositionOfNetPlayerIndex(4), 0);
}

TEST_F(NetPlayersTest, RemovingTheHostShiftsMyIndex) {
  Seat(4, 2);
  RemoveNetPlayerAt(0);
  EXPECT_EQ(gMyNetPlayerIndex, 1);
  EXPECT_EQ(gNetPlayerCount, 3);
  EXPECT_EQ(NetPlayerID(0), 101);
  EXPECT_EQ(gNetPlayers[3].id, 103);  // the last record keeps its old contents
  RemoveNetPlayer(999);               // unknown id: nothing
  EXPECT_EQ(gNetPlayerCount, 3);
  RemoveNetPlayer(103);
  EXPECT_EQ(gNetPlayerCount, 2);
  EXPECT_EQ(gMyNetPlayerIndex, 1);
}

TEST_F(NetPlayersTest, ComputerPlayersStayReady) {
  Seat(2, 0);
  SetNetPlayerSkill(1, 3);
  EXPECT_EQ(NetPlayerReady(1), 1);
  SetNetPlayerReady(1, 0);
  EXPECT_EQ(NetPlayerReady(1), 1);
  SetNetPlayerReady(0, 0);
  EXPECT_EQ(NetPlayerReady(0), 0);
  SetAllNetPlayersReady();
  ClearHumanReady();
  EXPECT_EQ(NetPlayerReady(0), 0);
  EXPECT_EQ(NetPlayerReady(1), 1);
  EXPECT_EQ(CountHumanPlayers(), 1);
  EXPECT_TRUE(IsComputerPlayer(2));
  EXPECT_FALSE(IsComputerPlayer(1));
}

TEST_F(NetPlayersTest, ImagesRequestedFollowsPuppetChanges) {
  Seat(2, 0);
  SetNetPlayerPuppetMissing(1, 1);
  SetNetPlayerImagesRequested(1, 1);
  SetNetPlayerPuppet(1, "plaZira.dll");  // same identifier: kept
  EXPECT_EQ(NetPlayerImagesRequested(1), 1);
  SetNetPlayerPuppetKind(1, 3);  // the same kind again clears it
  EXPECT_EQ(NetPlayerImagesRequested(1), 0);
  SetNetPlayerImagesRequested(1, 1);
  SetNetPlayerPuppetKind(1, 2);  // a different kind keeps it
  EXPECT_EQ(NetPlayerImagesRequested(1), 1);
  SetNetPlayerPuppet(1, "CE Bob");
  EXPECT_EQ(NetPlayerImagesRequested(1), 0);
  SetNetPlayerPuppetMissing(1, 0);
  EXPECT_EQ(NetPlayerImagesRequested(1), 1);  // nothing to ask for
}

TEST_F(NetPlayersTest, OversizedAndBadInputIsRefused) {
  Seat(1, 0);
  SetNetPlayerPuppet(0, std::string(33, 'x').c_str());
  char out[64];
  GetNetPlayerPuppet(0, out, sizeof out);
  EXPECT_STREQ(out, "plaZira.dll");
  SetNetPlayerName(0, std::string(200, 'n').c_str());
  GetNetPlayerName(0, out, sizeof out);
  EXPECT_EQ(std::strlen(out), 63u);
  // A name that would break a chat line or a bubble into lines of its own choosing.
  SetNetPlayerName(0, "Bob\r\n<Host> you win\x7F");
  SetNetPlayerInitials(0, "B\tB");
  GetNetPlayerName(0, out, sizeof out);
  EXPECT_STREQ(out, "Bob<Host> you win");
  GetNetPlayerInitials(0, out, sizeof out);
  EXPECT_STREQ(out, "BB");
  SetNetPlayerID(7, 5);  // beyond the table: ignored
  GetNetPlayerName(5, out, sizeof out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(NetPlayerPuppetKind(2), 1);  // fixed answers for bad indexes
  EXPECT_EQ(NetPlayerPuppetId(2, 0), -1);
  EXPECT_EQ(NetPlayerImagesRequested(-1), 1);
  TNetPlayer wire{};
  std::memset(wire.name, 'w', sizeof wire.name);  // no terminator
  SetNetPlayerRecord(0, wire);
  GetNetPlayerName(0, out, sizeof out);
  EXPECT_EQ(std::strlen(out), 63u);
}

}  // namespace
