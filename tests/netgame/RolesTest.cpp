// SPDX-License-Identifier: MIT
// Role queries in solo play, on the host and on a joiner.
#include "netgame/Roles.h"

#include <gtest/gtest.h>

#include "netgame/LobbyLink.h"
#include "netgame/NetPlayers.h"

namespace {

// Any non-null value stands for a game reference; nothing dereferences it.
NSpGamePrivate* const kSomeGame = reinterpret_cast<NSpGamePrivate*>(0x1000);

class RolesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNetGame = nullptr;
    gIsHost = 0;
    gNetworkAvailable = 0;
    SetLobbyFactory(nullptr);
    DestroyLobby();
    for (int i = 0; i < kMaxNetPlayers; ++i) InitNetPlayer(i);
    gNetPlayerCount = 0;
    gMyNetPlayerIndex = 0;
  }
  void TearDown() override { SetUp(); }

  // A table of host (index 0), a human joiner (1) and a computer player (2).
  void SeatThree(int myIndex) {
    gNetPlayerCount = 3;
    gMyNetPlayerIndex = static_cast<std::int16_t>(myIndex);
    SetNetPlayerID(0, 1);
    SetNetPlayerID(1, 2);
    SetNetPlayerID(2, -2);
    SetNetPlayerSkill(2, 3);
  }
};

}  // namespace

TEST_F(RolesTest, SoloPlayAnswersForEverySeat) {
  EXPECT_FALSE(IsNetworkGame());
  EXPECT_FALSE(IsNetworkHost());
  EXPECT_FALSE(IsNetworkClient());
  EXPECT_TRUE(IsSoloOrHost());
  EXPECT_FALSE(IsMultiplayerNetworkGame());
  for (int seat = 1; seat <= 4; ++seat) EXPECT_TRUE(ActsForPlayer(seat)) << seat;
  gIsHost = 1;  // a stale host flag without a game changes nothing
  EXPECT_FALSE(IsNetworkHost());
}

TEST_F(RolesTest, HostActsForItselfAndTheComputerSeats) {
  gNetGame = kSomeGame;
  gIsHost = 1;
  SeatThree(0);  // seat 1 host, seat 2 the joiner, seat 3 the computer, seat 4 empty
  EXPECT_TRUE(IsNetworkHost());
  EXPECT_FALSE(IsNetworkClient());
  EXPECT_TRUE(IsSoloOrHost());
  EXPECT_TRUE(IsMultiplayerNetworkGame());
  struct SeatCase {
    int seat;
    bool acts;
  };
  constexpr SeatCase kCases[] = {{1, true},  {2, false}, {3, true},
                                 {4, false}, {0, false}, {5, false}};
  for (const SeatCase& c : kCases) EXPECT_EQ(ActsForPlayer(c.seat), c.acts) << c.seat;
}

TEST_F(RolesTest, JoinerActsOnlyForItsOwnSeat) {
  gNetGame = kSomeGame;
  SeatThree(1);  // the joiner sees the computer at seat 2 and the host at seat 4
  EXPECT_TRUE(IsNetworkClient());
  EXPECT_FALSE(IsSoloOrHost());
  EXPECT_TRUE(ActsForPlayer(1));
  for (int seat = 2; seat <= 4; ++seat) EXPECT_FALSE(ActsForPlayer(seat)) << seat;
}

TEST_F(RolesTest, LoneHostIsNotAMultiplayerGame) {
  gNetGame = kSomeGame;
  gIsHost = 1;
  gNetPlayerCount = 1;
  EXPECT_FALSE(IsMultiplayerNetworkGame());
}

// A lobby that answers only whether it is connected.
class ConnectedLobby final : public TLobbyStandIn {
 public:
  static inline bool connected = true;
  bool IsConnected() override { return connected; }
};

TEST_F(RolesTest, SignedOnNeedsNetworkingAndTheLobby) {
  gNetworkAvailable = 1;
  EXPECT_FALSE(IsSignedOnToLobby()) << "the stand-in is never signed on";
  SetLobbyFactory(
      []() -> std::unique_ptr<TLobbyLink> { return std::make_unique<ConnectedLobby>(); });
  EXPECT_FALSE(IsSignedOnToLobby()) << "a factory alone creates no lobby";
  CreateLobby();
  ConnectedLobby::connected = true;
  EXPECT_TRUE(IsSignedOnToLobby());
  gNetworkAvailable = 0;
  EXPECT_FALSE(IsSignedOnToLobby());
  gNetworkAvailable = 1;
  ConnectedLobby::connected = false;
  EXPECT_FALSE(IsSignedOnToLobby());
  DestroyLobby();
  ConnectedLobby::connected = true;
  EXPECT_FALSE(IsSignedOnToLobby()) << "back to the stand-in";
}
