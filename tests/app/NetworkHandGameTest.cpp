// SPDX-License-Identifier: MIT
// Copies of the real program play network games together on loopback, the users' seats played
// by the autoplay, each copy writing its own hand reports: four copies, and two with two computer
// players, report every hand alike; a joiner killed during play leaves the others at a
// table gathering players again; and whatever a hostile peer on our networking library sends out
// of turn, in another's name or beyond its place changes nothing at the others' tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>

#include "netgame/PeerProtocol.h"
#include "tests/app/NetworkCopies.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace netcopies;

namespace {

// Every copy's settings: a game to 250 at the fastest speed, the puppets silent, no score roll,
// no rules question for the joiners.
struct TQuickGame {
  std::string persona, game;
};
TQuickGame QuickGame(bool blindNil, int passCountNil) {
  char rules[128];
  std::snprintf(rules, sizeof rules,
                "\"102\"=dword:000000fa\n\"125\"=dword:%08x\n\"106\"=dword:%08x\n",
                blindNil ? 1u : 0u, unsigned(passCountNil));
  return {"\"20008\"=dword:00000000\n\"116\"=dword:00000000\n\"134\"=dword:00000000\n"
          "\"20009\"=dword:00000000\n",
          rules};
}

int GamesOver(const std::vector<std::string>& report) {
  return int(std::count_if(report.begin(), report.end(), [](const std::string& line) {
    return line.find("\"game_over\":true") != std::string::npos;
  }));
}

// A hand in which a nil or blind nil was bid: with cards passed after either, cards moved.
bool PassedCards(const std::string& line) {
  static const std::regex nil("\"bids\":\\{[^}]*:(0|-1)[,}]");
  return std::regex_search(line, nil);
}

bool AnyPassedCards(const std::vector<std::string>& report) {
  return std::any_of(report.begin(), report.end(), PassedCards);
}

// Each hand's line: four hands dealt holding the whole deck once, thirteen tricks taken.
void ExpectWholeHands(const std::vector<std::string>& report, const std::string& ids) {
  static const std::regex hand(
      "^\\{\"hand\":\\d+,\"ids\":\\[([-\\d,]+)\\],\"dealt\":\\{(.*)\\},\"bids\".*"
      "\"tricks\":\\{\"-?\\d+\":(\\d+),\"-?\\d+\":(\\d+),\"-?\\d+\":(\\d+),\"-?\\d+\":(\\d+)\\}");
  for (const std::string& line : report) {
    if (line.find("game_over") != std::string::npos) continue;
    SCOPED_TRACE(line);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, hand));
    EXPECT_EQ(m[1].str(), ids);
    EXPECT_EQ(std::stoi(m[3]) + std::stoi(m[4]) + std::stoi(m[5]) + std::stoi(m[6]), 13);
    bool seen[52] = {};
    int cards = 0;
    const std::string dealt = m[2];
    static const std::regex number("-?\\d+");
    for (auto it = std::sregex_iterator(dealt.begin(), dealt.end(), number);
         it != std::sregex_iterator(); ++it) {
      const int n = std::stoi(it->str());
      if (it->position() > 0 && dealt[std::size_t(it->position()) - 1] == '"') continue;  // an id
      ASSERT_TRUE(n >= 0 && n < 52 && !seen[n]) << n;
      seen[n] = true;
      ++cards;
    }
    EXPECT_EQ(cards, 52);
  }
}

int LinesEndingWith(const std::vector<std::string>& lines, const std::string& end) {
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
  }));
}

class NetworkHandGame : public NetworkGame {
 protected:
  // The copies' players once the last joined has taken its seat.
  bool Seated(const std::vector<TCopy*>& copies, const std::string& players) {
    return WaitFor([&] {
      for (TCopy* c : copies)
        if (c->Players() != players) return false;
      return true;
    });
  }
  bool AllGamesOver(const std::vector<TCopy*>& copies, int games) {
    return WaitFor(
        [&] {
          for (TCopy* c : copies)
            if (GamesOver(c->Report()) < games) return false;
          return true;
        },
        std::chrono::minutes(6));
  }
};

}  // namespace

