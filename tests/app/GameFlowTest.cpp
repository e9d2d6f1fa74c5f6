// SPDX-License-Identifier: MIT
#include "app/GameFlow.h"

#include <gtest/gtest.h>

#include <set>

#include "app/Settings.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "scene/SoundEffects.h"
#include "tests/app/FlowTestSupport.h"

namespace {

// Runs the real flow against the scripted services. The game's state lives in globals that outlast
// a test, so SetUp puts them back before each one; the helpers then feed clicks and ticks to the
// flow and read those globals to see where it stands.
class GameFlowTest : public ::testing::Test {
 protected:
  // The general reset comes first and the values the tests depend on are set after it, so they win
  // over its defaults. Speed 0 keeps the waits short, and the fixed seed gives the same deals on
  // every run.
  void SetUp() override {
    ResetSettingsGlobals();
    gGameRules = kDefaultGameRules;
    gSeatLevels = kDefaultSeatLevels;
    gGameMode = kGameModeSolo;
    gGamePhase = kPhaseIdle;
    gDemonstration = 0;
    gAutoFinish = 0;
    gGameSpeed = 0;
    gTalkingPuppets = 0;
    gWaitForClick = 0;
    SeedRandom(1);
    ResetGameTables();
  }

  // Aims two pixels inside the corner, so the hit does not depend on whether the edges belong to
  // the rectangle.
  void ClickRect(const TRect& r) { svc.Click(r.left + 2, r.top + 2); }
  // True means the step used the current message; a step that only moves the game on returns
  // false.
  bool Step() { return flow.GameStep(); }
  // Ticks until the flow reaches the phase and sub-step, at most limit ticks.
  bool RunUntil(std::int8_t phase, int step, int limit = 5000) {
    // The target is tested before the clock moves, so a flow that is already there returns true
    // without a tick. The limit turns a stuck flow into a failed test instead of a hang.
    for (int i = 0; i < limit; ++i) {
      if (gGamePhase == phase && flow.PhaseStep == step && svc.AnimationDone()) return true;
      svc.Tick();
      Step();
    }
    return false;
  }
  int FirstLegalSlot() {
    for (int slot = 0; slot < 13; ++slot)
      if (gHands[1][slot] != kNoCard && IsLegalPlay(gHands[1], slot)) return slot;
    return -1;
  }
  int FirstIllegalSlot() {
    for (int slot = 0; slot < 13; ++slot)
      if (gHands[1][slot] != kNoCard && !IsLegalPlay(gHands[1], slot)) return slot;
    return -1;
  }

  TScriptedServices svc;
  TGameFlow flow{svc};
};

// A user who answers every question and plays every hand until the game is over. It also
// tries an illegal card whenever it has one, and checks that every hand plays 52 distinct cards.
struct UserScript {
  // Cleared after the first blind nil question, so later hands are answered with N.
  bool sayBlindNil = false;
  bool bidNilOnce = false;
  int illegalTries = 0, handsPlayed = 0, passes = 0;
};

}  // namespace

// Variants: 0 plain, 1 blind nil said, 2 wait for click, 3 tutor; lead styles 1..4 in turn.
class CompleteGameTest : public GameFlowTest, public ::testing::WithParamInterface<int> {};

