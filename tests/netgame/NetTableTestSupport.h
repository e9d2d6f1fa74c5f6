// SPDX-License-Identifier: MIT
// One machine of a network table inside a test: the network game's real code against a
// recording stand-in for the program, the other machines played by bare library games that send
// whatever a test wants, including what this program never would.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Tables.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "netgame/NetReceive.h"
#include "netgame/PeerProtocol.h"
#include "netgame/Roles.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

namespace nettable {

using nsptest::Msg;
using nsptest::Peer;

// The program as the network game sees it, recording what it was asked to do.
class TRecordingServices : public TNetGameServices {
 public:
  // Each list grows at its back in call order and is not emptied by anything here, so a test that
  // expects one new text must count or compare from the length it saw before. Message boxes and
  // error boxes are kept apart; TTableState adds the two together.
  std::vector<std::string> statusTexts, boxes, errorBoxes, asked, locations;
  std::vector<int> answers;  // taken in order by Ask; -1 (closed) when none is left
  std::function<void()> duringBox;  // runs once, while the next box is "open"
  TNetSettings settings;
  bool canAct = true;
  int startNetGames = 0, gameEnded = 0, rulesShown = 0, joinedIndex = -1;
  // Stays 99 until ShowGameEnded stores the phase it was given.
  std::int8_t endedPhase = 99;
  bool changesAllowed = true;
  // Pictures, the CE cache and chat.
  std::set<TSeat> glimletSeats;
  std::vector<int> sounds;
  std::vector<std::uint8_t> myGlimlet;
  std::string ownCEFolder, cacheFolder;
  // Each request for a cache folder as its seat and player index, in call order; the folder handed
  // back is cacheFolder whatever the pair.
  std::vector<std::pair<TSeat, int>> cacheAsked;
  std::vector<std::string> chatLines, said;
  std::vector<TSeat> chatSeats;
  bool animating = false;
  bool ceFound = true;
  int puppetLoads = 0;
  // The meaning of a and b depends on kind: for s and g they are group and expression, for e
  // expression and ticks, and for o the group and a plain 0. The own puppet's sound arrives
  // without a seat, so it is recorded as seat 1.
  struct TReaction {
    char kind;  // s speak, g gesture, e expression, o the own puppet's voice
    int seat, a, b;
    friend bool operator==(const TReaction&, const TReaction&) = default;
  };
  std::vector<TReaction> reactions;
  int chatWindowHidden = 0;

  void StartNetGame() override { ++startNetGames; }
  // Besides recording, this moves gGamePhase, so the network code that reads the phase afterwards
  // finds the game ended, and a TTableState taken before differs from one taken after in both
  // phase and ended.
  void ShowGameEnded(std::int8_t phase) override {
    ++gameEnded;
    endedPhase = phase;
    gGamePhase = phase;
  }
  bool CanAct() override { return canAct; }
  void StopAnimation() override {}
  void RedrawTable() override {}
  void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }
  void UpdateScorePad() override {}
  void LayoutWithoutChat() override {}
  void ClearChatHistory() override {}
  void ShowMainWindow() override {}
  void MainWindowTopLeft(int& left, int& top) override { left = top = 100; }
  void WaitTicks(int) override {}
  void RosterChanged() override {}
  // The hand's flow steps, each recorded as one line ("bid 2 4", "card 3 7", ...).
  std::vector<std::string> flow;
  // All steps share one list, so a test can check the order between different kinds of steps, not
  // just that each one happened.
  void Flow(const std::string& line) { flow.push_back(line); }
  void HostDeal() override { Flow("host deal"); }
  void ShowDealtHand() override { Flow("dealt"); }
  void SetBlindNilDecision(TSeat seat, bool blindNil) override {
    Flow("blind nil " + std::to_string(seat) + (blindNil ? " yes" : " no"));
  }
  void SetBid(TSeat seat, TBid bid) override {
    Flow("bid " + std::to_string(seat) + " " + std::to_string(bid));
  }
  void PlayChosenCard(TSeat seat, int slot) override {
    Flow("card " + std::to_string(seat) + " " + std::to_string(slot));
  }
  // Writes all of the pass on one line, empty slots included, so the line has the same number of
  // values however few cards were passed.
  void ReceivePassedCards(const TPass& cards) override {
    std::string line = "passed";
    for (TCard c : cards) line += " " + std::to_string(c);
    Flow(line);
  }
  void HostBeginPlay() override { Flow("begin play"); }
  void ShowNetTurnStatus(bool newHand) override { Flow(newHand ? "turn new" : "turn"); }
  void ShowBidTally() override {}
  std::unique_ptr<TPlayerSummary> BuildPlayerSummary() override {
    return std::make_unique<TPlayerSummary>();
  }

