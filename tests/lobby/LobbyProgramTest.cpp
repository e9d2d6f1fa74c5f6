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

// The lines of the server's log that begin with prefix.
int Count(TestLobbyProcess& server, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : server.Lines()) n += line.rfind(prefix, 0) == 0;
  return n;
}

fs::path TestFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() /
                          ("ruvezo-lobby-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  return folder;
}

TEST(LobbyProgram, PrivateMessagesPagesMutesAndFloodControlBetweenTwoPlayers) {
  const fs::path folder = TestFolder("community");
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  Program ann(folder / "ann", server.Address(), "member:Ann:ann-pw");
  Program gus(folder / "gus", server.Address(), "guest:Gus");
  ASSERT_TRUE(ann.Started() && gus.Started());
  const auto both = [](const std::string& l) { return Has(l, "Ann") && Has(l, "Gus"); };
  ASSERT_TRUE(ann.Shows("players: ", both)) << ::testing::PrintToString(ann.Trace());
  ASSERT_TRUE(gus.Shows("players: ", both)) << ::testing::PrintToString(gus.Trace());

  // A private message, shown to both under the sender's name, and a page.
  ann.Type("chat /msg gus just between us");
  ASSERT_TRUE(gus.ShowsLine("line: *Ann* just between us")) << ::testing::PrintToString(gus.Trace());
  ASSERT_TRUE(ann.ShowsLine("line: *Ann* just between us"));
  gus.Type("chat /page Ann");
  ASSERT_TRUE(ann.ShowsLine("line: *** Gus has paged you. ***"));

  // Muted, Gus's chat and pages no longer reach Ann. Gus's own copy of his last line shows the
  // server has passed everything before it on, and the server's chat after it reaches Ann.
  ann.Type("chat /mute Gus");
  ASSERT_TRUE(ann.ShowsLine("line: *** Specified player is now muted. ***"));
  gus.Type("chat can you hear me");
  gus.Type("chat /page Ann");
  gus.Type("chat last one");
  ASSERT_TRUE(gus.ShowsLine("line: <Gus> last one"));
  ASSERT_TRUE(server.Command("chat 0 after the mute"));
  ASSERT_TRUE(ann.Shows("line: ", [](const std::string& l) { return Has(l, "after the mute"); }));
  const std::vector<std::string> heard = ann.Trace();
  for (const std::string& line : heard)
    EXPECT_FALSE(Has(line, "<Gus>")) << line;
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "line: *** Gus has paged you. ***"), 1);

  // Five lines at once: the fifth is refused, and Gus sees four.
  ann.Type("chat one\nchat two\nchat three\nchat four\nchat five");
  ASSERT_TRUE(ann.ShowsLine("line: *** Please do not flood. Chat disabled for 20 seconds. ***"));
  ASSERT_TRUE(gus.ShowsLine("line: <Ann> four"));
  ASSERT_TRUE(server.Command("chat 0 after the flood"));
  ASSERT_TRUE(gus.Shows("line: ", [](const std::string& l) { return Has(l, "after the flood"); }));
  const std::vector<std::string> seen = gus.Trace();
  EXPECT_EQ(std::find(seen.begin(), seen.end(), "line: <Ann> five"), seen.end());
  EXPECT_TRUE(ann.Boxes().empty()) << ann.Boxes().front();
  EXPECT_EQ(ann.Terminate(), 0);
  EXPECT_EQ(gus.Terminate(), 0);
  fs::remove_all(folder);
}

TEST(LobbyProgram, ACaptainKicksAPlayerWhoIsToldAndSignedOff) {
  const fs::path folder = TestFolder("kick");
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  Program cora(folder / "cora", server.Address(), "member:Cora:cora-pw");
  Program bob(folder / "bob", server.Address(), "member:Bob:bob-pw");
  ASSERT_TRUE(cora.Started() && bob.Started());
  const auto both = [](const std::string& l) { return Has(l, "Cora") && Has(l, "Bob"); };
  ASSERT_TRUE(cora.Shows("players: ", both)) << ::testing::PrintToString(cora.Trace());

  cora.Type("profile Bob Kick Ok");
  ASSERT_TRUE(cora.ShowsLine("profile: Bob")) << ::testing::PrintToString(cora.Trace());
  ASSERT_TRUE(server.WaitForLine([](const std::string& l) { return Has(l, "obeyed 559"); }))
      << ::testing::PrintToString(server.Lines());
  // The server ends Bob's connection: the library reports the game terminated.
  ASSERT_TRUE(bob.ShowsLine("disconnected"));
  ASSERT_TRUE(Program::Eventually([&] {
    return bob.Boxes() == std::vector<std::string>{kUnavailable};
  })) << ::testing::PrintToString(bob.Boxes());
  ASSERT_TRUE(cora.Shows("players: ", [](const std::string& l) { return !Has(l, "Bob"); }));
  // The box hook closes the profile once it shows.
  EXPECT_EQ(cora.Boxes(), std::vector<std::string>{"Player Profile"});
  EXPECT_EQ(cora.Terminate(), 0);
  EXPECT_EQ(bob.Terminate(), 0);
  fs::remove_all(folder);
}

TEST(LobbyProgram, AGameIconIsFetchedOnceAndReadFromTheCacheOnTheNextStart) {
  const fs::path folder = TestFolder("icons");
  TestLobbyProcess server({});
  ASSERT_NE(server.Port(), 0);
  {
    Program ann(folder / "ann", server.Address(), "member:Ann:ann-pw");
    ASSERT_TRUE(ann.Started());
    ASSERT_TRUE(ann.ShowsLine("icon: 0")) << ::testing::PrintToString(ann.Trace());
    EXPECT_EQ(Count(server, "572 from"), 1) << ::testing::PrintToString(server.Lines());
    EXPECT_EQ(ann.Terminate(), 0);
  }
  ASSERT_TRUE(fs::is_regular_file(folder / "ann" / "data" / "Online" / "Icons" / "4.jpg"));
  ASSERT_TRUE(server.WaitForLine([](const std::string& l) { return l.rfind("left ", 0) == 0; }));
  fs::remove(folder / "ann" / "trace");  // what the next start shows, alone
  Program again(folder / "ann", server.Address(), "member:Ann:ann-pw");
  ASSERT_TRUE(again.Started());
  ASSERT_TRUE(again.ShowsLine("connected"));
  ASSERT_TRUE(again.ShowsLine("icon: 0"));
  EXPECT_EQ(Count(server, "572 from"), 1) << "read from the cache, not asked for again";
  EXPECT_TRUE(again.Boxes().empty()) << again.Boxes().front();
  EXPECT_EQ(again.Terminate(), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lobbytest
