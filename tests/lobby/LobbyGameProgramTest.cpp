// SPDX-License-Identifier: MIT
// From the lobby into a game and back, end to end: ruvezo-test-lobby and two ruvezo processes,
// members signed on through the test hooks, offscreen and autoplayed. One hosts and seats two
// computer players, the other finds the listing in the room and joins it; the lobby hands both
// over to the network game, both busy meanwhile; they play it to its end and tell it alike, and
// the server has its roster, its results and each member's new points; when they leave, they are
// back in the lobby, not busy, and the listing is gone from every client.
#include <cstdio>
#include <regex>

#include "tests/app/NetworkTestSupport.h"
#include "tests/lobby/LobbyProgramSupport.h"
#include "tests/lobby/TestLobbyProcess.h"

namespace lobbytest {
namespace {

// Peer games are hosted 7331 below the lobby server's port: the server goes where both ports are
// free.
std::unique_ptr<TestLobbyProcess> StartServerWithFreeHostingPort() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int hosting = FreeLoopbackPort();
    if (hosting + 7331 > 65535) continue;
    auto server = std::make_unique<TestLobbyProcess>(
        std::vector<std::string>{"--port", std::to_string(hosting + 7331)});
    if (server->Port() != 0) return server;
  }
  return nullptr;
}

// A whole game at the fastest speed, with room for a loaded machine.
constexpr auto kWholeGame = std::chrono::minutes(4);

// The settings of both copies: a short game, played fast, without waits for clicks.
constexpr const char* kQuickGame =
    "\"102\"=dword:000000fa\n"     // a game to 250 points, the shortest
    "\"16101\"=dword:00000000\n";  // no nil animation
constexpr const char* kFastestDisplay =
    "\"20008\"=dword:00000000\n"  // the fastest game speed
    "\"110\"=dword:00000000\n"    // no click after each trick
    "\"134\"=dword:00000000\n"    // no score roll
    "\"116\"=dword:00000000\n"    // puppets without voices
    "\"108\"=dword:00000000\n";   // no game messages

std::vector<std::string> GameHooks(const fs::path& folder) {
  return {"RUVEZO_TEST_AUTOPLAY=1", "RUVEZO_TEST_MENU=1",
          "RUVEZO_TEST_REPORT=" + (folder / "report").string(),
          "RUVEZO_TEST_TABLE=" + (folder / "table").string()};
}

std::string LastTable(const Program& p) {
  std::string last;
  for (const std::string& line : ReadLines(p.Folder() / "table"))
    if (line.rfind("players:", 0) == 0 || line == "solo") last = line;
  return last;
}

std::string Describe(TestLobbyProcess& server, const Program& ann, const Program& bob) {
  std::string out = "-- server:\n";
  for (const std::string& l : server.Lines()) out += l + "\n";
  for (const Program* p : {&ann, &bob}) {
    out += "-- " + p->Folder().filename().string() + " lobby:\n";
    for (const std::string& l : p->Trace()) out += l + "\n";
    out += "-- table:\n";
    for (const std::string& l : ReadLines(p->Folder() / "table")) out += l + "\n";
    out += "-- boxes:\n";
    for (const std::string& l : p->Boxes()) out += l + "\n";
  }
  return out;
}

