// SPDX-License-Identifier: MIT
// A network hand on one machine against bare library peers: the host's deal at a hand's start
// only, the passes it collects and hands out, and the bids, blind-nil decisions and cards it
// takes only from whoever acts for the seat in turn; a joiner's side of the deal, the hands
// before play, the start of play and the cards passed to it. Whatever a peer sends out of turn,
// for another seat, or that does not fit the hand is dropped and changes nothing.
#include <gtest/gtest.h>

#include "engine/Rules.h"
#include "netgame/GameNetworking.h"
#include "netgame/NetRoster.h"
#include "tests/netgame/NetTableTestSupport.h"

using namespace nettable;

namespace {

// The whole deck: the hand at index i holds the cards 4c + i, so every hand has every suit.
TDealRecord DealOf(std::initializer_list<std::int32_t> ids, std::int32_t firstBidder) {
  TDealRecord d;
  int i = 0;
  for (std::int32_t id : ids) {
    d.ids[i] = id;
    for (int c = 0; c < 13; ++c) d.hands[i][c] = TCard(4 * c + i);
    ++i;
  }
  d.firstBidderId = firstBidder;
  return d;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return int(std::count(lines.begin(), lines.end(), line));
}

TPassRecord PassOf(TPass cards, std::int32_t passer, std::int32_t recipient) {
  return {cards, passer, recipient};
}

// The host with Bob, Cal and a computer player: seats 1 host, 2 Bob, 3 Cal, 4 the computer.
class HostHand : public NetTable {
 protected:
  void SetUp() override {
    NetTable::SetUp();
    const InetPort port = HostHere();
    bob = &Joiner(port, "Bob");
    Seat(*bob);
    cal = &Joiner(port, "Cal");
    Seat(*cal);
    AddComputerPlayer("plaZira.dll");
    ASSERT_EQ(gNetPlayerCount, 4);
    ASSERT_EQ(NetPlayerID(3), -2);
  }

  // The hand dealt as the host's seats hold it, in a phase.
  void Dealt(std::int8_t phase) {
    const TDealRecord d = DealOf({1, bob->Id(), cal->Id(), -2}, bob->Id());
    for (TSeat seat = 1; seat <= 4; ++seat) gHands[seat] = d.hands[seat - 1];
    for (TBid& b : gBids) b = kBidNone;
    gTricks[0] = kEmptyTrick;
    gTrickNumber = 0;
    gSpadesBroken = 0;
    gGamePhase = phase;
  }

  // The passing after these bids: the passing team's records have not passed yet, as the flow
  // leaves them when the passing starts; no human is ready.
  void Passing(TBid seat1, TBid seat2, TBid seat3, TBid seat4) {
    Dealt(kPhasePassing);
    const TBid bids[] = {seat1, seat2, seat3, seat4};
    for (TSeat seat = 1; seat <= 4; ++seat) gBids[seat] = bids[seat - 1];
    std::int16_t team13 = 0, team24 = 0;
    PassCounts(team13, team24);
    ResetPassing();
    for (int i = 0; i < 4; ++i) SetNetPlayerPassDone(i, (i % 2 == 0 ? team13 : team24) == 0);
    ClearHumanReady();
  }

  // Everything that peer sent before has been handled: the host has handled a quiet profile
  // change sent after it, one that changes nothing at the table.
  void Flush(Peer& from) {
    TPlayerProfile same;
    same.id = from.Id();
    std::strcpy(same.initials, "PE");
    std::strcpy(same.puppet, "Zira");
    const int handled = services.profilesHandled;
    SendFrom(from, BuildPlayerProfileMessage(1, same), 1);
    ASSERT_TRUE(Until([&] { return services.profilesHandled > handled; }, {bob, cal}));
  }

  struct TDropped {
    const char* name;
    Peer* from;
    TPeerMessage message;
  };
  void ExpectChangesNothing(std::vector<TDropped> cases) {
    for (TDropped& c : cases) {
      SCOPED_TRACE(c.name);
      const TTableState before = TTableState::Of(services);
      SendFrom(*c.from, c.message, 1);
      Flush(*c.from);
      EXPECT_TRUE(TTableState::Of(services) == before);
    }
  }

  Peer* bob = nullptr;
  Peer* cal = nullptr;
};

}  // namespace

// --- The host ------------------------------------------------------------------------------------