// Plays a whole solo game through input alone. Each round gives the flow one tick, the input that
// its phase and sub-step call for, and one step; the checks after the loop then compare the score,
// the statistics and the records of the services.
TEST_P(CompleteGameTest, EndsWithUnequalTotalsAtTheTarget) {
  {
    const int variant = GetParam();
    gGameRules.gameTo = 250;
    gGameRules.allowBlindNilBids = variant % 2;
    gGameRules.sandbags = 1;
    gGameRules.leadStyle = static_cast<std::uint8_t>(1 + variant);
    gGameRules.passCountNil = 2;
    gGameRules.passCountBlindNil = 3;
    gWaitForClick = variant == 2;
    gFlashScore = 1;
    gTutor = variant == 3;
    UserScript user;
    user.sayBlindNil = variant == 1;
    user.bidNilOnce = true;
    flow.NewSoloGame();
    ASSERT_EQ(gGamePhase, kPhaseDeal);

    std::set<int> seen;
    int guard = 0;
    // The guard ends a game that never finishes; the check that gameOvers is 1 then fails in place
    // of an endless loop.
    while (svc.gameOvers == 0 && ++guard < 400000) {
      svc.Tick();
      // No input is given during an animation, but the flow is still stepped so that it can notice
      // the end.
      if (!svc.AnimationDone()) {
        Step();
        continue;
      }
      const int phase = gGamePhase;
      if (phase == kPhaseBlindNil && flow.PhaseStep == 0) {
        svc.Key(user.sayBlindNil ? 'Y' : 'N');
        user.sayBlindNil = false;
      } else if (phase == kPhaseBidding && flow.PhaseStep == 0 && gCurrentBidder == 1 &&
                 svc.IsBidPanelShown()) {
        // The nil is held back while the partner has bid 0, since the rules can refuse a second
        // nil in the team. The flag then stays set and the next hand tries again.
        if (user.bidNilOnce && gBids[3] != 0) {
          ClickRect(TScriptedServices::ButtonRect(0));
          user.bidNilOnce = false;
        } else {
          svc.Key('3');
        }
      } else if (phase == kPhasePassing && flow.PhaseStep == 0 && svc.GetPassButtonState() != 0) {
        // A chosen card leaves the hand, so LastCardSlot finds another one each time until
        // gPassCount cards are selected. After that the button completes the pass.
        if (CountPass(gPassSelection) < gPassCount) {
          ClickRect(TScriptedServices::SlotRect(LastCardSlot(gHands[1])));
        } else {
          ClickRect(TScriptedServices::kPassButton);
        }
      } else if (phase == kPhasePassing && flow.PhaseStep == 1) {
        svc.Click(1, 1);
        ++user.passes;
      } else if (phase == kPhasePlay && flow.PhaseStep == 0 && gCurrentPlayer == 1) {
        const int illegal = FirstIllegalSlot();
        if (illegal >= 0 && user.illegalTries < 5) {
          ++user.illegalTries;
          // An illegal click is used up and answered with a sound, but the hand and the sub-step
          // must stay as they were. Five tries are enough to show this without slowing the game.
          const THand before = gHands[1];
          const std::size_t sounds = svc.sounds.size();
          ClickRect(TScriptedServices::SlotRect(illegal));
          EXPECT_TRUE(Step());
          EXPECT_EQ(gHands[1], before);
          ASSERT_GT(svc.sounds.size(), sounds);
          EXPECT_EQ(svc.sounds.back(), int(kWaveIllegalCard));
          EXPECT_EQ(flow.PhaseStep, 0);
          // The illegal try took a step of its own, so it gets a tick of its own before the legal
          // card is clicked.
          svc.Tick();
        }
        ClickRect(TScriptedServices::SlotRect(FirstLegalSlot()));
      } else if (phase == kPhasePlay && (flow.PhaseStep == 2 || flow.PhaseStep == 4)) {
        // Sub-step 2 is the wait for a click after a trick, and sub-step 4 comes once the hand is
        // scored. The place of the click does not matter.
        svc.Click(1, 1);
      }
      // Taken before the step because the step can change the trick number. Scoring leaves it at
      // 12, so the sub-step is needed as well to tell a finished hand from the last trick still
      // being played.
      const int trickBefore = gTrickNumber;
      Step();
      if (gGamePhase == kPhasePlay && flow.PhaseStep >= 4 && flow.PhaseStep <= 6 &&
          trickBefore == 12 && seen.empty()) {
        // The hand is scored: every card was played exactly once.
        for (int t = 0; t < 13; ++t)
          for (int seat = 1; seat <= 4; ++seat) {
            // Entry 0 of a trick belongs to no seat, so seats 1 to 4 over 13 tricks give the 52
            // cards.
            const TCard card = gTricks[t][seat];
            ASSERT_NE(card, kNoCard);
            EXPECT_TRUE(seen.insert(card).second) << "card played twice: " << int(card);
          }
        EXPECT_EQ(seen.size(), 52u);
        ++user.handsPlayed;
      }
      // Emptied only at the next deal. The scored sub-steps last for several rounds, and a filled
      // set keeps the same hand from being checked and counted again.
      if (gGamePhase == kPhaseDeal) seen.clear();
    }
    ASSERT_EQ(svc.gameOvers, 1);
    EXPECT_NE(gTeamScores[0], gTeamScores[1]);
    EXPECT_TRUE(gTeamScores[0] >= 250 || gTeamScores[1] >= 250);
    EXPECT_EQ(svc.lastGameWon, gTeamScores[0] > gTeamScores[1]);
    EXPECT_EQ(gSoloPlayed, 1);
    EXPECT_EQ(gSoloWon + gSoloLost, 1);
    EXPECT_GT(user.handsPlayed, 0);
    EXPECT_GT(svc.scoreRolls, 0);
    // Start line, then per hand at least points, rule and totals; the last line is the totals.
    ASSERT_GE(svc.history.size(), 4u);
    EXPECT_EQ(svc.history.back(),
              std::to_string(gTeamScores[0]) + " " + std::to_string(gTeamScores[1]));
    // The click ends the game-over scene; the next step returns to idle with the result line.
    ASSERT_TRUE(RunUntil(kPhasePlay, 7));
    svc.Click(1, 1);
    EXPECT_TRUE(Step());
    svc.Tick();
    Step();
    EXPECT_EQ(gGamePhase, kPhaseIdle);
    ASSERT_FALSE(svc.statusTexts.empty());
    EXPECT_EQ(svc.statusTexts.back(), SoloResultLine());
    // These counts prove that the script really reached the illegal cards and the passing; without
    // them a game that skipped both would pass as well.
    EXPECT_GT(user.illegalTries, 0);
    EXPECT_GT(user.passes, 0);  // the local nil was followed by the card exchange
    EXPECT_FALSE(svc.reactions.empty());
  }
}