  // The text is stored before BoxOpen runs, so code run by duringBox already sees the box it
  // interrupts.
  void ShowErrorBox(const std::string& text) override {
    errorBoxes.push_back(text);
    BoxOpen();
  }
  void ShowMessage(const std::string& text) override {
    boxes.push_back(text);
    BoxOpen();
  }
  // The answer is taken only after BoxOpen, so duringBox can still add one for the very question
  // that is open. With answers {1, 0} three calls return 1, 0 and then -1.
  int Ask(const std::string& text, std::initializer_list<const char*>) override {
    asked.push_back(text);
    BoxOpen();
    if (answers.empty()) return -1;
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  bool ConfirmNetGameAction(const char*) override { return true; }
  void SetChangesAllowed(bool allowed) override { changesAllowed = allowed; }
  void ShowIdentityPreferences() override {}
  void SetRulesDialogRules(const TGameRules&) override {}
  void ShowRulesDialog() override { ++rulesShown; }
  void OnNetPlayerJoined(int index) override { joinedIndex = index; }
  void OnNetPlayerUpdated() override { ++profilesHandled; }
  int profilesHandled = 0;  // on the host, every profile handled
  void OnNetPlayerListChanged() override {}
  void OnNetPlayerListReceived() override {}
  // Items 0 and 1 exist; any other returns an empty name, which ends a caller's walk through the
  // items.
  std::string AddPlayerFile(int item) override {
    return item == 0 ? "plaZira.dll" : item == 1 ? "plaKing_Talmo.dll" : "";
  }
  std::string LocationDisplayName() override { return "Titanic"; }
  void ChangeLocationByName(const std::string& name) override { locations.push_back(name); }
  void BeginPlugInUpdate() override {}
  void EndPlugInUpdate() override {}
  // A CE puppet is found only with ceFound; every other puppet always.
  bool ChangePuppetPlugInByNetPlayer(TSeat, int index, bool& isCE) override {
    // Counts attempts, failed ones too. isCE is set from the player's puppet name before the
    // result is worked out, so a false return comes with isCE true: with ceFound off, a name
    // containing "CE " fails and "plaZira.dll" still loads.
    ++puppetLoads;
    char puppet[64];
    GetNetPlayerPuppet(index, puppet, sizeof puppet);
    isCE = IsCEPuppet(puppet);
    return !isCE || ceFound;
  }
  std::string PuppetDisplayName(const std::string& identifier) override {
    if (identifier == "plaZira.dll") return "Zira";
    if (identifier == "plaKing_Talmo.dll") return "King Talmo";
    return identifier;
  }
  std::string PuppetInitials(const std::string&) override { return "PI"; }
  std::uint8_t PuppetGender(const std::string&) override { return 1; }
  std::uint8_t GenderByPuppetName(const std::string&) override { return 2; }
  // Undoes PuppetDisplayName for the two puppets known here. Every name other than "King Talmo"
  // gives Zira's file, so an unknown puppet does not come back as itself.
  std::string PuppetFileOfName(const std::string& name) override {
    return name == "King Talmo" ? "plaKing_Talmo.dll" : "plaZira.dll";
  }
  // The space counts: "CE " must appear somewhere in the name, so a name with "CE" directly
  // followed by a letter is not one.
  bool IsCEPuppet(const std::string& identifier) override {
    return identifier.find("CE ") != std::string::npos;
  }
  std::int32_t OwnPuppetId(int) override { return 0; }
  bool SeatUsesGlimlet(TSeat seat) override { return glimletSeats.count(seat) != 0; }
  void PlaySound(int wave) override { sounds.push_back(wave); }
  std::vector<std::uint8_t> MyGlimletJpeg() override { return myGlimlet; }
  std::string OwnCEPuppetFolder() override { return ownCEFolder; }
  std::string CEPuppetCacheFolder(TSeat seat, int index) override {
    cacheAsked.push_back({seat, index});
    return cacheFolder;
  }
  void AddChatLine(const std::string& line, TSeat seat) override {
    chatLines.push_back(line);
    chatSeats.push_back(seat);
  }
  bool AnimationRunning() override { return animating; }
  void Say(TSeat seat, const std::string& text) override {
    said.push_back(std::to_string(seat) + ":" + text);
  }
  void PuppetSpeak(TSeat seat, int group, int expression) override {
    reactions.push_back({'s', seat, group, expression});
  }
  void StartPuppetGesture(TSeat seat, int group, int expression) override {
    reactions.push_back({'g', seat, group, expression});
  }
  void ShowPuppetExpression(TSeat seat, int expression, int ticks) override {
    reactions.push_back({'e', seat, expression, ticks});
  }
  void PlayOwnPuppetSound(int group) override { reactions.push_back({'o', 1, group, 0}); }
  void HideChatWindow() override { ++chatWindowHidden; }
  TNetSettings Settings() override { return settings; }
  void SetShowRulesToJoiner(bool shown) override { settings.showRulesToJoiner = shown; }
  void SetPersonaCustomized() override { settings.personaCustomized = true; }
  void SetSignOnIdentity(const std::string&, const std::string&) override {}
  std::string RememberedLobbyPassword() override { return {}; }
  std::uint32_t ProgramVersion() override { return 0x00000001; }

  // Stands for the time a modal box is up, when network events can still arrive. The function is
  // moved out and the member cleared before the call: a second box opened from inside does not run
  // it again, and the function may set a new duringBox for the next box.
  void BoxOpen() {
    if (!duringBox) return;
    const auto run = std::move(duringBox);
    duringBox = nullptr;
    run();
  }

  // Looks through everything ever shown, not just the latest text, and needs the whole text to
  // match.
  bool Showed(const std::string& text) const {
    for (const std::string& s : statusTexts)
      if (s == text) return true;
    return false;
  }
};

// What a handler could change: compared before and after a message that must change nothing.
struct TTableState {
  // Globals are held as raw bytes and the recorder's lists as lengths. Comparing two snapshots
  // therefore catches a change in any field of the tables, but for the lists only that something
  // was added, not what.
  std::vector<std::uint8_t> players;
  std::int16_t count = 0, myIndex = 0;
  std::int8_t phase = 0;
  TSeat dealer = 0;
  std::vector<std::uint8_t> rules, levels;
  std::vector<std::uint8_t> hands, bids, tricks;
  TSeat bidder = 0, player = 0, leader = 0;
  std::int16_t trickNumber = 0;
  std::size_t texts = 0, boxes = 0, asked = 0, locations = 0, flow = 0;
  int starts = 0, ended = 0;
  std::uint8_t terminate = 0;
  NSpGameReference game = nullptr;

