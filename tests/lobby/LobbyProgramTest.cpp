// SPDX-License-Identifier: MIT
// The lobby end to end: ruvezo-test-lobby and two ruvezo processes, a member and a guest, signed
// on through the test hooks, offscreen, every box recorded. Each process reports what its lobby
// window shows through RUVEZO_TEST_LOBBY_TRACE and is told what to type through
// RUVEZO_TEST_LOBBY_INPUT.
#include "tests/lobby/LobbyProgramSupport.h"
#include "tests/lobby/TestLobbyProcess.h"

namespace lobbytest {
namespace {

constexpr const char* kUnavailable =
    "The Quillvane network has become temporarily unavailable.  You may continue any current "
    "games you may be playing.";

TEST(LobbyProgram, AMemberAndAGuestMeetChatChangeRoomsAndAreLeftInSoloPlayWhenTheServerStops) {
  const fs::path folder =
      fs::temp_directory_path() / ("ruvezo-lobby-program-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  Program ann(folder / "ann", server.Address(), "member:Ann:ann-pw");
  ASSERT_TRUE(ann.Started());
  ASSERT_TRUE(ann.ShowsLine("connected"));
  Program gus(folder / "gus", server.Address(), "guest:Gus");
  ASSERT_TRUE(gus.Started());

  // Both are in the first room and see each other's rows.
  const auto both = [](const std::string& l) { return Has(l, "Ann") && Has(l, "Gus"); };
  ASSERT_TRUE(ann.Shows("players: ", both)) << ::testing::PrintToString(ann.Trace());
  ASSERT_TRUE(gus.Shows("players: ", both)) << ::testing::PrintToString(gus.Trace());
  ASSERT_TRUE(gus.Shows("rooms: ", [](const std::string& l) { return l.rfind("rooms: 0 |", 0) == 0; }));

  // Room chat reaches the other, under the sender's name.
  ann.Type("chat hello, everyone");
  ASSERT_TRUE(gus.ShowsLine("line: <Ann> hello, everyone"));
  gus.Type("chat hi Ann");
  ASSERT_TRUE(ann.ShowsLine("line: <Gus> hi Ann"));

  // The guest moves to Paris; the member sees him go.
  gus.Type("room 3");
  ASSERT_TRUE(gus.Shows("rooms: ", [](const std::string& l) { return l.rfind("rooms: 3 |", 0) == 0; }));
  ASSERT_TRUE(ann.ShowsLine("line: *** Gus has left the room. ***"));
  ASSERT_TRUE(ann.Shows("players: ", [](const std::string& l) { return !Has(l, "Gus"); }));
  ASSERT_TRUE(ann.Shows("rooms: ", [](const std::string& l) { return Has(l, "Paris, 2"); }));

  // Forty players make London full; the chooser counts again at the next arrival in my room.
  ASSERT_TRUE(server.Command("fill 2"));
  ASSERT_TRUE(server.Command("add Zed 0"));
  ASSERT_TRUE(ann.Shows("rooms: ", [](const std::string& l) { return Has(l, "London, FULL (greyed)"); }))
      << ::testing::PrintToString(ann.Trace());

  // A member's forged redirection changes nothing; the room's chat after it shows it was read.
  ASSERT_TRUE(server.Command("forge 543 Ann 127.0.0.9"));
  ASSERT_TRUE(server.Command("chat 0 after the forgery"));
  ASSERT_TRUE(ann.Shows("line: ", [](const std::string& l) { return Has(l, "after the forgery"); }));

  // The server stops: both are told, signed off, and left in solo play.
  server.Kill();
  ASSERT_TRUE(ann.ShowsLine("disconnected"));
  ASSERT_TRUE(gus.ShowsLine("disconnected"));
  ASSERT_TRUE(Program::Eventually([&] {
    return ann.Boxes() == std::vector<std::string>{kUnavailable} &&
           gus.Boxes() == std::vector<std::string>{kUnavailable};
  })) << ::testing::PrintToString(ann.Boxes()) << ::testing::PrintToString(gus.Boxes());
  EXPECT_EQ(ann.Terminate(), 0);
  EXPECT_EQ(gus.Terminate(), 0);
  EXPECT_FALSE(Has(ann.Settings(), "127.0.0.9"));
  EXPECT_FALSE(Has(ann.Settings(), "gQSvServerIPAddress"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lobbytest