// The end of the range is left out, so this gives the variants 0 to 3. Blind nil bids are allowed
// in 1 and 3.
INSTANTIATE_TEST_SUITE_P(Variants, CompleteGameTest, ::testing::Range(0, 4));

TEST_F(GameFlowTest, DealGoesStraightToBiddingWithoutBlindNil) {
  gGameRules.allowBlindNilBids = 0;
  flow.NewSoloGame();
  EXPECT_EQ(gGamePhase, kPhaseDeal);
  EXPECT_EQ(flow.PhaseStep, 1);
  EXPECT_EQ(CountCards(gHands[1]), 13);
  svc.Click(1, 1);
  EXPECT_FALSE(Step());  // a click during the deal is never consumed
  EXPECT_EQ(gGamePhase, kPhaseDeal);
  // The deal animation lasts 3 ticks, so ten leave room for the change of phase but would expose
  // an extra question in between.
  ASSERT_TRUE(RunUntil(kPhaseBidding, 0, 10));
  EXPECT_EQ(gCurrentBidder, NextPlayer(gDealer));
}

TEST_F(GameFlowTest, NewGameStartsUsAtTheHandicapAndAddsTheStartLine) {
  gGameRules.handicap = -50;
  svc.history = {"10 20"};
  gClearScorePad = 0;
  flow.NewSoloGame();
  EXPECT_EQ(gTeamScores[0], -50);
  EXPECT_EQ(gTeamScores[1], 0);
  // With gClearScorePad at 0 the old lines stay and a double rule parts them from the new game.
  // With 1 the pad is emptied first, so no rule is needed.
  EXPECT_EQ(svc.history, (std::vector<std::string>{"10 20", "=", "-50 0"}));
  gClearScorePad = 1;
  flow.NewSoloGame();
  EXPECT_EQ(svc.history, (std::vector<std::string>{"-50 0"}));
}

TEST_F(GameFlowTest, BlindNilYesIsTakenAtOnceWhenTheBiddingReachesTheLocalPlayer) {
  gGameRules.allowBlindNilBids = 1;
  flow.NewSoloGame();
  ASSERT_TRUE(RunUntil(kPhaseBlindNil, 0));
  EXPECT_EQ(gCurrentBidder, 1);
  // The Yes button starts at x 100 and the No button at x 200, so this click hits neither: it
  // beeps, is not used up and leaves the question open.
  svc.Click(0, 0);  // outside both buttons
  EXPECT_FALSE(Step());
  EXPECT_EQ(svc.beeps, 1);
  ClickRect(TScriptedServices::kYes);
  EXPECT_TRUE(Step());
  EXPECT_EQ(gBids[1], kBidBlindNil);
  EXPECT_EQ(svc.locationSounds.back(), 20);
  ASSERT_TRUE(RunUntil(kPhaseBidding, 0));
  // The answer is stored ahead of time, yet the bidding still starts with the seat after the
  // dealer and not with the local player.
  EXPECT_EQ(gCurrentBidder, NextPlayer(gDealer));
  // The computers bid in turn; seat 1's blind nil goes through without the panel.
  for (int i = 0; i < 3000 && gGamePhase == kPhaseBidding; ++i) {
    svc.Tick();
    Step();
  }
  EXPECT_EQ(gBids[1], kBidBlindNil);
  EXPECT_FALSE(svc.IsBidPanelShown());
  EXPECT_NE(gGamePhase, kPhaseBidding);
}

// Calls ReadBidInput directly with the partner's nil already set. A refused nil comes back as
// kBidNone with handled still false, from the key and the button alike, while the bids 9 and 12
// are accepted under both settings.
TEST_F(GameFlowTest, PartnersNilRefusesTheNilDigitUnlessDoubleNilIsAllowed) {
  gGamePhase = kPhaseBidding;
  gBids[3] = kBidNil;
  gCurrentBidder = 1;
  for (int both = 0; both < 2; ++both) {
    SCOPED_TRACE(both);
    gGameRules.allowBothPartnersToBidNil = static_cast<std::uint8_t>(both);
    bool handled = false;
    svc.Key('0');
    EXPECT_EQ(flow.ReadBidInput(handled), both ? 0 : kBidNone);
    EXPECT_EQ(handled, both == 1);
    ClickRect(TScriptedServices::ButtonRect(0));
    EXPECT_EQ(flow.ReadBidInput(handled), both ? 0 : kBidNone);
    svc.Key('9');
    EXPECT_EQ(flow.ReadBidInput(handled), 9);
    // A single digit key reaches no further than 9, so 12 has to come from its button.
    ClickRect(TScriptedServices::ButtonRect(12));
    EXPECT_EQ(flow.ReadBidInput(handled), 12);
  }
}