TEST_F(NetworkHandGame, FourCopiesPlayAWholeGameAndReportEveryHandAlike) {
  const TQuickGame quick = QuickGame(true, 2);
  TCopy& host = Host("Hana", true, quick.persona, quick.game);
  std::vector<TCopy*> copies = {&host};
  std::string players = "players: 1 Hana";
  int id = 2;
  for (const char* name : {"Ann", "Ben", "Cal"}) {
    copies.push_back(&Join(name, true, quick.persona, quick.game));
    players += ", " + std::to_string(id++) + " " + name;
    ASSERT_TRUE(Seated(copies, players));
  }
  // A game without a nil passes no cards (about one game in fifty): the host starts another.
  int games = 1;
  for (;; ++games) {
    ASSERT_TRUE(AllGamesOver(copies, games));
    if (AnyPassedCards(host.Report()) || games == 3) break;
    ASSERT_TRUE(host.Choose("Network1/RestartGame1"));
  }
  const auto report = host.Report();
  EXPECT_TRUE(AnyPassedCards(report));
  EXPECT_EQ(GamesOver(report), games);
  for (TCopy* c : copies) EXPECT_EQ(c->Report(), report) << c->Name();
  ExpectWholeHands(report, "1,2,3,4");
  // Blind nil was offered: every machine showed the deciders in turn.
  EXPECT_TRUE(host.Showed("Dealing cards, Ann must decide about Blind Nil"));
  EXPECT_TRUE(copies[1]->Showed("Dealing cards, you must decide about Blind Nil first."));
  EXPECT_TRUE(copies[3]->Showed("Ann did not bid Blind Nil. Ben is deciding about Blind Nil."));
}

// The computer players' choices are made on the host and reach the joiner as any player's: the
// first two hands are reported alike; then the host restarts the game.
TEST_F(NetworkHandGame, TwoCopiesAndTwoComputerPlayersReportEveryHandAlike) {
  const TQuickGame quick = QuickGame(false, 2);
  TCopy& host = Host("Hana", true, quick.persona, quick.game);
  TCopy& ann = Join("Ann", true, quick.persona, quick.game);
  ASSERT_TRUE(Seated({&host, &ann}, "players: 1 Hana, 2 Ann"));
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/0"));
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/1"));
  auto twoHands = [](const TCopy& c) {
    auto report = c.Report();
    if (report.size() < 2) return std::vector<std::string>{};
    report.resize(2);
    return report;
  };
  ASSERT_TRUE(WaitFor([&] { return !twoHands(host).empty() && !twoHands(ann).empty(); },
                      std::chrono::minutes(3)));
  EXPECT_EQ(twoHands(ann), twoHands(host));
  ExpectWholeHands(twoHands(host), "1,2,-2,-3");
  // The host restarts mid-game: both tables say who did, gather again and deal afresh.
  ASSERT_TRUE(host.Choose("Network1/RestartGame1"));
  const std::string restarted = "Hana has restarted the game. Click anywhere when ready.";
  auto dealtAfterRestart = [&](const TCopy& c) {
    const auto lines = c.TableLines();
    const auto at = std::find(lines.begin(), lines.end(), "status: " + restarted);
    return at != lines.end() && std::any_of(at, lines.end(), [](const std::string& line) {
             return line.rfind("status: Dealing cards", 0) == 0;
           });
  };
  ASSERT_TRUE(WaitFor([&] { return dealtAfterRestart(host) && dealtAfterRestart(ann); }));
}

