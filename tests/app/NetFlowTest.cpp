// SPDX-License-Identifier: MIT
// The network forms of the flow that every machine runs alike, on a scripted table: the turn
// texts with the lowest-club rules, the trick winner's prefix, the pass instruction and the
// rating change at a game's end.
#include <gtest/gtest.h>

#include "app/GameFlow.h"
#include "app/Settings.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPlayers.h"
#include "tests/app/FlowTestSupport.h"
#include "tests/netgame/NetTableTestSupport.h"

namespace {

class TTableTexts final : public TScriptedServices {
 public:
  std::vector<std::string> tableTexts;
  int blindNilPrompts = 0;
  void ShowTableMessage(const std::string& text) override { tableTexts.push_back(text); }
  void ShowBlindNilPrompt(int state) override { blindNilPrompts += state == 1; }
};

// What the hand's handlers record through reaches this flow, as the program's binding does.
class TFlowBinding final : public nettable::TRecordingServices {
 public:
  explicit TFlowBinding(TGameFlow& flow) : flow_(flow) {}
  void SetBlindNilDecision(TSeat seat, bool blindNil) override {
    flow_.SetBlindNilDecision(seat, blindNil);
  }
  void SetBid(TSeat seat, TBid bid) override { flow_.SetBid(seat, bid); }

 private:
  TGameFlow& flow_;
};

class NetFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gGameRules = kDefaultGameRules;
    gGameMode = kGameModeNet;
    ResetGameTables();
    // Four players; this machine's record is the first, so each seat's id is seat + 10.
    gNetPlayerCount = 4;
    gMyNetPlayerIndex = 0;
    for (int i = 0; i < 4; ++i) SetNetPlayerID(i, 11 + i);
    InstallNetGameServices(&binding);
  }
  void TearDown() override {
    InstallNetGameServices(nullptr);
    gGameMode = kGameModeSolo;
    gNetPlayerCount = 0;
  }
  std::string Last() const { return svc.tableTexts.empty() ? "" : svc.tableTexts.back(); }

  TTableTexts svc;
  TGameFlow flow{svc};
  TFlowBinding binding{flow};
};

}  // namespace