TEST_F(GameFlowTest, ComputerBidDelaysAndReactions) {
  struct Case {
    std::uint8_t talking;
    int speed, firstTick;
  };
  // At speed 0 the thinking delay is 4 ticks: 4 with talking puppets, 3 without.
  for (const Case& c : {Case{1, 0, 4}, Case{0, 0, 3}}) {
    SCOPED_TRACE(int(c.talking));
    gTalkingPuppets = c.talking;
    gGameSpeed = static_cast<std::int16_t>(c.speed);
    // A deadline left from the case before would shorten this one. The clock is then moved by
    // single ticks instead of by Tick, whose steps of 3 could not tell a delay of 3 from one of 4.
    svc.ResetTimers();
    bool handled = false;
    const std::uint64_t start = svc.now;
    int got = kBidNone;
    while ((got = flow.GetBid(2, handled)) == kBidNone) ++svc.now;
    EXPECT_EQ(svc.now - start, static_cast<std::uint64_t>(c.firstTick));
    EXPECT_TRUE(handled);
  }
  svc.reactions.clear();
  // Talking is still off from the second case. A bid of 8 brings a gesture, while a bid of 3 and a
  // nil are spoken, each with its own group number.
  flow.SoloBidMade(2, 8);
  flow.SoloBidMade(4, 3);
  flow.SoloBidMade(3, 0);
  EXPECT_EQ(svc.reactions,
            (std::vector<std::string>{"gesture 2 180 0", "speak 4 130 0", "speak 3 100 0"}));
}

TEST_F(GameFlowTest, PassInstructionsAndTakingACardBack) {
  struct Case {
    TBid bid1, bid3;
    int passNil, passBlind;
    const char* text;
  };
  // The first row has the local player blind nil, so passCountBlindNil gives three high cards. In
  // the second the partner's plain nil takes passCountNil, where one card needs the singular. The
  // third is the partner's blind nil with four.
  const Case cases[] = {
      {-1, 3, 2, 3, " You bid nil, pass three high cards to Partner . "},
      {4, 0, 1, 3, "Partner bid nil, pass one low card."},
      {4, -1, 1, 4, "Partner bid nil, pass four low cards."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetHandTables();
    ShuffleDeck(gDeck);
    DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
    // The deal phase is skipped here, so the shown hand is set directly from the dealt one.
    flow.ShownHand = gHands[1];
    gBids[1] = c.bid1, gBids[2] = 2, gBids[3] = c.bid3, gBids[4] = 3;
    gGameRules.passCountNil = c.passNil;
    gGameRules.passCountBlindNil = c.passBlind;
    gGamePhase = kPhasePassing;
    flow.PhaseStep = 0;
    // Hiding the button first makes sure that the state of 1 checked below comes from this step
    // and not from the case before.
    svc.HidePassButton();
    svc.message = {};
    EXPECT_FALSE(Step());
    EXPECT_EQ(svc.gameMessages.back(), c.text);
    EXPECT_EQ(svc.GetPassButtonState(), 1);
  }
  // Choose slots 3 and 7, take slot 3's card back: it returns to slot 3.
  const TCard third = gHands[1][3];
  ClickRect(TScriptedServices::SlotRect(3));
  EXPECT_TRUE(Step());
  ClickRect(TScriptedServices::SlotRect(7));
  EXPECT_TRUE(Step());
  EXPECT_EQ(gHands[1][3], kNoCard);
  ClickRect(TScriptedServices::PlaceRect(0));
  EXPECT_TRUE(Step());
  EXPECT_EQ(gHands[1][3], third);
  // Place 0 is left empty: the card from slot 7 does not move up to fill the gap.
  EXPECT_EQ(gPassSelection[0], kNoCard);
  EXPECT_EQ(svc.GetPassButtonState(), 1);
}

TEST_F(GameFlowTest, FirstLeaderByLeadStyle) {
  ResetHandTables();
  gDealer = 2;
  // Seats 1 and 2 tie for the highest bid, and under style 2 seat 1 leads. Style 1 gives the seat
  // after the dealer, here 3.
  gBids[1] = 4, gBids[2] = 4, gBids[3] = 3, gBids[4] = 2;
  gHands[4][0] = kTwoOfClubs;
  struct Case {
    std::uint8_t style;
    TSeat leader;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 1}, Case{3, 4}, Case{4, 4}}) {
    SCOPED_TRACE(int(c.style));
    gGameRules.leadStyle = c.style;
    EXPECT_EQ(flow.FirstLeader(), c.leader);
  }
  // Nil and blind nil rank below every number.
  gGameRules.leadStyle = 2;
  // A blind nil is stored as -1 and a nil as 0, so the single trick bid by seat 4 is the highest.
  gBids[1] = 0, gBids[2] = -1, gBids[3] = 0, gBids[4] = 1;
  EXPECT_EQ(flow.FirstLeader(), 4);
}

