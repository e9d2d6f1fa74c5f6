// SPDX-License-Identifier: MIT
// One machine of a network table against bare library peers: the host's join check, arrivals,
// computer players, removals, departures, restarts and termination, the joiner's side of them,
// the receive queue's bounds and re-entry, and the malformed or forged messages that must change
// nothing.
#include <gtest/gtest.h>

#include "netgame/GameNetworking.h"
#include "netgame/NetRoster.h"
#include "netgame/NetSenders.h"
#include "platform/netsprocket/NspTesting.h"
#include "tests/netgame/NetTableTestSupport.h"

using namespace nettable;

namespace {

// The refusal text is a length-prefixed string: reason[0] holds the count and the characters start
// at reason[1], with no terminator relied on. A count of 12 takes reason[1] to reason[12], as for
// "Game is Full".
std::string DeniedReason(const Msg& m) {
  const auto& d = m.As<NSpJoinDeniedMessage>();
  return std::string(reinterpret_cast<const char*>(d.reason + 1), d.reason[0]);
}

}  // namespace

// --- The host's side -----------------------------------------------------------------------------

TEST_F(NetTable, HostTakesInAJoinerAndAnswersItsProfileWithListLocationAndRules) {
  const InetPort port = HostHere();
  EXPECT_TRUE(services.Showed("Waiting for other players to join. Click anywhere when ready."));
  Peer& bob = Joiner(port, "Bob");
  Seat(bob, "BB");
  EXPECT_TRUE(services.Showed("Bob has joined the game. Click anywhere when ready."));
  EXPECT_EQ(services.joinedIndex, 1);
  // The rules are the last of the three answers, so once they are in Bob's log the list and the
  // location must be there too, and the order can be compared without another wait.
  ASSERT_TRUE(Until([&] { return bob.Count(kRulesMessage) == 1; }, {&bob}));
  std::vector<std::int32_t> order;
  // The log also holds the library's own messages, such as the join approval. Their types are
  // negative, so keeping positive types leaves just the game's answers.
  for (const Msg& m : bob.log)
    if (m.what > 0) order.push_back(m.what);
  EXPECT_EQ(order, (std::vector<std::int32_t>{kPlayerListMessage, kLocationMessage, kRulesMessage}));
  TNetPlayerList list;
  const Msg* m = bob.Find(kPlayerListMessage);
  // The list is read with Bob's id, as his machine would read it; a joiner drops a list that does
  // not name it.
  ASSERT_TRUE(ReadPlayerListMessage(reinterpret_cast<const NSpMessageHeader*>(m->bytes.data()),
                                    bob.Id(), &list));
  EXPECT_EQ(list.kind, kListPlayerJoined);
  ASSERT_EQ(list.count, 2);
  // Entries follow the table order, so the host at index 0 comes first and the new arrival is
  // appended after it. Bob's initials come back from the profile he sent, which shows that the
  // list was built after that profile was taken in.
  EXPECT_STREQ(list.entries[0].name, "Hostess");
  EXPECT_STREQ(list.entries[1].name, "Bob");
  EXPECT_STREQ(list.entries[1].initials, "BB");
}

