// SPDX-License-Identifier: MIT
// Copies of the real program at one network table on loopback, each with its own settings,
// data folder, seed and records of its boxes and table texts: they meet, the host adds a
// computer player, every copy shows the same players, a fifth join is refused, the host removes
// a joiner, a killed joiner's departure is shown everywhere, and the host's loss ends the game
// for the others, who are back in solo play.
#include <gtest/gtest.h>

#include "tests/app/NetworkCopies.h"

using namespace netcopies;

TEST_F(NetworkGame, CopiesMeetLeaveAreRemovedAndLoseTheirHost) {
  TCopy& host = Host("Hana");
  // Some copies leave the ready click to the autoplay, the others never click: the table never
  // has everyone ready, so it stays gathering players throughout.
  TCopy& ann = Join("Ann", true);
  ASSERT_TRUE(WaitFor([&] { return host.Players() == "players: 1 Hana, 2 Ann"; }));
  TCopy& ben = Join("Ben", false);
  ASSERT_TRUE(WaitFor([&] { return host.Players() == "players: 1 Hana, 2 Ann, 3 Ben"; }));
  EXPECT_TRUE(host.Showed("Ben has joined the game. Click anywhere when ready."));

  // The host adds a computer player (the first player plug-in listed); every copy shows the
  // same four players.
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/0"));
  const auto same = [&] {
    const std::string players = host.Players();
    return players.rfind("players: 1 Hana, 2 Ann, 3 Ben, -2 ", 0) == 0 &&
           ann.Players() == players && ben.Players() == players;
  };
  ASSERT_TRUE(WaitFor(same));
  ASSERT_TRUE(WaitFor([&] { return host.Showed("Ann is ready. Click anywhere when ready."); }));

  // A fifth player is refused with the host's own text on both sides.
  TCopy& cal = Join("Cal", true);
  ASSERT_TRUE(WaitFor([&] { return cal.Boxed("Join Failed: Game is Full"); }));
  EXPECT_TRUE(host.Showed("*** Cal just attempted to join the game. ***"));
  EXPECT_EQ(cal.Players(), "");  // it never sat at the table

  // The host removes the player at its seat 2: Ann.
  ASSERT_TRUE(host.Choose("Network1/RemovePlayer1/0"));
  ASSERT_TRUE(WaitFor([&] { return ann.Boxed("The host has removed you from the game."); }));
  ASSERT_TRUE(WaitFor([&] { return ann.Players() == "solo"; }));
  ASSERT_TRUE(WaitFor([&] {
    return host.Showed("Ann has been removed from the game.") &&
           ben.Showed("Ann has been removed from the game.") &&
           host.Players().rfind("players: 1 Hana, 3 Ben, -2 ", 0) == 0 &&
           ben.Players() == host.Players();
  }));

  // The free seat takes a newcomer; then Ben is lost and every copy left says so.
  TCopy& dee = Join("Dee", true);
  ASSERT_TRUE(WaitFor([&] {
    return host.Players().find(", 4 Dee") != std::string::npos && dee.Players() == host.Players();
  }));
  ben.Kill();
  ASSERT_TRUE(WaitFor([&] {
    return host.Showed("Ben has left the game.") && dee.Showed("Ben has left the game.");
  }));
  ASSERT_TRUE(WaitFor([&] {
    return host.Players().find("Ben") == std::string::npos && dee.Players() == host.Players();
  }));

  // The host is lost: the joiner hears the game is over and plays solo again.
  host.Kill();
  ASSERT_TRUE(WaitFor([&] { return dee.Boxed("The host has disappeared. This game is over."); }));
  ASSERT_TRUE(WaitFor([&] { return dee.Players() == "solo"; }));
}