namespace {
// Bids and tricks that leave team Us with `overtricks` bags and Them with none.
void SetUpHand(int overtricks) {
  // Seat 1 takes all the tricks of team Us against a team bid of 2, and seat 2 takes the rest.
  // With 1 overtrick that is 3 and 10, so seat 2 bids 10 and makes it exactly. With 11 nothing is
  // left for seat 2, and the bid falls back to 1 because 0 would be a nil.
  for (int seat = 1; seat <= 4; ++seat) gTricksTaken[seat] = 0;
  gBids[1] = 1, gBids[3] = 1;
  gTricksTaken[1] = static_cast<std::int16_t>(2 + overtricks);
  gBids[2] = 13 - gTricksTaken[1] > 0 ? 13 - gTricksTaken[1] : 1;
  gBids[4] = 0;  // a nil that succeeds keeps Them's bags at 0
  gTricksTaken[2] = static_cast<std::int16_t>(13 - gTricksTaken[1]);
  // ScoreHand expects all 13 tricks to be taken and sets the number back to 12, so this has to be
  // set again before another call.
  gTrickNumber = 13;
}
}  // namespace

TEST_F(GameFlowTest, SandbagPenaltyLoops) {
  struct Case {
    std::int16_t bagsBefore;
    int overtricks;
    std::int32_t count, penalty;
    std::int16_t bagsAfter, usPenalty;
  };
  // The overtricks are added to the old bags before the count is taken off. In the first row 10
  // and 11 make 21, which holds two tens and leaves 1; in the last, 10 bags hold two fives at 150
  // points each. Exactly reaching the count, as 9 and 1 do, already costs a penalty.
  const Case cases[] = {
      {10, 11, 10, 100, 1, -200},  // two penalties at once
      {8, 1, 10, 100, 9, 0},
      {9, 1, 10, 100, 0, -100},
      {0, 10, 5, 150, 0, -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bagsBefore);
    gGameRules.sandbags = 1;
    gGameRules.sandbagsCount = c.count;
    gGameRules.sandbagsPenalty = c.penalty;
    gTeamScores[0] = gTeamScores[1] = 0;
    gTeamBags[0] = c.bagsBefore;
    gTeamBags[1] = 0;
    SetUpHand(c.overtricks);
    flow.ScoreHand();
    EXPECT_EQ(gTeamBags[0], c.bagsAfter);
    EXPECT_EQ(flow.SandbagPenalties[0], c.usPenalty);
    EXPECT_EQ(gTeamScores[0], flow.HandPoints[0] + c.usPenalty);
    EXPECT_EQ(gTrickNumber, 12);
  }
  // A damaged rules record with no count never loops.
  gGameRules.sandbagsCount = 0;
  SetUpHand(3);
  flow.ScoreHand();
  EXPECT_EQ(flow.SandbagPenalties[0], 0);
}

TEST_F(GameFlowTest, GameOverOnlyWithUnequalTotalsAtTheTarget) {
  struct Case {
    std::int16_t us, them;
    bool over;
  };
  gGameRules.gameTo = 500;
  gGameRules.sandbags = 0;
  // Equal totals go on even above the target, and one team at exactly 500 is enough to end the
  // game when the other has 499.
  for (const Case& c :
       {Case{510, 510, false}, Case{505, 510, true}, Case{499, 480, false}, Case{500, 499, true}}) {
    SCOPED_TRACE(c.us);
    SetUpHand(0);
    gTeamScores[0] = 0, gTeamScores[1] = 0;
    // The first scoring runs from zero just to learn what the hand is worth. Those points are
    // taken off the wanted totals, so the second scoring of the same hand lands exactly on them.
    flow.ScoreHand();
    const std::int16_t pu = flow.HandPoints[0], pt = flow.HandPoints[1];
    gTeamScores[0] = static_cast<std::int16_t>(c.us - pu);
    gTeamScores[1] = static_cast<std::int16_t>(c.them - pt);
    // The first scoring left the trick number at 12; the bids and tricks are still in place and
    // can be scored again.
    gTrickNumber = 13;
    flow.ScoreHand();
    EXPECT_EQ(gTeamScores[0], c.us);
    EXPECT_EQ(gTeamScores[1], c.them);
    EXPECT_EQ(flow.GameIsOver != 0, c.over);
  }
}