// Each case hosts a fresh game, brings it into the state under test and then lets one peer ask to
// join. The answer must be exactly one approval or one denial, and the status text about the
// attempt must appear just for the cases that expect it.
TEST_F(NetTable, JoinCheckAnswers) {
  struct Case {
    const char* name;
    const char* hostPassword;
    const char* joinPassword;
    std::vector<std::uint8_t> custom;
    int computers;
    std::int8_t phase;
    const char* refusal;  // null: approved
    bool tableText;
  };
  // The second argument decides whether the version is compared. This request carries 0x01000000,
  // lower than the refused 0x02050000, and still passes because that argument is 1; the two
  // requests built with 0 are judged by their version.
  const auto current = BuildJoinRequestData(0x01000000, 1);
  const auto old = BuildJoinRequestData(0x02050000, 0);
  const auto newEnough = BuildJoinRequestData(0x03008000, 0);
  // One array serves as a cut-down copy of a good request. Custom data that is absent or cut to 15
  // bytes does not lead to a refusal, as the two cases using them expect.
  const std::vector<std::uint8_t> short15(current.begin(), current.begin() + 15);
  // A full table here is the host plus three computer players, which makes four. The attempt is
  // announced at the table for a hand in progress and for a full table, but not for a wrong
  // password or an old version.
  const Case cases[] = {
      {"a hand is being played", "", "", current, 0, 20, "Game in Progress", true},
      {"a full table", "", "", current, 3, 5, "Game is Full", true},
      {"a wrong password", "Secret", "nope", current, 0, 5, "Invalid Password", false},
      {"a password differing in case", "Secret", "sECRET", current, 0, 5, nullptr, false},
      {"no custom data", "", "", {}, 0, 5, nullptr, false},
      {"15 bytes of custom data", "", "", short15, 0, 5, nullptr, false},
      {"an old version to be compared", "", "", old, 0, 5, "Your version of \x93", false},
      {"version 3.0 to be compared", "", "", newEnough, 0, 5, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InetPort port = HostHere(c.hostPassword);
    for (int i = 0; i < c.computers; ++i) AddComputerPlayer("plaZira.dll");
    gGamePhase = c.phase;
    // The count before the attempt is also the index of the next text to be shown, so texts left
    // from hosting or from earlier cases cannot satisfy the check below.
    const std::size_t texts = services.statusTexts.size();
    Peer& p = Own(new Peer);
    // A result of 0 means that the request went out, not that it was accepted. The verdict arrives
    // later as a message, which is why the wait accepts either kind.
    ASSERT_EQ(nsptest::Join(nsptest::Transport::kInProcess, port, &p, "Eve", c.joinPassword,
                            c.custom.data(), std::uint32_t(c.custom.size())),
              0);
    ASSERT_TRUE(Until([&] { return p.Count(kNSpJoinApproved) + p.Count(kNSpJoinDenied) > 0; },
                      {&p}));
    if (c.refusal) {
      ASSERT_EQ(p.Count(kNSpJoinDenied), 1);
      // rfind with position 0 can match at the start alone, so this is a prefix test. It lets the
      // version refusal be checked by its opening words without fixing the rest of the sentence.
      EXPECT_EQ(DeniedReason(*p.Find(kNSpJoinDenied)).rfind(c.refusal, 0), 0u)
          << DeniedReason(*p.Find(kNSpJoinDenied));
    } else {
      EXPECT_EQ(p.Count(kNSpJoinApproved), 1);
    }
    // The size is tested first, so the element is not read when nothing new was shown. The
    // announcement must be the very first text after the attempt.
    const bool shown = services.statusTexts.size() > texts &&
                       services.statusTexts[texts] == "*** Eve just attempted to join the game. ***";
    EXPECT_EQ(shown, c.tableText);
    // The game is ended before the next turn of the loop, so that phase, password and computer
    // players do not carry over into the next case.
    frmNetCommon->TerminateNetworkGame();
    p.Dispose();
  }
}

TEST_F(NetTable, TwoJoinsArrivingTogetherNeverSeatAFifthPlayer) {
  const InetPort port = HostHere();
  AddComputerPlayer("plaZira.dll");
  AddComputerPlayer("plaZira.dll");
  ASSERT_EQ(gNetPlayerCount, 3);
  services.canAct = false;  // the first arrival is not taken in before the second is decided
  Peer& a = Joiner(port, "Ann");
  Peer& b = Joiner(port, "Ben");
  // A peer has its answer as soon as either count is nonzero, whichever way the decision went.
  auto answered = [](Peer& p) { return p.Count(kNSpJoinApproved) + p.Count(kNSpJoinDenied); };
  ASSERT_TRUE(Until([&] { return answered(a) && answered(b); }, {&a, &b}));
  // Three players are seated and one approved join is still waiting, so 3 + 1 = 4 already fills
  // the table for the second request. Which of the two gets in depends on arrival order, so the
  // test checks the sum and then looks up the refused one.
  EXPECT_EQ(a.Count(kNSpJoinApproved) + b.Count(kNSpJoinApproved), 1);
  const Peer& refused = a.Count(kNSpJoinDenied) ? a : b;
  EXPECT_EQ(DeniedReason(*refused.Find(kNSpJoinDenied)), "Game is Full");
  // Nor does a computer player take the seat the approved join holds.
  AddComputerPlayer("plaZira.dll");
  EXPECT_EQ(gNetPlayerCount, 3);
  services.canAct = true;
  // Once the table may act again, the waiting arrival is taken in and fills index 3. Its skill of
  // 0 marks a human, so the place went to the approved joiner and not to the computer player tried
  // above.
  ASSERT_TRUE(Until([] { return gNetPlayerCount == 4; }, {&a, &b}));
  EXPECT_EQ(NetPlayerSkill(3), 0);
}

TEST_F(NetTable, ComputerPlayersTakeTheFirstUnusedIdAndTheirSeatsLevels) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  // Levels are kept by seat, counted from 1 with this machine at seat 1, while players are kept by
  // table index from 0. With the host at index 0, seat 3 is index 2, so the first computer player
  // added after Bob gets these values.
  gSeatLevels.skill[3] = 2;
  gSeatLevels.style[3] = 3;
  AddComputerPlayer("plaKing_Talmo.dll");
  AddComputerPlayer("plaZira.dll");
  // Computer players have negative ids, handed out from -2 downwards, so they cannot be confused
  // with the positive ids of connected peers.
  EXPECT_EQ(NetPlayerID(2), -2);
  EXPECT_EQ(NetPlayerID(3), -3);
  EXPECT_EQ(NetPlayerSkill(2), 2);
  EXPECT_EQ(NetPlayerStyle(2), 3);
  char name[64];
  GetNetPlayerName(2, name, sizeof name);
  // The display name comes from the puppet's file name: the leading "pla" and the ".dll" are
  // dropped and the underscore becomes a space.
  EXPECT_STREQ(name, "King Talmo");
  EXPECT_TRUE(services.Showed("King Talmo is ready. Click anywhere when ready."));
  // Removing -2 moves the player with -3 down to index 2. The next computer player goes to index 3
  // and takes the freed -2 rather than -4, since the search for an id starts over each time.
  RemovePlayerMenuClick(-2);
  AddComputerPlayer("plaZira.dll");
  EXPECT_EQ(NetPlayerID(3), -2);
  // Three additions were made, so three messages must reach Bob, even though the last reuses the
  // id of the first. The puppet name checked below tells those two apart.
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerAddComputerMessage) == 3; }, {&bob}));
  TComputerPlayerRecord first;
  ASSERT_TRUE(ReadAddComputerMessage(
      reinterpret_cast<const NSpMessageHeader*>(bob.Find(kPlayerAddComputerMessage)->bytes.data()),
      &first));
  EXPECT_EQ(first.id, -2);
  EXPECT_EQ(first.skill, 2);
  EXPECT_STREQ(first.puppet, "King Talmo");
  // The removal was sent before the third addition, so it has already arrived and needs no wait of
  // its own.
  EXPECT_EQ(bob.Count(kPlayerRemoveMessage), 1);
}