  // Reads frmNetCommon without a check, so it must be called between SetUp and TearDown.
  static TTableState Of(const TRecordingServices& s) {
    TTableState t;
    auto* p = reinterpret_cast<const std::uint8_t*>(gNetPlayers);
    t.players.assign(p, p + sizeof gNetPlayers);
    t.count = gNetPlayerCount;
    t.myIndex = gMyNetPlayerIndex;
    t.phase = gGamePhase;
    t.dealer = gDealer;
    auto* r = reinterpret_cast<const std::uint8_t*>(&gGameRules);
    t.rules.assign(r, r + sizeof gGameRules);
    auto* l = reinterpret_cast<const std::uint8_t*>(&gSeatLevels);
    t.levels.assign(l, l + sizeof gSeatLevels);
    // Takes the table by reference: passed by value, an array would turn into a pointer and sizeof
    // would give the pointer's size instead of the table's.
    auto bytes = [](const auto& table) {
      auto* b = reinterpret_cast<const std::uint8_t*>(&table);
      return std::vector<std::uint8_t>(b, b + sizeof table);
    };
    t.hands = bytes(gHands);
    t.bids = bytes(gBids);
    t.tricks = bytes(gTricks);
    t.bidder = gCurrentBidder;
    t.player = gCurrentPlayer;
    t.leader = gTrickLeader;
    t.trickNumber = gTrickNumber;
    t.flow = s.flow.size();
    t.texts = s.statusTexts.size();
    t.boxes = s.boxes.size() + s.errorBoxes.size();
    t.asked = s.asked.size();
    t.locations = s.locations.size();
    t.starts = s.startNetGames;
    t.ended = s.gameEnded;
    t.terminate = frmNetCommon->TerminatePending;
    t.game = gNetGame;
    return t;
  }
  friend bool operator==(const TTableState&, const TTableState&) = default;
};

// A message the library refuses to send (a forged system message) counts as dropped too.
inline void SendFrom(Peer& peer, TPeerMessage m, NSpPlayerID to) {
  // The message was taken by value, so setting the addressee leaves the caller's copy as it was
  // and one message can be sent several times to different players.
  PeerHeader(m)->to = to;
  const OSStatus sent = NSpMessage_Send(peer.ref, PeerHeader(m), kNSpSendFlag_Registered);
  // Types below zero belong to the library, which may refuse them; for the game's own types a
  // failed send would make a test pass for the wrong reason. The assertion ends only this helper,
  // not the calling test.
  if (PeerHeader(m)->what >= 0) {
    ASSERT_EQ(sent, 0);
  }
}

// A whole message of a type with a body of zeros.
inline TPeerMessage Raw(std::int32_t what, std::size_t length) {
  // The length includes the 28-byte header and must not be smaller than it, as the header is
  // written into this buffer. A length of 34 leaves six zero bytes of body.
  TPeerMessage m(length, 0);
  NSpClearMessageHeader(PeerHeader(m));
  PeerHeader(m)->what = what;
  PeerHeader(m)->messageLen = std::uint32_t(length);
  return m;
}

// Fixture for a machine that is to host or join. HostHere and JoinHere set up a library game and
// hand it over through the lobby callback; from then on Until drives it by polling. Tests run on
// the program's real globals, so one process can hold just one such machine, and the other players
// are Peer objects.
class NetTable : public ::testing::Test {
 protected:
  void SetUp() override {
    nsptest::InitOnce();
    SetLobbyFactory(nullptr);
    // The rules, seat levels and mode are globals that outlive a test; without the reset a test
    // would inherit what the previous one left.
    gGameRules = gSavedGameRules = kDefaultGameRules;
    gSeatLevels = gSavedSeatLevels = kDefaultSeatLevels;
    gGameMode = kGameModeSolo;
    services.settings.playerName = "Hostess";
    services.settings.playerInitials = "HS";
    services.settings.playerPuppetFile = "plaZira.dll";
    // The recorder goes in before the network object is created and started, so a request made
    // during either step finds it.
    InstallNetGameServices(&services);
    CreateNetCommon();
    frmNetCommon->InitNetworking();
    ASSERT_TRUE(gNetworkAvailable);
  }
  void TearDown() override {
    // A box shown during shutdown would otherwise run a function whose captured locals ended with
    // the test body.
    services.duringBox = nullptr;
    // Shut down first, while the peers still exist and the recorder is still installed.
    frmNetCommon->ShutdownNetworking();
    for (Peer* p : owned_) {
      p->Dispose();
      delete p;
    }
    // The recorder is a member of this fixture and is about to be destroyed, so the global pointer
    // must not keep it.
    InstallNetGameServices(nullptr);
  }