TEST_F(GameFlowTest, TrickWaitsFollowSpeedAndWaitForClick) {
  for (int speed : {0, 4}) {
    SCOPED_TRACE(speed);
    gGameSpeed = static_cast<std::int16_t>(speed);
    ResetHandTables();
    // Entry 0 is unused and seats 1 to 4 hold the cards 1 to 4. Seat 4 wins, which is why the
    // message further down names Right.
    gTricks[0] = {kNoCard, 1, 2, 3, 4};
    gTrickLeader = 1;
    svc.ResetTimers();
    const std::uint64_t start = svc.now;
    while (!flow.SoloTrickWon()) ++svc.now;
    // The wait is 30 ticks at speed 0 and 70 at speed 4. The clock is moved by one at a time to
    // measure it exactly.
    EXPECT_EQ(svc.now - start, static_cast<std::uint64_t>(10 * speed + 30));
    EXPECT_EQ(gTrickNumber, 1);
  }
  // With wait-for-click the winner's name and the prompt stay until a click.
  gWaitForClick = 1;
  ResetHandTables();
  gTricks[0] = {kNoCard, 1, 2, 3, 4};
  gTrickLeader = 1;
  flow.CompleteTrick();
  EXPECT_EQ(flow.PhaseStep, 2);
  EXPECT_EQ(svc.gameMessages.back(), "Right won the trick. Click anywhere to continue.");
  gGamePhase = kPhasePlay;
  svc.Tick();
  EXPECT_FALSE(Step());
  svc.Click(5, 5);
  EXPECT_TRUE(Step());
  EXPECT_EQ(flow.PhaseStep, 3);
  // No deadline may be left over from the click, or the next wait on this slot would be measured
  // against it.
  EXPECT_EQ(svc.Deadline(0), 0u);
}

// Brings a hand into play with known bids so that the tests can take steps back. A failed ASSERT
// or FAIL in these helpers ends the helper but not the test that called it.
class UndoTest : public GameFlowTest {
 protected:
  void StartHand() {
    gGameRules.allowBlindNilBids = 0;
    gGameRules.leadStyle = 1;
    gDealer = 4;  // seat 1 leads
    flow.NewSoloGame();
    // Set again so that seat 4 is the dealer whatever NewSoloGame did with the value. With lead
    // style 1 the lead then falls to seat 1.
    gDealer = 4;
    ASSERT_TRUE(RunUntil(kPhaseBidding, 0));
    for (int i = 0; i < 5000 && gGamePhase == kPhaseBidding; ++i) {
      svc.Tick();
      if (gCurrentBidder == 1 && svc.IsBidPanelShown()) svc.Key('3');
      Step();
    }
    // This also makes sure that the bids led straight to play, with no card passing in between.
    ASSERT_EQ(gGamePhase, kPhasePlay);
  }
  // Ticks until seat 1 is to play at sub-step 0, or until the trick number reaches `trick`.
  void PlayToLocalTurn() {
    for (int i = 0; i < 5000; ++i) {
      if (gGamePhase == kPhasePlay && flow.PhaseStep == 0 && gCurrentPlayer == 1) return;
      svc.Tick();
      Step();
    }
    FAIL() << "seat 1 never came to play";
  }
  void RunToTrick(int trick) {
    // No card is played for seat 1 here, so its card for the current trick must already be down or
    // the trick never ends.
    for (int i = 0; i < 5000 && gTrickNumber < trick; ++i) {
      svc.Tick();
      Step();
    }
    ASSERT_EQ(gTrickNumber, trick);
  }
  void PlayLocalCard() {
    ClickRect(TScriptedServices::SlotRect(FirstLegalSlot()));
    ASSERT_TRUE(Step());
  }
};

TEST_F(UndoTest, UndoRightAfterTheFirstTrickRebuildsItBeforeTheLocalCard) {
  StartHand();
  ASSERT_EQ(gCurrentPlayer, 1);
  const THand handBefore = gHands[1];
  THand othersBefore[5];
  for (int s = 2; s <= 4; ++s) othersBefore[s] = gHands[s];
  PlayToLocalTurn();
  PlayLocalCard();
  // Up to the trick's completion (30.3), then undo before and after it is taken.
  ASSERT_TRUE(RunUntil(kPhasePlay, 3));
  // One record leads back to the bidding and the other to the start of this trick. The undo takes
  // the newer one, so the bids stay as they are.
  EXPECT_EQ(flow.UndoCount(), 2);
  flow.UndoLast();
  EXPECT_EQ(flow.UndoCount(), 1);
  EXPECT_EQ(gHands[1], handBefore);
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(gHands[s], othersBefore[s]) << s;
  EXPECT_EQ(gTricks[0], kEmptyTrick);
  EXPECT_EQ(gCurrentPlayer, 1);
  EXPECT_EQ(gTrickNumber, 0);
  EXPECT_EQ(flow.PhaseStep, 0);

  // The same trick is played again, this time until it has been taken. The undo must now also give
  // back the trick number and the tricks won.
  PlayLocalCard();
  RunToTrick(1);
  flow.UndoLast();
  EXPECT_EQ(gTrickNumber, 0);
  EXPECT_EQ(gHands[1], handBefore);
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(gTricksTaken[s], 0);
  EXPECT_EQ(gCurrentPlayer, 1);
}