TEST_F(NetworkHandGame, AJoinerKilledDuringPlayLeavesTheOthersGatheringAgain) {
  const TQuickGame quick = QuickGame(false, 0);
  TCopy& host = Host("Hana", true, quick.persona, quick.game);
  TCopy& ann = Join("Ann", true, quick.persona, quick.game);
  ASSERT_TRUE(Seated({&host, &ann}, "players: 1 Hana, 2 Ann"));
  TCopy& ben = Join("Ben", true, quick.persona, quick.game);
  ASSERT_TRUE(Seated({&host, &ann, &ben}, "players: 1 Hana, 2 Ann, 3 Ben"));
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/0"));
  // Four tricks taken: the fifth is being played.
  ASSERT_TRUE(WaitFor([&] { return LinesEndingWith(host.TableLines(), " won the trick.") >= 4; },
                      std::chrono::minutes(2)));
  const std::string hostBoxes = host.Boxes(), annBoxes = ann.Boxes();
  ben.Kill();
  const std::string gone = "The game is over because Ben has left. Click anywhere when ready.";
  ASSERT_TRUE(WaitFor([&] { return host.Showed(gone) && ann.Showed(gone); }));
  ASSERT_TRUE(WaitFor([&] {
    return host.Players().find("Ben") == std::string::npos && ann.Players() == host.Players();
  }));
  EXPECT_EQ(host.Report(), std::vector<std::string>{});
  // The table goes on: a computer player takes the free seat and the next hand is dealt.
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/1"));
  auto dealtAfter = [&](const TCopy& c) {
    const auto lines = c.TableLines();
    const auto left = std::find(lines.begin(), lines.end(), "status: " + gone);
    return std::any_of(left, lines.end(), [](const std::string& line) {
      return line.rfind("status: Dealing cards", 0) == 0;
    });
  };
  ASSERT_TRUE(WaitFor([&] { return dealtAfter(host) && dealtAfter(ann); }));
  // Nobody was shown a box for it.
  EXPECT_EQ(host.Boxes(), hostBoxes);
  EXPECT_EQ(ann.Boxes(), annBoxes);
}