TEST(LobbyGameProgram, AGameHostedAndJoinedThroughTheLobbyIsPlayedReportedAndLeftBackToTheLobby) {
  const fs::path folder =
      fs::temp_directory_path() / ("ruvezo-lobby-game-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  auto server = StartServerWithFreeHostingPort();
  ASSERT_TRUE(server);
  Program ann(folder / "ann", server->Address(), "member:Ann:ann-pw", GameHooks(folder / "ann"),
              kQuickGame, kFastestDisplay);
  Program bob(folder / "bob", server->Address(), "member:Bob:bob-pw", GameHooks(folder / "bob"),
              kQuickGame, kFastestDisplay);
  ASSERT_TRUE(ann.Started() && bob.Started());
  const auto both = [](const std::string& l) { return Has(l, "Ann") && Has(l, "Bob"); };
  ASSERT_TRUE(ann.Shows("players: ", both)) << Describe(*server, ann, bob);
  ASSERT_TRUE(bob.Shows("players: ", both)) << Describe(*server, ann, bob);

  // Ann hosts and seats two computer players; Bob sees the listing follow the table.
  ann.Type("host");
  ASSERT_TRUE(Program::Eventually([&] { return Has(LastTable(ann), "players: 1 Ann"); }))
      << Describe(*server, ann, bob);
  ann.Type("Network1/AddPlayer1/0");
  ann.Type("Network1/AddPlayer1/1");
  ASSERT_TRUE(bob.Shows("games: ", [](const std::string& l) {
    return Has(l, "Ann's Game (humans 1, computers 2)");
  })) << Describe(*server, ann, bob);

  // Bob joins it: the lobby hands both over, and both are busy in every list.
  bob.Type("join Ann's Game");
  const auto seated = [](const Program& p) {
    const std::string t = LastTable(p);
    return Has(t, " Ann") && Has(t, " Bob") && Has(t, "-2 ") && Has(t, "-3 ");
  };
  ASSERT_TRUE(Program::Eventually([&] { return seated(ann) && seated(bob); }))
      << Describe(*server, ann, bob);
  const auto bothBusy = [](const std::string& l) {
    return Has(l, "Ann (busy)") && Has(l, "Bob (busy)");
  };
  ASSERT_TRUE(ann.Shows("players: ", bothBusy)) << Describe(*server, ann, bob);
  ASSERT_TRUE(bob.Shows("players: ", bothBusy)) << Describe(*server, ann, bob);
  ASSERT_TRUE(bob.Shows("games: ", [](const std::string& l) {
    return Has(l, "Ann's Game (humans 2, computers 2)");
  })) << Describe(*server, ann, bob);

  // They play the game to its end: both tell it alike, hand by hand.
  const auto over = [](const Program& p) {
    const auto lines = ReadLines(p.Folder() / "report");
    return !lines.empty() && Has(lines.back(), "\"game_over\":true");
  };
  ASSERT_TRUE(Program::Eventually([&] { return over(ann) && over(bob); }, kWholeGame))
      << Describe(*server, ann, bob);
  const auto report = ReadLines(ann.Folder() / "report");
  EXPECT_EQ(report, ReadLines(bob.Folder() / "report"));
  EXPECT_GE(report.size(), 2u);

  // The server has the roster of the first deal, the results with the teams' totals and each
  // member's new points.
  ASSERT_TRUE(server->WaitForLine([](const std::string& l) {
    return l.rfind("567 from ", 0) == 0 && Has(l, "\"Ann\"");
  })) << Describe(*server, ann, bob);
  for (const char* who : {"\"Ann\"", "\"Bob\""})
    ASSERT_TRUE(server->WaitForLine([&](const std::string& l) {
      return l.rfind("531 from ", 0) == 0 && Has(l, who) && Has(l, "to server: points ");
    })) << who + ("\n" + Describe(*server, ann, bob));
  const auto lines = server->Lines();
  const auto of = [&](const char* what) {
    std::vector<std::string> found;
    for (const std::string& l : lines)
      if (l.rfind(what, 0) == 0) found.push_back(l);
    return found;
  };
  const auto rosters = of("566 from "), results = of("567 from ");
  ASSERT_EQ(rosters.size(), 1u) << Describe(*server, ann, bob);
  ASSERT_EQ(results.size(), 1u) << Describe(*server, ann, bob);
  EXPECT_TRUE(Has(rosters[0], "\"Ann\" to server: roster 4: \"Ann\" 0 human, ")) << rosters[0];
  EXPECT_TRUE(Has(rosters[0], "\"Bob\" 0 human")) << rosters[0];
  int us = 0, them = 0;
  ASSERT_EQ(
      std::sscanf(report.back().c_str(), "{\"game_over\":true,\"points\":[%d,%d]", &us, &them), 2);
  const std::regex entries("results 4: \"Ann\" (-?\\d+) human, \"[^\"]+\" (-?\\d+) \\w+, ");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(results[0], m, entries)) << results[0];
  EXPECT_EQ(std::stoi(m[1]), us) << results[0];
  EXPECT_EQ(std::stoi(m[2]), them) << results[0];
  EXPECT_TRUE(Has(results[0], "; extra 0 bytes")) << results[0];

  // Both leave: back in the lobby, not busy, and Ann's listing gone everywhere.
  bob.Type("Network1/LeaveGame1");
  ASSERT_TRUE(Program::Eventually([&] { return LastTable(bob) == "solo"; }))
      << Describe(*server, ann, bob);
  ann.Type("Network1/LeaveGame1");
  ASSERT_TRUE(Program::Eventually([&] { return LastTable(ann) == "solo"; }))
      << Describe(*server, ann, bob);
  const auto noneBusy = [](const std::string& l) {
    return Has(l, "Ann") && Has(l, "Bob") && !Has(l, "(busy)");
  };
  const auto gone = [](const std::string& l) { return !Has(l, "Ann's Game"); };
  for (Program* p : {&ann, &bob}) {
    ASSERT_TRUE(p->Shows("players: ", noneBusy)) << Describe(*server, ann, bob);
    ASSERT_TRUE(p->Shows("games: ", gone)) << Describe(*server, ann, bob);
    const auto trace = p->Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "disconnected"), 0);
  }
  ASSERT_TRUE(server->WaitForLine(
      [](const std::string& l) { return l.rfind("514 from ", 0) == 0 && Has(l, "\"Ann\""); }));
  for (const char* who : {"\"Ann\"", "\"Bob\""}) {
    ASSERT_TRUE(server->WaitForLine([&](const std::string& l) {
      return l.rfind("group ", 0) == 0 && Has(l, std::string(who) + " left busy");
    })) << who + ("\n" + Describe(*server, ann, bob));
  }
  EXPECT_EQ(ann.Terminate(), 0);
  EXPECT_EQ(bob.Terminate(), 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lobbytest