  // This machine hosts a game of the in-process transport; the port to join.
  InetPort HostHere(const std::string& password = "") {
    // A fresh in-process port for each game keeps tests from meeting one another's hosts.
    NSpProtocolListReference list = nullptr;
    NSpProtocolList_New(NSpProtocol_CreateInProcess(nsptest::UniqueInProcessPort()), &list);
    NSpGameReference game = nullptr;
    EXPECT_EQ(NSpGame_Host(&game, list, 4, nsptest::Pascal("Table"), nsptest::Pascal(password),
                           nsptest::Pascal("Hostess"), 0, kNSpClientServer, 0),
              0);
    NSpProtocolList_Dispose(list);
    // The second argument is 2 for a game this machine hosts and 3 in JoinHere for one it joined.
    TfrmNetCommon::LobbyGameCallback(game, 2);
    // The host's own player has id 1. Its arrival in entry 0 shows that this machine has taken
    // itself in, so a peer may join after this.
    EXPECT_TRUE(Until([] { return NetPlayerID(0) == 1; }));
    return NSpGame_GetPort(game);
  }

  // This machine joins a bare library host; returns when the hand-off has happened.
  void JoinHere(InetPort port, Peer& host) {
    NSpAddressReference a = NSpCreateInProcessAddressReference(port);
    NSpGameReference game = nullptr;
    // The same version, 1, that ProgramVersion reports.
    const auto data = BuildJoinRequestData(1, 1);
    ASSERT_EQ(NSpGame_Join(&game, a, nsptest::Pascal("Joiner"), nsptest::Pascal(""), 0,
                           data.data(), 16, 0),
              0);
    NSpReleaseAddressReference(a);
    bool approved = false;
    // Pumps the bare host alone and reads the game directly, because PollNetwork does not have
    // this game yet. The first message decides: anything but an approval ends the wait and fails
    // the assertion below. Whatever follows it stays queued for PollNetwork.
    ASSERT_TRUE(nsptest::PumpUntil({&host}, [&] {
      if (NSpMessageHeader* m = NSpMessage_Get(game)) {
        approved = m->what == kNSpJoinApproved;
        NSpMessage_Release(game, m);
        return true;
      }
      return false;
    }));
    ASSERT_TRUE(approved);
    TfrmNetCommon::LobbyGameCallback(game, 3);
  }