TEST_F(NetFlowTest, TurnTextsAndTheLowestClubRules) {
  struct Case {
    const char* name;
    std::uint8_t leadStyle;
    TSeat leader, current;
    bool newHand, clubs;
    int cardsInTrick;
    const char* text;
  };
  const Case cases[] = {
      {"style 3, the leader", kLeadTwoOfClubs, 1, 1, true, true, 0, "You must lead your lowest club."},
      {"style 3, another leads", kLeadTwoOfClubs, 2, 1, true, true, 1, "Your turn..."},
      {"style 4, another leads", kLeadTwoOfClubsLow, 2, 1, true, true, 1,
       "You must play your lowest club."},
      {"style 4, no club", kLeadTwoOfClubsLow, 1, 1, true, false, 0, "Your lead..."},
      {"style 4, a later trick", kLeadTwoOfClubsLow, 1, 1, false, true, 0, "Your lead..."},
      {"another's card awaited", kLeadHighBidder, 1, 3, false, true, 2, "Waiting for Partner to play."},
      {"another's lead awaited", kLeadHighBidder, 4, 4, true, true, 0, "Waiting for the lead."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGameRules.leadStyle = c.leadStyle;
    gTrickLeader = c.leader;
    gCurrentPlayer = c.current;
    gHands[1] = kEmptyHand;
    gHands[1][0] = c.clubs ? TCard(27) : TCard(14);
    gTricks[gTrickNumber] = kEmptyTrick;
    for (int k = 0; k < c.cardsInTrick; ++k) gTricks[gTrickNumber][1 + (c.leader + k - 1) % 4] = TCard(40 + k);
    flow.ShowNetTurnStatus(c.newHand);
    EXPECT_EQ(Last(), c.text);
  }
}

// The winner is named once, at the next lead after the trick.
TEST_F(NetFlowTest, TheTrickWinnerIsNamedAtTheNextLeadOnly) {
  gTricks[0] = kEmptyTrick;
  flow.ShowNetTrickWinner(2);
  EXPECT_EQ(Last(), "Left won the trick.");
  gTrickLeader = gCurrentPlayer = 2;
  flow.ShowNetTurnStatus(false);
  EXPECT_EQ(Last(), "Left won the previous trick. Waiting for the lead.");
  gTricks[0][2] = TCard(5);
  gCurrentPlayer = 3;
  flow.ShowNetTurnStatus(false);
  EXPECT_EQ(Last(), "Waiting for Partner to play.");
  gTricks[0] = kEmptyTrick;
  gTrickLeader = gCurrentPlayer = 1;
  flow.ShowNetTurnStatus(false);
  EXPECT_EQ(Last(), "Your lead...");
  flow.ShowNetTrickWinner(1);
  flow.ShowNetTurnStatus(false);
  EXPECT_EQ(Last(), "You won the previous trick. Your lead...");
}

// The network's pieces carry a blank of their own: two after "pass", and " ." at the end.
TEST_F(NetFlowTest, ThePassInstructionAtANetworkTable) {
  gGameRules.passCountNil = 2;
  gGameRules.passCountBlindNil = 1;
  gBids[1] = kBidNil;
  gBids[3] = 4;
  gBids[2] = gBids[4] = 3;
  flow.NetPassingStart();
  EXPECT_EQ(svc.gameMessages.back(), " You bid nil, pass  two high cards to Partner .");
  EXPECT_EQ(gPassCount, 2);
  gBids[1] = 4;
  gBids[3] = kBidBlindNil;
  flow.NetPassingStart();
  EXPECT_EQ(svc.gameMessages.back(), "Partner bid nil, pass  one low card.");
}

TEST_F(NetFlowTest, RatingChangeAtAGamesEnd) {
  struct Case {
    std::int32_t own, left, partner, right;
    bool won;
    std::int32_t after;
  };
  const Case cases[] = {
      {1500, 1600, 2000, 0, true, 1520},     // the partner never counts; unrated counts 1600
      {1500, 1600, 2000, 0, false, 1488},
      {105, 205, 1600, 205, false, 100},     // 105 losing 12: never below 100
      {1000, 2000, 1000, 2000, false, 1000 - 1},  // an opponent far above: lost, at least 1
      {2000, 1000, 1000, 1000, true, 2000 + 1},   // far below: won, at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own);
    gNetPlayerCount = 4;
    gMyNetPlayerIndex = 1;
    const std::int32_t ratings[4] = {c.right, c.own, c.left, c.partner};  // seats from index 1
    for (int i = 0; i < 4; ++i) SetNetPlayerRating(i, ratings[i]);
    flow.UpdateRating(c.won);
    EXPECT_EQ(NetPlayerRating(1), c.after);
  }
}

// A seat whose partner bid blind nil is not asked, on every machine alike and without a message;
// the local player is then never shown the question.
TEST_F(NetFlowTest, BlindNilBesideThePartnersIsDeclinedForTheSeatAtOnce) {
  for (const bool bothMayBidNil : {true, false}) {
    SCOPED_TRACE(bothMayBidNil);
    ResetHandTables();
    svc.blindNilPrompts = 0;
    gGameRules.allowBlindNilBids = 1;
    gGameRules.allowBothPartnersToBidNil = bothMayBidNil;
    gGamePhase = kPhaseBlindNil;
    gBids[2] = kBidBlindNilDeclined;
    gCurrentBidder = 3;
    flow.SetBlindNilDecision(3, true);
    flow.NetBlindNilStep(3);
    EXPECT_EQ(Last(), "Partner bid Blind Nil. Right is deciding about Blind Nil.");
    flow.SetBlindNilDecision(4, false);
    flow.NetBlindNilStep(4);
    EXPECT_EQ(Last(), "Right did not bid Blind Nil. Will you will bid Blind Nil?");
    EXPECT_EQ(svc.blindNilPrompts, bothMayBidNil ? 1 : 0);
    EXPECT_EQ(gBids[1], bothMayBidNil ? kBidNone : kBidBlindNilDeclined);
    EXPECT_EQ(flow.PhaseStep, bothMayBidNil ? 0 : 1);
  }
  // The declined seat's cards turn up, and every seat but the blind-nil bidder's bids as usual.
  svc.animationLeft = 0;
  ASSERT_TRUE(flow.BlindNilStep());
  EXPECT_EQ(flow.PhaseStep, 2);
  flow.BlindNilStep();
  EXPECT_EQ(Last(), "Left is bidding.");
  EXPECT_EQ(gGamePhase, kPhaseBidding);
  EXPECT_EQ(gBids[1], kBidNone);
  EXPECT_EQ(gBids[3], kBidBlindNil);

  // In the bidding, the blind-nil bidder's turn is taken at once.
  flow.SetBid(2, 4);
  flow.NetBiddingStep();
  EXPECT_EQ(Last(), "Left bid 4. Partner is bidding.");
  EXPECT_EQ(gBids[3], kBidBlindNil);
  EXPECT_EQ(flow.ActingSeat, 3);
  EXPECT_EQ(flow.PhaseStep, 1);
}