TEST_F(NetTable, RemovingAJoinerTellsEveryoneAndCompactsTheTable) {
  const InetPort port = HostHere();
  Peer& ann = Joiner(port, "Ann");
  Seat(ann);
  Peer& ben = Joiner(port, "Ben");
  Seat(ben);
  const NSpPlayerID annId = ann.Id();
  // The menu works with player ids, not table indexes, because an index can come to mean somebody
  // else when the table is compacted. Ben moves here from index 2 to index 1.
  RemovePlayerMenuClick(annId);
  EXPECT_EQ(gNetPlayerCount, 2);
  EXPECT_EQ(FindNetPlayer(annId), -1);
  EXPECT_EQ(FindNetPlayer(ben.Id()), 1);
  EXPECT_TRUE(services.Showed("Ann has been removed from the game. Click anywhere when ready."));
  // The removed player is told as well as those who stay: Ann needs the message to learn that her
  // game is over, and Ben to drop her from his own table.
  ASSERT_TRUE(
      Until([&] { return ann.Count(kPlayerRemoveMessage) && ben.Count(kPlayerRemoveMessage); },
            {&ann, &ben}));
  // The id follows the 28-byte header in big-endian order, so reading it on a little-endian
  // machine gives swapped bytes: id 3 appears as 0x03000000. The expected value is swapped to
  // match.
  EXPECT_EQ(ann.Find(kPlayerRemoveMessage)->Body32(28), std::uint32_t(__builtin_bswap32(annId)));
  // A departure before the click: the item's id is gone, and nobody else is removed.
  RemovePlayerMenuClick(annId);
  EXPECT_EQ(gNetPlayerCount, 2);
}