  // A bare library game joining this machine's game.
  Peer& Joiner(InetPort port, const std::string& name, const std::string& password = "") {
    // The peer goes into owned_ before the join is tried, so it is freed even if that fails. It
    // may still have no id on return; Seat waits for one.
    auto* p = new Peer;
    owned_.push_back(p);
    const auto data = BuildJoinRequestData(1, 1);
    EXPECT_EQ(nsptest::Join(nsptest::Transport::kInProcess, port, p, name, password, data.data(),
                            16),
              0);
    return *p;
  }

  // Polls this machine (as its timer would) and the peers until done, within a bound.
  bool Until(const std::function<bool()>& done, std::vector<Peer*> peers = {}) {
    // PollNetwork runs before each test of done, so the condition sees the newest state. Peers not
    // passed in are not served here, and a condition on what such a peer received may never come
    // true.
    return nsptest::PumpUntil(peers, [&] {
      frmNetCommon->PollNetwork();
      return done();
    });
  }

  // The peer has joined and this machine has taken it in (profile answered with a list).
  void Seat(Peer& peer, const char* initials = "PE") {
    // Needs this machine to be the host. The peer must have an id and an entry in the player list
    // before its profile is sent, as a profile from someone not at the table is dropped.
    ASSERT_TRUE(Until([&] { return peer.Id() != 0 && FindNetPlayer(peer.Id()) >= 0; }, {&peer}));
    TPlayerProfile p;
    p.id = peer.Id();
    std::strcpy(p.initials, initials);
    std::strcpy(p.puppet, "Zira");
    p.newJoin = 1;
    // Counted before the profile goes out: joining may already have brought a list, and only a
    // later one proves the profile was handled.
    const int lists = peer.Count(kPlayerListMessage);
    SendFrom(peer, BuildPlayerProfileMessage(1, p), 1);
    ASSERT_TRUE(Until([&] { return peer.Count(kPlayerListMessage) > lists; }, {&peer}));
  }