TEST_F(HostHand, DealsOnlyWhenEveryoneIsReadyForAHandToStart) {
  SendFrom(*bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  SendFrom(*cal, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  ASSERT_TRUE(Until([] { return NetPlayerReady(1) && NetPlayerReady(2); }, {bob, cal}));
  EXPECT_EQ(Count(services.flow, "host deal"), 0);
  SendPlayerReady();
  EXPECT_EQ(Count(services.flow, "host deal"), 1);

  // During the hand a ready, sent or handled, never deals again.
  Dealt(kPhasePlay);
  ClearHumanReady();
  SendFrom(*bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  Flush(*bob);
  EXPECT_EQ(NetPlayerReady(1), 0);
  SetAllNetPlayersReady();
  HandlePlayerReadyMessage(bob->Id());
  EXPECT_EQ(Count(services.flow, "host deal"), 1);

  // Between hands the last ready deals the next.
  gGamePhase = kPhaseBetweenHands;
  ClearHumanReady();
  SendPlayerReady();
  SendFrom(*bob, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  SendFrom(*cal, BuildHeaderOnlyMessage(kPlayerReadyMessage, 0), 0);
  ASSERT_TRUE(Until([&] { return Count(services.flow, "host deal") == 2; }, {bob, cal}));
}

TEST_F(HostHand, PassesAreTakenOnceFromTheirPasserOfItsOwnCardsAndCount) {
  gGameRules.passCountNil = 2;
  Passing(kBidNil, 4, 3, 2);  // the host bids nil: the host and Cal pass two cards each
  const THand calHand = gHands[3], bobHand = gHands[2];
  const std::int32_t c = cal->Id(), b = bob->Id();
  const TPass two = {calHand[0], calHand[1], kNoCard, kNoCard};
  ExpectChangesNothing({
      {"a pass in Bob's name", cal, BuildPassCardsMessage(1, PassOf(two, b, -2))},
      {"a pass from Bob, whose team does not pass", bob,
       BuildPassCardsMessage(1, PassOf({bobHand[0], bobHand[1], kNoCard, kNoCard}, b, -2))},
      {"a pass to someone not the partner", cal, BuildPassCardsMessage(1, PassOf(two, c, b))},
      {"three cards of two", cal,
       BuildPassCardsMessage(1, PassOf({calHand[0], calHand[1], calHand[2], kNoCard}, c, 1))},
      {"one card of two", cal,
       BuildPassCardsMessage(1, PassOf({calHand[0], kNoCard, kNoCard, kNoCard}, c, 1))},
      {"a card twice", cal,
       BuildPassCardsMessage(1, PassOf({calHand[0], calHand[0], kNoCard, kNoCard}, c, 1))},
      {"a gap among the cards", cal,
       BuildPassCardsMessage(1, PassOf({calHand[0], kNoCard, calHand[1], kNoCard}, c, 1))},
      {"a card not in the hand", cal,
       BuildPassCardsMessage(1, PassOf({calHand[0], bobHand[0], kNoCard, kNoCard}, c, 1))},
  });
  gGamePhase = kPhaseBidding;
  ExpectChangesNothing({{"a pass during the bidding", cal, BuildPassCardsMessage(1, PassOf(two, c, 1))}});
  gGamePhase = kPhasePassing;
  SendFrom(*cal, BuildPassCardsMessage(1, PassOf(two, c, 1)), 1);
  Flush(*cal);
  EXPECT_EQ(NetPlayerPassDone(2), 1);
  EXPECT_FALSE(HasCard(gHands[3], two[0]));
  TPass toHost;
  GetNetPlayerPassedCards(0, toHost);
  EXPECT_EQ(toHost, two);
  ExpectChangesNothing({{"the same pass again", cal, BuildPassCardsMessage(1, PassOf(two, c, 1))}});

  // A report of cards taken in before any were handed out.
  ExpectChangesNothing({{"a pass done before the hand-out", cal, BuildHeaderOnlyMessage(kPassDoneMessage, 1)}});

  // The host's own pass completes the collection: each recipient gets its cards.
  const TPass hosts = {gHands[1][0], gHands[1][1], kNoCard, kNoCard};
  gHands[1][0] = gHands[1][1] = kNoCard;
  SubmitPass(PassOf(hosts, 1, c));
  ASSERT_EQ(services.flow.back(), "passed " + std::to_string(two[0]) + " " +
                                      std::to_string(two[1]) + " -1 -1");
  ASSERT_TRUE(Until([&] { return cal->Count(kPassedCardsMessage) == 1; }, {bob, cal}));
  EXPECT_EQ(cal->Find(kPassedCardsMessage)->bytes[28], std::uint8_t(hosts[0]));
  EXPECT_TRUE(HasCard(gHands[3], hosts[0]));
  EXPECT_EQ(bob->Count(kPassedCardsMessage), 0);
  EXPECT_EQ(NetPlayerReady(0) + NetPlayerReady(2), 0);
  EXPECT_EQ(NetPlayerReady(1) + NetPlayerReady(3), 2);

  ExpectChangesNothing({{"a pass done from Bob, who got no cards", bob,
                         BuildHeaderOnlyMessage(kPassDoneMessage, 1)}});
  SendFrom(*cal, BuildHeaderOnlyMessage(kPassDoneMessage, 1), 1);
  Flush(*cal);
  EXPECT_EQ(NetPlayerReady(2), 1);
  ExpectChangesNothing({{"Cal's pass done again", cal, BuildHeaderOnlyMessage(kPassDoneMessage, 1)}});
  EXPECT_EQ(Count(services.flow, "begin play"), 0);
  FinishPassing();
  EXPECT_EQ(Count(services.flow, "begin play"), 1);
  EXPECT_EQ(gGamePhase, kPhasePlay);
}

TEST_F(HostHand, AComputerRecipientIsDoneAtOnce) {
  Passing(3, kBidNil, 3, 4);  // Bob bids nil: Bob and the computer pass one card each
  const TPass computers = {gHands[4][12], kNoCard, kNoCard, kNoCard};
  gHands[4][12] = kNoCard;
  SubmitPass(PassOf(computers, -2, bob->Id()));
  const TPass bobs = {gHands[2][0], kNoCard, kNoCard, kNoCard};
  SendFrom(*bob, BuildPassCardsMessage(1, PassOf(bobs, bob->Id(), -2)), 1);
  Flush(*bob);
  EXPECT_TRUE(HasCard(gHands[4], bobs[0]));
  ASSERT_TRUE(Until([&] { return bob->Count(kPassedCardsMessage) == 1; }, {bob, cal}));
  EXPECT_EQ(Count(services.flow, "begin play"), 0);
  SendFrom(*bob, BuildHeaderOnlyMessage(kPassDoneMessage, 1), 1);
  ASSERT_TRUE(Until([&] { return Count(services.flow, "begin play") == 1; }, {bob, cal}));
}

TEST_F(HostHand, DecisionsAreTakenOnlyFromWhoActsForTheSeatInItsTurn) {
  const std::int32_t b = bob->Id(), c = cal->Id();
  Dealt(kPhaseBlindNil);
  gGameRules.allowBlindNilBids = 1;
  gCurrentBidder = 3;
  ExpectChangesNothing({
      {"Bob decides for Cal", bob, BuildBlindNilMessage(0, c, 1)},
      {"Bob decides out of turn", bob, BuildBlindNilMessage(0, b, 1)},
  });
  gBids[3] = kBidBlindNilDeclined;
  ExpectChangesNothing({{"Cal decides twice", cal, BuildBlindNilMessage(0, c, 1)}});
  gBids[3] = kBidNone;
  SendFrom(*cal, BuildBlindNilMessage(0, c, 2), 0);
  Flush(*cal);
  EXPECT_EQ(services.flow.back(), "blind nil 3 yes");
  EXPECT_EQ(services.reactions.back(), (TRecordingServices::TReaction{'s', 3, 90, 0}));

  Dealt(kPhaseBidding);
  gCurrentBidder = 2;
  ExpectChangesNothing({
      {"Cal bids out of turn", cal, BuildBidMessage(0, c, 3)},
      {"Cal bids for Bob", cal, BuildBidMessage(0, b, 3)},
      {"a bid of 14", bob, BuildBidMessage(0, b, 14)},
      {"blind nil after seeing the cards", bob, BuildBidMessage(0, b, -1)},
  });
  gBids[4] = kBidNil;
  ExpectChangesNothing({{"nil beside the partner's nil", bob, BuildBidMessage(0, b, 0)}});
  gCurrentBidder = 4;
  ExpectChangesNothing({{"Bob bids for the computer", bob, BuildBidMessage(0, -2, 3)}});
  gCurrentBidder = 2;
  gGamePhase = kPhaseBlindNil;
  ExpectChangesNothing({{"a bid before the bidding", bob, BuildBidMessage(0, b, 4)}});
  gGamePhase = kPhaseBidding;
  SendFrom(*bob, BuildBidMessage(0, b, 4), 0);
  Flush(*bob);
  EXPECT_EQ(services.flow.back(), "bid 2 4");
  EXPECT_EQ(services.reactions.back(), (TRecordingServices::TReaction{'s', 2, 140, 0}));

  Dealt(kPhasePlay);
  gCurrentPlayer = gTrickLeader = 2;
  // Bob holds every suit and Ruvezo is not broken: his Ruvezo may not lead.
  ASSERT_TRUE(IsSpade(gHands[2][0]));
  gHands[2][5] = kNoCard;
  ExpectChangesNothing({
      {"Cal plays out of turn", cal, BuildPlayCardMessage(0, c, 12)},
      {"Cal plays for Bob", cal, BuildPlayCardMessage(0, b, 12)},
      {"an unbroken Ruvezo led", bob, BuildPlayCardMessage(0, b, 0)},
      {"an empty slot", bob, BuildPlayCardMessage(0, b, 5)},
      {"a slot of 13", bob, BuildPlayCardMessage(0, b, 13)},
  });
  gGamePhase = kPhaseBidding;
  ExpectChangesNothing({{"a card during the bidding", bob, BuildPlayCardMessage(0, b, 12)}});
  gGamePhase = kPhasePlay;
  SendFrom(*bob, BuildPlayCardMessage(0, b, 12), 0);
  Flush(*bob);
  EXPECT_EQ(services.flow.back(), "card 2 12");
}

// --- A joiner ------------------------------------------------------------------------------------

namespace {

// This machine joined with Cal and a computer player: its seats are 1 itself, 2 Cal, 3 the
// computer, 4 the host; the host's are 1 host, 2 this machine, 3 Cal, 4 the computer.
class JoinerHand : public JoinerTable {
 protected:
  void SetUp() override {
    JoinerTable::SetUp();
    SendFrom(host, BuildAddComputerMessage({-2, 3, 2, "King Talmo"}), me);
    Flush();
    ASSERT_EQ(gNetPlayerCount, 4);
    gGamePhase = kPhaseBetweenHands;
  }
  TDealRecord TheDeal() const { return DealOf({1, me, other->Id(), -2}, me); }
  void ExpectChangesNothing(const char* name, Peer& from, TPeerMessage message) {
    SCOPED_TRACE(name);
    const TTableState before = TTableState::Of(services);
    SendFrom(from, message, me);
    Flush();
    TTableState after = TTableState::Of(services);
    after.locations = before.locations;  // the marker's
    EXPECT_TRUE(after == before);
  }
};

}  // namespace

TEST_F(JoinerHand, TakesTheWholeDealFromTheHostBetweenHands) {
  auto poked = [](TPeerMessage m, std::size_t at, std::uint8_t v) {
    m[at] = v;
    return m;
  };
  const TPeerMessage deal = BuildDealMessage(me, TheDeal());
  TDealRecord stranger = TheDeal(), twice = TheDeal(), lostBidder = TheDeal();
  stranger.ids[3] = 99;
  twice.ids[2] = me;
  lostBidder.firstBidderId = 99;
  SetNetPlayerReady(2, 1);
  SetNetPlayerPassDone(2, 0);
  ExpectChangesNothing("a deal from Cal", *other, deal);
  ExpectChangesNothing("a deal naming a stranger", host, BuildDealMessage(me, stranger));
  ExpectChangesNothing("a deal naming a player twice", host, BuildDealMessage(me, twice));
  ExpectChangesNothing("a deal whose first bidder is not here", host,
                       BuildDealMessage(me, lostBidder));
  ExpectChangesNothing("a card twice", host, poked(deal, 45, deal[44]));
  ExpectChangesNothing("a hand a card short", host, poked(deal, 44, 0xff));
  gGamePhase = kPhaseBidding;
  ExpectChangesNothing("a deal during the bidding", host, deal);

  gGamePhase = kPhaseBetweenHands;
  SendFrom(host, deal, me);
  Flush();
  EXPECT_EQ(services.flow.back(), "dealt");
  EXPECT_EQ(gGamePhase, kPhaseDeal);
  EXPECT_EQ(gCurrentBidder, 1);
  EXPECT_EQ(gDealer, 4);
  EXPECT_EQ(gHands[1], TheDeal().hands[1]);
  EXPECT_EQ(gHands[4], TheDeal().hands[0]);
  // As the host's deal does: nobody ready, nobody in the middle of a pass.
  EXPECT_EQ(NetPlayerReady(2), 0);
  EXPECT_EQ(NetPlayerPassDone(2), 1);
}

TEST_F(JoinerHand, TakesTheHandsAndTheStartOfPlayOnlyWhenPlayIsAboutToBegin) {
  const TDealRecord dealt = TheDeal();
  for (int i = 0; i < 4; ++i) gHands[SeatOfNetPlayer(dealt.ids[i])] = dealt.hands[i];
  TDealRecord after = dealt;
  std::swap(after.hands[1][0], after.hands[2][0]);
  SortHand(after.hands[1]);
  SortHand(after.hands[2]);
  TPlayBeginRecord begin;
  begin.leaderId = other->Id();
  gGamePhase = kPhasePlay;
  ExpectChangesNothing("hands during play", host, BuildHandInfoMessage(me, after));
  ExpectChangesNothing("a start during play", host, BuildPlayBeginMessage(me, begin));
  gGamePhase = kPhaseAwaitPlay;
  ExpectChangesNothing("hands from Cal", *other, BuildHandInfoMessage(me, after));
  TPlayBeginRecord stranger = begin;
  stranger.leaderId = 99;
  ExpectChangesNothing("a start led by a stranger", host, BuildPlayBeginMessage(me, stranger));

  SendFrom(host, BuildHandInfoMessage(me, after), me);
  SendFrom(host, BuildPlayBeginMessage(me, begin), me);
  Flush();
  EXPECT_EQ(gHands[1], after.hands[1]);
  EXPECT_EQ(gHands[2], after.hands[2]);
  EXPECT_EQ(gGamePhase, kPhasePlay);
  EXPECT_EQ(gCurrentPlayer, 2);
  EXPECT_EQ(gTrickLeader, 2);
  EXPECT_EQ(services.flow.back(), "turn new");
}

TEST_F(JoinerHand, TakesOnlyItsPartnersPassedCardsAndOnce) {
  const TDealRecord dealt = TheDeal();
  for (int i = 0; i < 4; ++i) gHands[SeatOfNetPlayer(dealt.ids[i])] = dealt.hands[i];
  gGamePhase = kPhasePassing;
  gGameRules.passCountNil = 2;
  gBids[1] = kBidNil;
  gBids[2] = 4;
  gBids[3] = 4;
  gBids[4] = 3;
  const TPass partners = {gHands[3][11], gHands[3][12], kNoCard, kNoCard};
  ExpectChangesNothing("cards from Cal", *other, BuildPassedCardsMessage(me, partners));
  ExpectChangesNothing("one card of two", host,
                       BuildPassedCardsMessage(me, {gHands[3][12], kNoCard, kNoCard, kNoCard}));
  ExpectChangesNothing("a card of Cal's", host,
                       BuildPassedCardsMessage(me, {gHands[3][12], gHands[2][0], kNoCard, kNoCard}));
  ExpectChangesNothing("a card of this machine's own", host,
                       BuildPassedCardsMessage(me, {gHands[3][12], gHands[1][0], kNoCard, kNoCard}));
  gBids[1] = 3;
  ExpectChangesNothing("cards when this team passes none", host,
                       BuildPassedCardsMessage(me, partners));
  gBids[1] = kBidNil;
  SendFrom(host, BuildPassedCardsMessage(me, partners), me);
  Flush();
  EXPECT_EQ(services.flow.back(), "passed " + std::to_string(partners[0]) + " " +
                                      std::to_string(partners[1]) + " -1 -1");
  // Taken in, the same cards again are refused.
  gHands[1][0] = kNoCard;
  gHands[1][1] = kNoCard;
  AddPassedCards(gHands[1], partners);
  ExpectChangesNothing("the same cards again", host, BuildPassedCardsMessage(me, partners));
}