TEST_F(UndoTest, UndoBidRestoresTheDealtHandsAndReopensEveryBid) {
  StartHand();
  PlayToLocalTurn();
  PlayLocalCard();
  svc.Tick();
  Step();
  ASSERT_EQ(flow.UndoCount(), 1);
  // With a single record left the undo goes past the first card to the bidding, which starts over
  // at the seat after the dealer.
  flow.UndoLast();
  EXPECT_EQ(gGamePhase, kPhaseBidding);
  EXPECT_EQ(gCurrentBidder, NextPlayer(gDealer));
  for (TSeat s = 1; s <= 4; ++s) {
    EXPECT_EQ(gBids[s], kBidNone);
    EXPECT_EQ(gHands[s], flow.DealtHands[s]);
  }
  EXPECT_EQ(gTricks[0], kEmptyTrick);
  EXPECT_EQ(flow.UndoCount(), 0);
  flow.UndoLast();  // nothing left to take back
  EXPECT_EQ(gGamePhase, kPhaseBidding);
}

TEST_F(UndoTest, UndoMidTrickReturnsTheOpenTrickFirst) {
  StartHand();
  PlayToLocalTurn();
  PlayLocalCard();
  RunToTrick(1);
  // The winner of trick 0 leads trick 1; play until seat 1 has put a card in it.
  PlayToLocalTurn();
  const int slot = FirstLegalSlot();
  PlayLocalCard();
  svc.Tick();
  Step();
  ASSERT_NE(gTricks[1][1], kNoCard);
  // Copied before the undo, which may change the record it is compared with.
  const std::int16_t taken1 = flow.UndoRecords[1].tricksTaken[1];
  flow.UndoLast();
  // Seat 1's card in the open trick does not make that trick the target: the undo goes back into
  // trick 0, and seat 1 holds 13 cards again.
  EXPECT_EQ(gTrickNumber, 0);
  EXPECT_EQ(gTricks[1], kEmptyTrick);
  EXPECT_NE(gHands[1][slot], kNoCard);
  EXPECT_EQ(CountCards(gHands[1]), 13);
  EXPECT_EQ(gTricksTaken[1], taken1);
  int cards = 0;
  // Cards laid in trick 0 ahead of seat 1 may still be on the table, so they are counted with the
  // hands. A total of 52 shows that none was lost or doubled.
  for (int s = 1; s <= 4; ++s) cards += CountCards(gHands[s]) + (gTricks[0][s] != kNoCard);
  EXPECT_EQ(cards, 52);
}

TEST_F(UndoTest, UndoStopsAnAutoFinishAndForgetsTheStaleWait) {
  StartHand();
  gGameSpeed = 3;
  flow.StartAutoFinish();
  EXPECT_EQ(gGameSpeed, 0);
  EXPECT_TRUE(gDemonstration);
  // Starts a wait of 500 ticks that belongs to the play being undone. Since a slot keeps its first
  // deadline, the flow would otherwise sit out this old wait at its next pause.
  svc.TimerElapsed(0, 500);
  flow.UndoLast();
  EXPECT_FALSE(gAutoFinish);
  EXPECT_FALSE(gDemonstration);
  EXPECT_EQ(gGameSpeed, 3);
  EXPECT_EQ(svc.Deadline(0), 0u);
}

TEST_F(UndoTest, ANewGameEndsAnAutoFinish) {
  StartHand();
  gGameSpeed = 4;
  flow.StartAutoFinish();
  flow.NewSoloGame();
  EXPECT_FALSE(gAutoFinish);
  EXPECT_FALSE(gDemonstration);
  // Auto finish runs at speed 0, so ending it has to bring back the speed that was set before it
  // started.
  EXPECT_EQ(gGameSpeed, 4);
}