TEST_F(NetTable, ADepartureShowsItsTextAndDuringPlayStartsOver) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  // Before play starts, a departure costs a seat and shows a text, nothing more.
  bob.Dispose();
  ASSERT_TRUE(Until([] { return gNetPlayerCount == 1; }));
  EXPECT_TRUE(services.Showed("Bob has left the game. Click anywhere when ready."));

  Peer& cal = Joiner(port, "Cal");
  Seat(cal);
  // From here a hand counts as under way, so the next departure must also return the phase to 5
  // and start the network game anew, exactly once.
  gGamePhase = 30;
  const int starts = services.startNetGames;
  cal.Dispose();
  ASSERT_TRUE(Until([] { return gNetPlayerCount == 1; }));
  EXPECT_TRUE(services.Showed("The game is over because Cal has left. Click anywhere when ready."));
  EXPECT_EQ(gGamePhase, 5);
  EXPECT_EQ(services.startNetGames, starts + 1);
}

TEST_F(NetTable, TheHostsRestartComesBackToItAndToEveryone) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  gGamePhase = 30;
  // Bob is marked ready first so that the restart has something to clear; otherwise the check for
  // 0 below would pass without it.
  SetNetPlayerReady(1, 1);
  frmNetCommon->RestartNetworkGame();
  // The host handles its own restart as a message that comes back to it, so the phase is waited
  // for rather than checked right after the call.
  ASSERT_TRUE(Until([] { return gGamePhase == 5; }, {&bob}));
  EXPECT_TRUE(services.Showed("Hostess has restarted the game. Click anywhere when ready."));
  EXPECT_EQ(NetPlayerReady(1), 0);
  ASSERT_TRUE(Until([&] { return bob.Count(kGameRestartMessage) == 1; }, {&bob}));
}