TEST_F(NetworkHandGame, AHostilePeerChangesNothingAtTheOthersTables) {
  NSpInitialize(0, 0, 1024, nsptest::kGameId, 0);
  const TQuickGame quick = QuickGame(false, 0);
  TCopy& host = Host("Hana", true, quick.persona, quick.game);
  TCopy& ann = Join("Ann", true, quick.persona, quick.game);
  ASSERT_TRUE(Seated({&host, &ann}, "players: 1 Hana, 2 Ann"));

  // Eve speaks our protocol through our networking library, as far as she pleases.
  nsptest::Peer eve;
  const auto data = BuildJoinRequestData(0, 1);  // no version to compare
  ASSERT_EQ(nsptest::Join(nsptest::Transport::kTcp, InetPort(port_), &eve, "Eve", "",
                          data.data(), std::uint32_t(data.size())),
            0);
  auto send = [&](TPeerMessage m, NSpPlayerID to) {
    PeerHeader(m)->to = to;
    return NSpMessage_Send(eve.ref, PeerHeader(m), kNSpSendFlag_Registered) == 0;
  };
  auto until = [&](const std::function<bool()>& done) {
    return WaitFor([&] {
      eve.Poll();
      return done();
    });
  };
  ASSERT_TRUE(until([&] { return eve.Id() == 3; }));
  TPlayerProfile profile;
  profile.id = 3;
  std::strcpy(profile.initials, "EV");
  std::strcpy(profile.puppet, "Zira");
  profile.newJoin = 1;
  ASSERT_TRUE(send(BuildPlayerProfileMessage(1, profile), 1));
  ASSERT_TRUE(until([&] { return host.Players() == "players: 1 Hana, 2 Ann, 3 Eve"; }));
  ASSERT_TRUE(host.Choose("Network1/AddPlayer1/0"));
  ASSERT_TRUE(send(BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0));

  // The host deals; Ann, the first bidder, bids; now the table waits for Eve's bid.
  auto annBid = [&] {
    for (const nsptest::Msg& m : eve.log)
      if (m.what == kBidMessage && m.bytes[31] == 2) return true;
    return false;
  };
  auto waitsForEve = [](const TCopy& c) {
    return LinesEndingWith(c.TableLines(), "Eve is bidding.") > 0;
  };
  ASSERT_TRUE(until([&] {
    return eve.Count(kDealMessage) == 1 && annBid() && waitsForEve(host) && waitsForEve(ann);
  }));
  TDealRecord deal;
  ASSERT_TRUE(ReadDealMessage(
      reinterpret_cast<const NSpMessageHeader*>(eve.Find(kDealMessage)->bytes.data()), &deal));
  const auto hostBefore = host.TableLines(), annBefore = ann.TableLines();
  const std::string hostBoxes = host.Boxes(), annBoxes = ann.Boxes(), players = host.Players();

  TNetPlayerList list;
  list.count = 3;
  const char* names[] = {"Hana", "Ann", "Eve"};
  for (int i = 0; i < 3; ++i) {
    list.entries[i].id = i + 1;
    std::strcpy(list.entries[i].name, names[i]);
  }
  TPlayerProfile forAnn = profile;
  forAnn.id = 2;
  forAnn.newJoin = 0;
  std::strcpy(forAnn.initials, "XX");
  ASSERT_TRUE(send(BuildPlayCardMessage(0, 3, 0), 0));     // a card while the bidding goes on
  ASSERT_TRUE(send(BuildPlayCardMessage(0, -2, 0), 0));    // ... and for the computer player
  ASSERT_TRUE(send(BuildBidMessage(0, 3, 14), 0));         // a bid of 14
  ASSERT_TRUE(send(BuildBidMessage(0, 1, 3), 0));          // a bid in the host's name
  ASSERT_TRUE(send(BuildPlayerListMessage(0, list), 0));   // a player list from a joiner
  ASSERT_TRUE(send(BuildPlayerProfileMessage(1, forAnn), 1));  // a profile for another player
  ASSERT_TRUE(send(BuildDealMessage(0, deal), 0));         // a deal
  ASSERT_TRUE(send(BuildHeaderOnlyMessage(kGameRestartMessage, 0), 0));  // a restart
  // Then her own bid, in her turn: the first thing either table shows after all of it.
  ASSERT_TRUE(send(BuildBidMessage(0, 3, 3), 0));
  auto bidShown = [](const TCopy& c) {
    const auto lines = c.TableLines();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.rfind("status: Eve bid 3. ", 0) == 0;
    });
  };
  ASSERT_TRUE(until([&] { return bidShown(host) && bidShown(ann); }));
  // What each table recorded since: Eve's puppet's words for her bid, and the bid.
  auto since = [](const TCopy& c, std::size_t from) {
    std::vector<std::string> lines = c.TableLines(), out;
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].rfind("status: Eve bid 3. ", 0) == 0) {
        out.push_back("the bid");
        break;
      }
      out.push_back(lines[i]);
    }
    return out;
  };
  const std::vector<std::string> expected = {"reaction: 3 speaks 130 0", "the bid"};
  EXPECT_EQ(since(host, hostBefore.size()), expected);
  EXPECT_EQ(since(ann, annBefore.size()), expected);
  EXPECT_EQ(host.Players(), players);
  EXPECT_EQ(ann.Players(), players);
  EXPECT_EQ(host.Report(), std::vector<std::string>{});
  EXPECT_EQ(ann.Report(), std::vector<std::string>{});
  EXPECT_EQ(host.Boxes(), hostBoxes);
  EXPECT_EQ(ann.Boxes(), annBoxes);

  // When she leaves, the others start over without her.
  eve.Dispose();
  const std::string gone = "The game is over because Eve has left. Click anywhere when ready.";
  ASSERT_TRUE(WaitFor([&] { return host.Showed(gone) && ann.Showed(gone); }));
}
