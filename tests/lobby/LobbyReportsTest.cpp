// SPDX-License-Identifier: MIT
// The reports of a lobby game through the lobby client in process: a member's points to the
// server and the room (a guest's nowhere), the roster and the results with the teams' totals
// (none while the window says the lobby is not connected), the rating a member plays with, and
// the seat images of a game row.
#include <QTreeWidget>

#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

TPlayerSummary Table() {
  TPlayerSummary s{};
  s.count = 4;
  const char* names[4] = {"Ann", "Conrad", "Bob", "Vera"};
  for (int i = 0; i < 4; ++i) {
    StrCopy(names[i], s.entries[i].name, sizeof s.entries[i].name);
    s.entries[i].human = i == 0 || i == 2;
    s.entries[i].reserved[0] = 0x55555555;  // never goes out
  }
  return s;
}

std::string Describe(const Summary& s) {
  std::string out;
  for (const TLobbySummaryEntry& e : s.entries)
    out += std::string(e.name) + " " + std::to_string(e.score) + (e.human ? " human; " : "; ");
  return out;
}

TEST_F(LobbyClientTest, AMembersPointsTheRosterAndTheResultsReachTheServer) {
  StartServer();
  AddPlayer("Dora", 0);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  const NSpPlayerID ann = Core().MyRow.playerId;

  EXPECT_EQ(Link().ReportPoints(1234), 0);
  EXPECT_EQ(std::int32_t(Core().MyRow.points), 1234);
  TPlayerSummary table = Table();
  EXPECT_EQ(Link().SendGameRoster(table), 0);
  table.entries[0].score = 512;  // the teams' totals in the entries of seats 1 and 2
  table.entries[1].score = -40;
  EXPECT_EQ(Link().SendGameResults(table), 0);

  ASSERT_TRUE(Until([&] {
    return server.Count(kLobbyPointsMessage, ann) == 2 &&
           server.Count(kLobbyGameRosterMessage, ann) &&
           server.Count(kLobbyGameResultsMessage, ann);
  }));
  std::vector<NSpPlayerID> pointsTo;
  for (const Received& r : server.Log())
    if (r.what == kLobbyPointsMessage) {
      pointsTo.push_back(r.to);
      Points p;
      ASSERT_TRUE(ReadPoints(Header(r.bytes), &p));
      EXPECT_EQ(p.points, 1234u);
      EXPECT_EQ(p.creatorCode, kRuvezoCreatorCode);
      EXPECT_EQ(p.userName, "Ann");
    }
  EXPECT_EQ(pointsTo, (std::vector<NSpPlayerID>{kNSpHostOnly, TestLobbyServer::Room(0)}))
      << "first the server, then the room";

  Summary roster, results;
  ASSERT_TRUE(ReadGameRoster(Header(server.Last(kLobbyGameRosterMessage, ann)->bytes), &roster));
  ASSERT_TRUE(ReadGameResults(Header(server.Last(kLobbyGameResultsMessage, ann)->bytes), &results));
  EXPECT_EQ(Describe(roster), "Ann 0 human; Conrad 0; Bob 0 human; Vera 0; ");
  EXPECT_EQ(Describe(results), "Ann 512 human; Conrad -40; Bob 0 human; Vera 0; ");
  EXPECT_TRUE(results.extra.empty());
  for (const TLobbySummaryEntry& e : roster.entries)
    EXPECT_EQ(std::vector<int>(e.reserved, e.reserved + 12), std::vector<int>(12, 0));

  // Once the window says the lobby is gone, results are not sent.
  frmMainServer->SetLobbyConnected(false);
  EXPECT_EQ(Link().SendGameResults(table), 1);
  Idle(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Count(kLobbyGameResultsMessage, ann), 1);
}

TEST_F(LobbyClientTest, AGuestsPointsAreNotReported) {
  StartServer();
  MakeClient();
  ASSERT_TRUE(SignOnAs("Gus", "", true));
  const std::int32_t before = Core().MyRow.points;
  EXPECT_EQ(Link().ReportPoints(99), 0);
  Idle(std::chrono::milliseconds(200));
  EXPECT_EQ(server.Count(kLobbyPointsMessage), 0);
  EXPECT_EQ(std::int32_t(Core().MyRow.points), before);
}

TEST_F(LobbyClientTest, AMemberPlaysRatedFromTheLobbysPointsAndAGuestUnrated) {
  struct Case {
    const char* name;
    const char* password;
    bool guest;
    std::int32_t rating;
  };
  const Case cases[] = {
      {"Ann", "pw", false, 1200},
      {"Nia", "nn", false, 1600},  // no points yet
      {"Gus", "", true, 0},
  };
  server.AddAccount(Account("Nia", "nn", 0, 0));
  StartServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeClient();
    EXPECT_EQ(Link().MemberRating(), 0) << "not signed on";
    ASSERT_TRUE(SignOnAs(c.name, c.password, c.guest));
    EXPECT_EQ(Link().MemberRating(), c.rating);
    Link().ShutDownLobby();
  }
}

TEST_F(LobbyClientTest, AGameRowShowsItsHumansThenItsComputersAndItsLock) {
  struct Case {
    std::uint16_t humans, computers;
    std::uint8_t password;
    std::vector<int> seats;  // 16 human, 17 computer, -1 empty; then the lock (18 or -1)
  };
  const Case cases[] = {
      {3, 1, 0, {16, 16, 16, 17, -1}},
      {2, 0, 1, {16, 16, -1, -1, 18}},
      {1, 2, 0, {16, 17, 17, -1, -1}},
      {4, 3, 0, {16, 16, 16, 16, -1}},  // more than four seats never spill over
  };
  StartServer();
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  auto* list = frmMainServer->gQSvGameListHandle;
  const std::vector<QIcon>& icons = frmMainServer->GameIconList;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.humans) + " humans, " + std::to_string(c.computers));
    TLobbyGameRecord r{};
    r.hostId = 77;
    r.humanSeats = c.humans;
    r.computerSeats = c.computers;
    r.passwordRequired = c.password;
    r.joinable = 1;
    StrCopy("Table", r.gameName, sizeof r.gameName);
    Core().ShowGameListing(r);
    ASSERT_EQ(list->topLevelItemCount(), 1) << "one row per host";
    std::vector<int> seen;
    for (int column = kGameSeat1; column <= kGameLock; ++column) {
      const QIcon icon = list->topLevelItem(0)->icon(column + 1);
      int image = -1;
      for (int k : {kHumanSeatImage, kComputerSeatImage, kLockImage})
        if (!icon.isNull() && icon.cacheKey() == icons[std::size_t(k)].cacheKey()) image = k;
      seen.push_back(image);
    }
    EXPECT_EQ(seen, c.seats);
  }
}

}  // namespace
}  // namespace lobbytest