TEST_F(UndoTest, AutoFinishPlaysUntilTheTwelfthTrickIsTaken) {
  StartHand();
  gGameSpeed = 2;
  flow.StartAutoFinish();
  for (int i = 0; i < 100000 && gTrickNumber < 12; ++i) {
    svc.Tick();
    Step();
  }
  EXPECT_EQ(gTrickNumber, 12);
  EXPECT_FALSE(gAutoFinish);
  EXPECT_EQ(gGameSpeed, 2);
  // The thirteenth trick waits for the local player's click.
  PlayToLocalTurn();
  // Fifty ticks without a click must change nothing: the automatic play is over, and seat 1 still
  // holds its last card.
  for (int i = 0; i < 50; ++i) {
    svc.Tick();
    Step();
  }
  EXPECT_EQ(gTrickNumber, 12);
  EXPECT_EQ(CountCards(gHands[1]), 1);
}

// Runs without the fixture, so it resets the settings and the statistics itself.
TEST(SoloStats, TextsAfterWinWinLoss) {
  ResetSettingsGlobals();
  ResetSoloStats();
  EXPECT_EQ(SoloStatsText(),
            "Because you have not yet finished \r a solo game, there are no results.");
  EXPECT_EQ(SoloResultLine(), "Won 0, Lost 0 (0.0%)");
  TScriptedServices svc;
  TGameFlow flow(svc);
  gGameMode = kGameModeSolo;
  // GameOver judges the result by the two totals: 510 against 300 is a win and 200 against 300 a
  // loss. Two wins in three games give 66.7%, and the streak counts just the last run, here one
  // loss.
  for (bool won : {true, true, false}) {
    gTeamScores[0] = won ? 510 : 200;
    gTeamScores[1] = 300;
    flow.GameOver();
  }
  EXPECT_EQ(SoloStatsText(),
            "Solo Games Played: 3\rWon: 2 (66.7%)\rLost: 1\rCurrent Streak: Lost 1");
  EXPECT_EQ(SoloResultLine(), "Won 2, Lost 1 (66.7%)");
  ResetSoloStats();
  EXPECT_EQ(gStreakIsWin, 1);
  EXPECT_EQ(gSoloPlayed, 0);
}

TEST_F(GameFlowTest, AClickOnOverlappingCardsTakesTheTopmostOne) {
  // The cards are 56 wide but 40 apart, unlike the separate slots of the base class. Slot 0 covers
  // x 0 to 56 and slot 1 starts at 40, so x 45 lies in both.
  struct OverlappingSlots : TScriptedServices {
    TRect HandSlotRect(int slot) override { return {slot * 40, 400, slot * 40 + 56, 478}; }
  } overlapping;
  // The fixture's flow is bound to svc, so this layout needs a flow of its own.
  TGameFlow f(overlapping);
  ResetHandTables();
  for (int slot = 0; slot < 13; ++slot) gHands[1][slot] = TCard(slot);
  EXPECT_EQ(f.HandSlotAt(45, 420), 1);  // slot 0 reaches here too, but lies under slot 1
  EXPECT_EQ(f.HandSlotAt(20, 420), 0);
  gHands[1][1] = kNoCard;  // a played card leaves the one beneath it uncovered
  EXPECT_EQ(f.HandSlotAt(45, 420), 0);
  EXPECT_EQ(f.HandSlotAt(12 * 40 + 50, 420), 12);
  EXPECT_EQ(f.HandSlotAt(900, 420), -1);
}

TEST_F(GameFlowTest, TheTutorAdvisesOncePerTurn) {
  gTutor = 1;
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
  gBids[1] = 3, gBids[2] = 3, gBids[3] = 3, gBids[4] = 3;
  gGamePhase = kPhasePlay;
  gTrickLeader = gCurrentPlayer = 1;
  // The prompt is asked for on each of 200 ticks, far longer than the advice needs, so a second
  // highlight in the same turn would show in the count.
  for (int i = 0; i < 200; ++i) {
    svc.Tick();
    flow.ShowTurnPrompt();
  }
  EXPECT_EQ(svc.highlights, 1);
  const std::int16_t advised = svc.TutorCardSlot();
  EXPECT_GE(advised, 0);
  // A redraw that wiped the highlight frames the same advice again.
  svc.ClearCardHighlight();
  flow.ShowTurnPrompt();
  EXPECT_EQ(svc.highlights, 2);
  EXPECT_EQ(svc.TutorCardSlot(), advised);

  // The bid advice: the first text after 30 ticks, the same text from then on.
  gGamePhase = kPhaseBidding;
  svc.gameMessages.clear();
  for (int i = 0; i < 200; ++i) {
    svc.Tick();
    flow.ShowBidPrompt();
  }
  // Repeated texts are recorded once, so a single entry means that no other text was shown and the
  // advice never changed.
  ASSERT_EQ(svc.gameMessages.size(), 1u);
  // A search limited to position 0 tests the beginning alone; the recommended bid after it depends
  // on the deal.
  EXPECT_EQ(svc.gameMessages[0].rfind("Place your bid, Tutor recommends ", 0), 0u);
}