  // Passes ownership of a peer made with new to the fixture, which disposes of it and deletes it
  // in TearDown.
  Peer& Own(Peer* p) {
    owned_.push_back(p);
    return *p;
  }

  TRecordingServices services;

 private:
  std::vector<Peer*> owned_;
};

// A player list of these entries, in this order.
struct TEntry {
  // A skill of 0 is a human. A computer has a skill above 0 and a negative id; ListOf copies both
  // without checking, so a test can also describe a list that must be refused.
  std::int32_t id;
  const char* name;
  std::uint8_t skill = 0;
};

// Neither the number of entries nor the name lengths are checked, so callers keep to the four
// players a list can hold. For a list to be accepted the first entry must be the host, id 1, and
// the receiver must be among the entries.
inline TNetPlayerList ListOf(std::initializer_list<TEntry> entries, std::uint8_t kind = kListChanged) {
  TNetPlayerList list;
  list.kind = kind;
  for (const TEntry& e : entries) {
    TNetPlayerListEntry& x = list.entries[list.count++];
    x.id = e.id;
    std::strcpy(x.name, e.name);
    std::strcpy(x.puppet, "Zira");
    x.skill = e.skill;
    // A computer needs a playing style, and 2 is within the range the reader accepts; a human has
    // 0.
    x.style = e.skill ? 2 : 0;
  }
  return list;
}

// This machine joined a bare host; a bare player Cal sits at the table too.
class JoinerTable : public NetTable {
 protected:
  // The bare host only does what it is told, so the steps a real host would take are made by hand:
  // wait for this machine's profile, let Cal in, then send the list that names all three. Each
  // wait must finish before the next step, since the list needs both joiners' ids.
  void SetUp() override {
    NetTable::SetUp();
    port_ = nsptest::Host(nsptest::Transport::kInProcess, &host);
    // The bare host decides its joins itself, not through this machine's join check.
    NSpGame_InstallJoinRequestHandler(
        host.ref, [](NSpGameReference, NSpJoinRequestMessage*, void*, unsigned char*) { return true; },
        nullptr);
    JoinHere(port_, host);
    me = NSpPlayer_GetMyID(gNetGame);
    ASSERT_TRUE(Until([&] { return host.Count(kPlayerProfileMessage) == 1; }, {&host}));
    other = &Own(new Peer);
    ASSERT_EQ(nsptest::Join(nsptest::Transport::kInProcess, port_, other, "Cal"), 0);
    ASSERT_TRUE(Until([&] { return other->Id() != 0; }, {&host, other}));
    SendFrom(host,
             BuildPlayerListMessage(0, ListOf({{1, "Hostess"}, {me, "Joiner"}, {other->Id(), "Cal"}},
                                              kListPlayerJoined)),
             me);
    ASSERT_TRUE(Until([] { return gNetPlayerCount == 3; }, {&host, other}));
  }
  // The host is a member and not in owned_, so the base class would not dispose of it.
  void TearDown() override {
    host.Dispose();
    NetTable::TearDown();
  }
  // Sends a marker the machine handles visibly, and waits until it has been handled: whatever
  // was sent before it has been handled too.
  void Flush() {
    // The number makes each marker different, so a second Flush cannot be satisfied by the first
    // one's location. Each call adds one entry to locations, which TTableState counts, so two
    // snapshots with a Flush between them are not equal.
    const std::string name = "Marker " + std::to_string(++markers_);
    SendFrom(host, BuildLocationMessage(0, name, 0), me);
    ASSERT_TRUE(Until([&] { return !services.locations.empty() && services.locations.back() == name; },
                      {&host, other}));
  }
  Peer host;
  Peer* other = nullptr;
  NSpPlayerID me = 0;

 private:
  InetPort port_ = 0;
  int markers_ = 0;
};

}  // namespace nettable