TEST_F(NetTable, ReadyTexts) {
  gGameRules.allowBlindNilBids = 0;
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  SendFrom(bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  ASSERT_TRUE(Until([] { return NetPlayerReady(1) != 0; }, {&bob}));
  EXPECT_TRUE(services.Showed("Bob is ready. Click anywhere when ready."));
  // A second ready of a human who already is shows nothing.
  const std::size_t texts = services.statusTexts.size();
  // Calling the handler directly avoids waiting for a message whose correct outcome is that
  // nothing visible happens.
  HandlePlayerReadyMessage(bob.Id());
  EXPECT_EQ(services.statusTexts.size(), texts);
  SendPlayerReady();
  // Both humans are ready now, but two of the four seats are empty, so the host is still waiting.
  // The invitation to click is gone because its own player has already done so.
  EXPECT_EQ(services.statusTexts.back(), "Waiting for other players to join.");
  ASSERT_TRUE(Until([&] { return bob.Count(kPlayerReadyMessage) == 1; }, {&bob}));
  // Computer players count as ready from the moment they are added, so the second of these
  // completes the four and starts the deal without any further message.
  AddComputerPlayer("plaZira.dll");
  AddComputerPlayer("plaKing_Talmo.dll");
  // All four ready: the host deals, so the player after it bids first.
  EXPECT_EQ(gDealer, 1);
  EXPECT_EQ(services.statusTexts.back(), "Dealing cards, Bob bids first.");
}

TEST_F(NetTable, AFloodingJoinerIsDroppedAsLost) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  services.canAct = false;
  // The loop includes its upper bound and so sends one message more than a sender may have queued.
  // With the table unable to act, none of them is consumed in the meantime.
  for (std::size_t i = 0; i <= kMaxQueuedPerSender; ++i)
    SendFrom(bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  ASSERT_TRUE(Until([&] { return bob.Count(kNSpGameTerminated) == 1; }, {&bob}));
  services.canAct = true;
  // The drop is first visible to Bob, and the table loses him once it may act again and works
  // through what is queued.
  ASSERT_TRUE(Until([] { return gNetPlayerCount == 1; }));
  EXPECT_LE(NetMessageQueueLength(), kMaxQueuedMessages);
}

TEST_F(NetTable, ALostConnectionShowsItsBoxOncePerGame) {
  HostHere();
  // No player has id 99, so both sends fail in the same way. The second failure must stay silent,
  // or a broken connection would open a box for every message sent.
  NSHSendPlayerReadyMessage(gNetGame, 99);
  NSHSendPlayerReadyMessage(gNetGame, 99);
  ASSERT_EQ(services.errorBoxes.size(), 1u);
  EXPECT_EQ(services.errorBoxes[0], SendFailureText(kPlayerReadyMessage, kNSpNoSuchPlayerErr));
  EXPECT_EQ(SendFailureText(kGameRestartMessage, -30396),
            "A network interruption has occurred, you may have become disconnected.  "
            "(NSpMessage_Send of message type -2147483648/128 returned -30396)");
  // Nothing stands behind a computer player's id: no box.
  NSHSendPassedCardsMessage(gNetGame, -3, kEmptyPass);
  EXPECT_EQ(services.boxes.size(), 0u);
  frmNetCommon->TerminateNetworkGame();
  HostHere();
  // The once-only rule belongs to a game, not to the program: after ending and hosting again, the
  // same failure opens a second box, giving two in total.
  NSHSendPlayerReadyMessage(gNetGame, 99);
  EXPECT_EQ(services.errorBoxes.size(), 2u);
}

TEST_F(NetTable, ASoloGameStartedDuringANetworkGameEndsItAndRestoresTheSoloSettings) {
  HostHere();
  gGameRules.gameTo = 250;
  gSeatLevels.skill[2] = 1;
  // Changing the mode is all that starting a solo game does here. The network game is still open
  // until the next poll notices the change, closes it and puts back the saved rules and levels.
  gGameMode = kGameModeSolo;
  frmNetCommon->PollNetwork();
  EXPECT_EQ(gNetGame, nullptr);
  EXPECT_EQ(gGameRules.gameTo, gSavedGameRules.gameTo);
  EXPECT_EQ(gSeatLevels.skill[2], gSavedSeatLevels.skill[2]);
}

TEST_F(NetTable, TerminationReleasesEverythingStillQueued) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  services.canAct = false;
  for (int i = 0; i < 5; ++i) SendFrom(bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  // Termination is tested with messages really waiting, so the test holds back until all five have
  // moved into the receive queue.
  ASSERT_TRUE(Until([] { return NetMessageQueueLength() == 5; }, {&bob}));
  frmNetCommon->TerminateNetworkGame();
  EXPECT_EQ(NetMessageQueueLength(), 0u);
  EXPECT_EQ(gGameMode, kGameModeSolo);
}

// --- A joiner's side ---------------------------------------------------------------------------

TEST_F(JoinerTable, TakesTheHostsListWithItsOwnPlaceAndText) {
  // The joiner's table keeps the host's order: host at index 0, this machine at 1 and Cal at 2.
  // Its own index is found from the list, not assumed.
  EXPECT_EQ(gMyNetPlayerIndex, 1);
  EXPECT_EQ(NetPlayerID(2), other->Id());
  EXPECT_TRUE(services.Showed("Cal has joined the game. Click anywhere when ready."));
  EXPECT_TRUE(services.changesAllowed);
  // The own puppet stays this machine's own.
  char puppet[64];
  GetNetPlayerPuppet(1, puppet, sizeof puppet);
  EXPECT_STREQ(puppet, "plaZira.dll");
}

TEST_F(JoinerTable, RulesQuestionAndDontAsk) {
  TGameRules rules = kDefaultGameRules;
  rules.gameTo = 250;
  services.answers = {2};  // Don't Ask
  SendFrom(host, BuildRulesMessage(me, rules), me);
  Flush();
  // The rules take effect whatever the answer to the question is; the answer decides just whether
  // they are displayed and whether the question is asked again.
  EXPECT_EQ(gGameRules.gameTo, 250);
  ASSERT_EQ(services.asked.size(), 1u);
  EXPECT_EQ(services.asked[0],
            "Would you like to see the rules for this game? (click Don't Ask to prevent this "
            "message in the future)");
  EXPECT_FALSE(services.settings.showRulesToJoiner);
  SendFrom(host, BuildRulesMessage(me, rules), me);
  Flush();
  EXPECT_EQ(services.asked.size(), 1u);
  // During play the question is a different one, about changed rules, and it is asked even though
  // Don't Ask has switched off the one for new joiners. Answer 0 means yes, so this is the single
  // time the rules are shown.
  gGamePhase = 20;
  services.answers = {0};
  SendFrom(host, BuildRulesMessage(me, rules), me);
  Flush();
  ASSERT_EQ(services.asked.size(), 2u);
  EXPECT_EQ(services.asked[1], "The rules have been changed.  Would you like to see the new rules?");
  EXPECT_EQ(services.rulesShown, 1);
}

TEST_F(JoinerTable, TheHostsLocationIsTakenOnlyWhenAllowed) {
  services.settings.hostChangesLocation = false;
  SendFrom(host, BuildLocationMessage(me, "Porthole", 3), me);
  // A player list serves as the end marker here because Flush leaves a location behind, which
  // could not get through while locations are refused. The list is handled after the location, so
  // once its text appears the location has been dealt with.
  SendFrom(host,
           BuildPlayerListMessage(0, ListOf({{1, "Hostess"}, {me, "Joiner"}, {other->Id(), "Cal"}})),
           me);
  ASSERT_TRUE(Until([&] { return services.Showed("Hostess changed the player configuartion."); },
                    {&host, other}));
  EXPECT_TRUE(services.locations.empty());
  services.settings.hostChangesLocation = true;
  SendFrom(host, BuildLocationMessage(me, "Porthole", 3), me);
  Flush();
  // The first location recorded is the host's; the marker that Flush sends comes after it, so the
  // last entry would be the wrong one to check.
  EXPECT_EQ(services.locations.front(), "Porthole");
}

TEST_F(JoinerTable, RemovalEndsTheGameAtTheNextPoll) {
  SendFrom(host, BuildPlayerRemoveMessage(me), me);
  // The handler reports the removal and empties the table but leaves the game itself to the next
  // poll, so that it is not torn down while one of its own messages is being handled.
  ASSERT_TRUE(Until([&] { return !services.boxes.empty(); }, {&host}));
  EXPECT_EQ(services.boxes[0], "The host has removed you from the game.");
  EXPECT_TRUE(services.Showed("The host has removed you from the game."));
  EXPECT_EQ(gNetPlayerCount, 0);
  frmNetCommon->PollNetwork();
  EXPECT_EQ(gNetGame, nullptr);
  EXPECT_EQ(gGameMode, kGameModeSolo);
}

TEST_F(JoinerTable, TheHostDisappearing) {
  gGameRules.gameTo = 250;
  host.Dispose();
  ASSERT_TRUE(Until([&] { return gNetGame == nullptr; }));
  // The loss of the host is reported in one box, and the joiner falls back to its saved solo rules
  // instead of keeping the 250 from the network game.
  ASSERT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(services.boxes[0], "The host has disappeared. This game is over.");
  EXPECT_EQ(gGameRules.gameTo, gSavedGameRules.gameTo);
  EXPECT_EQ(gGameMode, kGameModeSolo);
}

// A box a handler opens keeps the timers polling; the poll inside waits for the handler.
TEST_F(JoinerTable, APollDuringAHandlersBoxWaitsForIt) {
  bool handledInside = false, endedInside = false;
  // This runs while the rules question is open, that is, inside the handler of the first message.
  // At that point the location is still to be handled and the host vanishes as well, so the inner
  // poll has two things it must leave alone.
  services.duringBox = [&] {
    host.Dispose();
    // Without this wait the inner poll might find nothing new from the library, and the test would
    // pass without showing that it holds back.
    ASSERT_TRUE(nsptest::PumpUntil({}, [] { return NSpTest_QueueLength(gNetGame) > 0; }));
    frmNetCommon->PollNetwork();
    handledInside = !services.locations.empty();
    endedInside = gNetGame == nullptr;
  };
  SendFrom(host, BuildRulesMessage(me, kDefaultGameRules), me);
  SendFrom(host, BuildLocationMessage(me, "After", 0), me);
  // After the box closes, the outer poll goes on and the game ends as it would have without the
  // interruption.
  ASSERT_TRUE(Until([&] { return gNetGame == nullptr; }));
  EXPECT_FALSE(handledInside);
  EXPECT_FALSE(endedInside);
  EXPECT_EQ(services.boxes.back(), "The host has disappeared. This game is over.");
}

// Each of these is dropped whole and changes nothing at the table.
TEST_F(JoinerTable, MalformedOrForgedMessagesChangeNothing) {
  // The table is filled to four first: host, this machine, Cal and computer player -2. The cases
  // for an id in use and for a fifth player depend on this.
  SendFrom(host, BuildAddComputerMessage({-2, 3, 2, "King Talmo"}), me);
  Flush();
  ASSERT_EQ(gNetPlayerCount, 4);
  // Both the bytes and the length in the header are changed, so the message agrees with itself and
  // must be refused for its size alone. Growing pads with zeros and shrinking cuts the tail off.
  auto withLength = [](TPeerMessage m, std::size_t n) {
    m.resize(n, 0);
    PeerHeader(m)->messageLen = std::uint32_t(n);
    return m;
  };
  const TNetPlayerList good = ListOf({{1, "Hostess"}, {me, "Joiner"}, {other->Id(), "Cal"}});
  TNetPlayerList withoutMe = ListOf({{1, "Hostess"}, {other->Id(), "Cal"}});
  TNetPlayerList twice = ListOf({{1, "Hostess"}, {me, "Joiner"}, {me, "Again"}});
  TNetPlayerList fiveish = good;
  fiveish.count = 5;
  TGameRules badRules = kDefaultGameRules;
  badRules.sandbagsPenalty = 60;
  // This has the type and layout of the library's own notice but is sent by a joiner like any game
  // message. Id 1 is the host, so believing it would end the game here.
  TPeerMessage forgedLeft = Raw(kNSpPlayerLeft, sizeof(NSpPlayerLeftMessage));
  reinterpret_cast<NSpPlayerLeftMessage*>(forgedLeft.data())->playerID = 1;
  TPeerMessage forgedEnd = Raw(kNSpGameTerminated, 28);
  TPlayerProfile profile;
  profile.id = other->Id();

  struct Case {
    const char* name;
    Peer* from;
    TPeerMessage message;
  };
  std::vector<Case> cases;
  cases.push_back({"a list without this machine", &host, BuildPlayerListMessage(0, withoutMe)});
  cases.push_back({"a list naming this machine twice", &host, BuildPlayerListMessage(0, twice)});
  cases.push_back({"a list of five", &host, BuildPlayerListMessage(0, fiveish)});
  cases.push_back({"a list cut short", &host, withLength(BuildPlayerListMessage(0, good), 300)});
  cases.push_back({"a list from a joiner", other, BuildPlayerListMessage(0, good)});
  cases.push_back({"a removal from a joiner", other, BuildPlayerRemoveMessage(me)});
  cases.push_back({"a restart from a joiner", other, BuildHeaderOnlyMessage(kGameRestartMessage, 0)});
  cases.push_back({"rules from a joiner", other, BuildRulesMessage(0, kDefaultGameRules)});
  cases.push_back({"rules outside their values", &host, BuildRulesMessage(0, badRules)});
  cases.push_back({"a computer of an id in use", &host, BuildAddComputerMessage({-2, 3, 2, "X"})});
  cases.push_back({"a fifth player", &host, BuildAddComputerMessage({-3, 3, 2, "X"})});
  cases.push_back({"a computer of skill 5", &host, BuildAddComputerMessage({-3, 5, 2, "X"})});
  cases.push_back({"a removal of nobody here", &host, BuildPlayerRemoveMessage(77)});
  cases.push_back({"a profile reaching a joiner", other, BuildPlayerProfileMessage(me, profile)});
  cases.push_back({"a player-left dressed as a user message", other, forgedLeft});
  cases.push_back({"a game-over dressed as a user message", other, forgedEnd});
  cases.push_back({"a removal one byte long", &host, withLength(BuildPlayerRemoveMessage(me), 33)});
  cases.push_back({"a message of type 138", &host, Raw(138, 28)});
  cases.push_back({"a trick-complete message", &host, Raw(kTrickCompleteMessage, 28)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole state is captured for each case, so a message that was applied in part shows up as
    // well as one that was applied in full.
    const TTableState before = TTableState::Of(services);
    SendFrom(*c.from, c.message, me);
    Flush();
    TTableState after = TTableState::Of(services);
    after.locations = before.locations;  // the marker's
    EXPECT_TRUE(after == before);
  }
  // The removed third player's messages: it is no longer at the table.
  SendFrom(host, BuildPlayerListMessage(0, ListOf({{1, "Hostess"}, {me, "Joiner"}})), me);
  Flush();
  const TTableState before = TTableState::Of(services);
  SendFrom(*other, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), me);
  SendFrom(*other, BuildRatingPointsMessage(0, 2000), me);
  Flush();
  TTableState after = TTableState::Of(services);
  after.locations = before.locations;
  EXPECT_TRUE(after == before);
}

TEST_F(NetTable, MalformedOrForgedMessagesToTheHostChangeNothing) {
  const InetPort port = HostHere();
  Peer& bob = Joiner(port, "Bob");
  Seat(bob);
  Peer& cal = Joiner(port, "Cal");
  Seat(cal);
  // The host's marker: a quiet profile change, handled after whatever Bob sent before it. (A
  // count of Bob's lists could be met by a list still on its way from Cal's arrival.)
  TPlayerProfile same;
  // Sending this profile once before the cases makes it Bob's current one. Every later marker then
  // repeats what the table already holds and cannot itself cause a difference.
  same.id = bob.Id();
  std::strcpy(same.initials, "PE");
  std::strcpy(same.puppet, "Zira");
  auto flush = [&] {
    // The count is read before sending, so the wait ends on this marker and not on a profile
    // handled earlier.
    const int handled = services.profilesHandled;
    SendFrom(bob, BuildPlayerProfileMessage(1, same), 1);
    ASSERT_TRUE(Until([&] { return services.profilesHandled > handled; }, {&bob, &cal}));
  };
  flush();
  // A joiner may describe just itself: the profile is well formed, but it names Cal while coming
  // from Bob.
  TPlayerProfile forCal = same;
  forCal.id = cal.Id();
  TPeerMessage forgedLeft = Raw(kNSpPlayerLeft, sizeof(NSpPlayerLeftMessage));
  reinterpret_cast<NSpPlayerLeftMessage*>(forgedLeft.data())->playerID = cal.Id();
  TPeerMessage forgedJoin = Raw(kNSpPlayerJoined, sizeof(NSpPlayerJoinedMessage));
  reinterpret_cast<NSpPlayerJoinedMessage*>(forgedJoin.data())->id = 9;
  // The two lengths lie just outside what is accepted on either side. As on the joiner's side, the
  // header length is changed along with the bytes so that the two agree.
  TPeerMessage longProfile = BuildPlayerProfileMessage(1, same);
  longProfile.resize(107);
  PeerHeader(longProfile)->messageLen = 107;
  TPeerMessage shortProfile = BuildPlayerProfileMessage(1, same);
  shortProfile.resize(83);
  PeerHeader(shortProfile)->messageLen = 83;

  struct Case {
    const char* name;
    TPeerMessage message;
  };
  const Case cases[] = {
      {"a profile for another player", BuildPlayerProfileMessage(1, forCal)},
      {"a profile longer than its form", longProfile},
      {"a profile shorter than its oldest form", shortProfile},
      {"a player list", BuildPlayerListMessage(0, ListOf({{1, "H"}, {bob.Id(), "B"}}))},
      {"a removal", BuildPlayerRemoveMessage(cal.Id())},
      {"a computer player", BuildAddComputerMessage({-2, 3, 2, "King Talmo"})},
      {"a restart", BuildHeaderOnlyMessage(kGameRestartMessage, 1)},
      {"rules", BuildRulesMessage(1, kDefaultGameRules)},
      {"a location", BuildLocationMessage(1, "Porthole", 0)},
      {"a player-left dressed as a user message", forgedLeft},
      {"a player-joined dressed as a user message", forgedJoin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTableState before = TTableState::Of(services);
    // Every case comes from Bob, an ordinary joiner, so messages that are valid from a host must
    // have no effect here. The marker is a profile and not a location, so locations are compared
    // too.
    SendFrom(bob, c.message, 1);
    flush();
    TTableState after = TTableState::Of(services);
    EXPECT_TRUE(after == before);
  }
}
