// SPDX-License-Identifier: MIT
// Many seeded whole hands with four computer players under every rule variant and level: every
// card played once and legally, thirteen complete tricks, the card memory in step, and points and
// bags as an independent count gives them. RUVEZO_SOAK_HANDS sets the hands per variant (the
// default keeps the suite fast; run it longer by hand).
#include <gtest/gtest.h>

#include <bitset>
#include <cstdlib>
#include <string>

#include "engine/Rules.h"
#include "engine/Strategies.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tools/simulate/HandRunner.h"

namespace {

// Plays seeded computer hands under several rule variants and compares the engine with counts made
// here. The test copies a Variant into the global rules and levels, starts a game, and lets
// PlayHand report plays, tricks and exchanges to a Checker. After each hand ExpectedTeamScore
// works out points and bags, and running totals built from them must match gTeamScores and
// gTeamBags. StartHand must clear the Checker before each PlayHand. A second test checks who leads
// first under each lead style.
int HandsPerVariant() {
  const char* text = std::getenv("RUVEZO_SOAK_HANDS");
  // atoi gives 0 for text that holds no number, so an unset, unreadable, zero or negative value
  // falls back to 400.
  const int n = text != nullptr ? std::atoi(text) : 0;
  return n > 0 ? n : 400;
}

// Scoring counted again from the rules as a player states them.
int Contract(int bid, int tricks, bool tenForTwo) {
  if (bid == kBidBlindNil) return tricks == 0 ? 200 : -200;
  if (bid == kBidNil) return tricks == 0 ? 100 : -100;
  // With the rule on, a bid of ten and twelve tricks gives 202. A bid of nine falls through to the
  // line below, where ten tricks give 91.
  if (tenForTwo && bid >= 10) return tricks < bid ? -200 : 200 + (tricks - bid);
  return tricks < bid ? -10 * bid : 10 * bid + (tricks - bid);
}

void ExpectedTeamScore(int bidA, int tricksA, int bidB, int tricksB, const TGameRules& rules,
                       int& points, int& bags) {
  const bool tenForTwo = rules.tenForTwo != 0;
  const int both = tricksA + tricksB;
  // Two nils of either kind are scored together: 200 only if neither partner took a trick, and any
  // trick they took is a bag.
  if (bidA < 1 && bidB < 1) {
    points = tricksA == 0 && tricksB == 0 ? 200 : (rules.penalizeDoubleNilFailures ? -200 : 0);
    bags = both;
  } else if (bidA < 1 || bidB < 1) {
    const int nilBid = bidA < 1 ? bidA : bidB;
    const int nilTricks = bidA < 1 ? tricksA : tricksB;
    const int bid = bidA < 1 ? bidB : bidA;
    // The nil is judged on its own tricks, the partner's contract on those of both. A blind nil
    // with no trick beside a bid of 5 and six tricks gives 200 + 51 = 251 and one bag.
    points = Contract(nilBid, nilTricks, tenForTwo) + Contract(bid, both, tenForTwo);
    bags = both > bid ? both - bid : 0;
  } else {
    const int bid = bidA + bidB;
    points = Contract(bid, both, tenForTwo);
    bags = both > bid ? both - bid : 0;
  }
}

// The winner counted again: the highest spade, else the highest card of the led suit.
TSeat ExpectedWinner(const TTrick& trick, TSeat leader) {
  // Starting from the leader keeps discards out: a card replaces the best only as the first spade
  // or as a higher card of the same suit. Once a spade is best, cards of the led suit no longer
  // match it.
  TSeat best = leader;
  for (TSeat seat = 1; seat <= 4; ++seat) {
    const TCard c = trick[seat], b = trick[best];
    const bool spade = CardSuit(c) == kRuvezo, bestSpade = CardSuit(b) == kRuvezo;
    if ((spade && !bestSpade) || (CardSuit(c) == CardSuit(b) && c > b)) best = seat;
  }
  return best;
}

class Checker : public HandObserver {
 public:
  // Clears only what belongs to one hand; exchanges keeps adding up over the whole variant.
  void StartHand() {
    played_.reset();
    plays_ = 0;
  }
  void BeforePlay(TSeat seat, int slot) override {
    SCOPED_TRACE(testing::Message() << "trick " << gTrickNumber << " seat " << int(seat));
    ++plays_;
    ASSERT_EQ(seat, gCurrentPlayer);
    // The slot is checked before it indexes the hand, and the card before it indexes the 52 bits
    // of played_. A failed assertion ends only this call, not the hand.
    ASSERT_TRUE(slot >= 0 && slot <= 12) << slot;
    const TCard card = gHands[seat][slot];
    ASSERT_NE(card, kNoCard);
    EXPECT_TRUE(IsLegalPlay(gHands[seat], slot)) << int(card);
    EXPECT_FALSE(played_.test(static_cast<std::size_t>(card))) << "played twice: " << int(card);
    played_.set(static_cast<std::size_t>(card));
    EXPECT_GE(gPlayExplanation[seat], 1);
    EXPECT_LE(gPlayExplanation[seat], 50);
    // Seats 2 to 4 must have their thought ready when they play, and AfterTrick expects the three
    // flags back at 0.
    if (seat != 1) {
      EXPECT_EQ(gThoughtReady[seat], 1);
    }
  }
  void AfterTrick(const TTrick& trick, TSeat leader, TSeat winner) override {
    EXPECT_TRUE(TrickComplete(trick));
    EXPECT_EQ(winner, ExpectedWinner(trick, leader));
    EXPECT_EQ(gCardMemoryDepth, gTrickNumber);
    EXPECT_LE(gCardMemoryDepth, 13);
    // The decisions read the played cards from the memory, never rescanning the tricks.
    EXPECT_EQ(gCardMemory.tricksRecorded, gTrickNumber);
    // Each skill level's remembered cards are compared with a count from the tricks themselves, so
    // a wrong update shows at the trick where it happens.
    for (std::uint8_t skill = 1; skill <= 4; ++skill)
      EXPECT_EQ(RememberedCards(skill), RememberedCardsOfTricks(skill)) << int(skill);
    for (TSeat seat = 2; seat <= 4; ++seat) EXPECT_EQ(gThoughtReady[seat], 0);
  }
  void AfterExchange(TSeat a, TSeat b) override {
    SCOPED_TRACE(testing::Message() << "exchange of seats " << int(a) << " and " << int(b));
    EXPECT_EQ(CountCards(gHands[a]), 13);
    EXPECT_EQ(CountCards(gHands[b]), 13);
    ++exchanges;
  }
  // Both halves are needed: the bits show that no card was left out, and 52 plays in total then
  // leave no room for a repeat.
  bool AllCardsPlayedOnce() const { return played_.all() && plays_ == 52; }
  int exchanges = 0;

 private:
  std::bitset<52> played_;
  int plays_ = 0;
};

// blindNilPercent serves twice: the runner gets it as an option, and a value above zero also turns
// on allowBlindNilBids. The lists in levels are indexed by seat, with place 0 unused.
struct Variant {
  const char* what;
  std::uint8_t leadStyle;
  std::int32_t passNil, passBlindNil;
  bool sandbags;
  std::int32_t bagCount, bagPenalty;
  bool tenForTwo, doubleNil, doubleNilPenalty;
  int blindNilPercent;
  TSeatLevels levels;
};

// Between them the rows use lead styles 1 to 4 and pass counts from 0 to 4.
const Variant kVariants[] = {
    {"defaults",
     2,
     1,
     2,
     false,
     10,
     100,
     false,
     false,
     true,
     0,
     {{0, 4, 3, 4, 3}, {0, 2, 2, 2, 2}}},
    {"two of clubs, all low; every variant on; mixed levels",
     4,
     2,
     3,
     true,
     5,
     50,
     true,
     true,
     true,
     15,
     {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 1}}},
    {"two of clubs leads; long passes; aggressive experts",
     3,
     3,
     4,
     true,
     10,
     100,
     false,
     true,
     false,
     30,
     {{0, 4, 4, 4, 4}, {0, 3, 3, 3, 3}}},
    {"dealer's left leads; stupid players",
     1,
     1,
     2,
     false,
     10,
     100,
     false,
     false,
     true,
     0,
     {{0, 1, 1, 1, 1}, {0, 2, 2, 2, 2}}},
    {"no passing; conservative beginners",
     2,
     0,
     0,
     true,
     15,
     250,
     true,
     false,
     true,
     20,
     {{0, 2, 2, 2, 2}, {0, 1, 1, 1, 1}}},
};

TEST(Soak, SeededHandsKeepEveryRule) {
  const int hands = HandsPerVariant();
  std::uint32_t seed = 1;
  int exchanges = 0;
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.what);
    TGameRules rules = kDefaultGameRules;
    rules.leadStyle = v.leadStyle;
    rules.passCountNil = v.passNil;
    rules.passCountBlindNil = v.passBlindNil;
    rules.sandbags = v.sandbags;
    rules.sandbagsCount = v.bagCount;
    rules.sandbagsPenalty = v.bagPenalty;
    rules.tenForTwo = v.tenForTwo;
    rules.allowBothPartnersToBidNil = v.doubleNil;
    rules.penalizeDoubleNilFailures = v.doubleNilPenalty;
    rules.allowBlindNilBids = v.blindNilPercent > 0;
    gGameRules = rules;
    gSeatLevels = v.levels;
    gGameMode = kGameModeSolo;
    // The rows take seeds in table order, so a row inserted in the middle gives the later ones
    // different deals.
    SeedRandom(seed++);

    Checker checker;
    RunnerOptions options;
    options.observer = &checker;
    options.blindNilPercent = v.blindNilPercent;
    StartGame();
    // The expected totals start from what StartGame left in the scores; from then on they are kept
    // separately and only compared.
    int totals[2] = {gTeamScores[0], gTeamScores[1]};
    int bags[2] = {0, 0};
    int handsThisGame = 0;
    // HasFailure stops the variant after the first hand that goes wrong, as a failed check inside
    // the Checker does not leave this loop.
    for (int hand = 0; hand < hands && !HasFailure(); ++hand) {
      SCOPED_TRACE(hand);
      checker.StartHand();
      HandResult r;
      PlayHand(r, options);
      ASSERT_TRUE(checker.AllCardsPlayedOnce());
      int tricks = 0;
      for (TSeat seat = 1; seat <= 4; ++seat) {
        tricks += r.tricks[seat];
        EXPECT_TRUE(HandIsEmpty(gHands[seat]));
        // A blind nil may turn up only at seat 1, and only in variants that allow it; for the
        // other seats nil is the lowest bid.
        const bool blindNilAllowed = seat == 1 && v.blindNilPercent > 0;
        EXPECT_GE(r.bids[seat], blindNilAllowed ? kBidBlindNil : kBidNil);
        EXPECT_LE(r.bids[seat], 13);
      }
      EXPECT_EQ(tricks, 13);
      EXPECT_EQ(gTrickNumber, 13);
      for (int team = 0; team < 2; ++team) {
        const TSeat a = team == 0 ? 1 : 2, b = team == 0 ? 3 : 4;
        int points = 0, handBags = 0;
        ExpectedTeamScore(r.bids[a], r.tricks[a], r.bids[b], r.tricks[b], rules, points, handBags);
        EXPECT_EQ(r.points[team], points);
        EXPECT_EQ(r.bags[team], handBags);
        bags[team] += handBags;
        int penalty = 0;
        // One hand can cost more than one penalty. With a count of 5 and a penalty of 50, four
        // bags carried over and seven new ones make 11: two rounds take 100 points and leave one
        // bag.
        while (rules.sandbags && bags[team] >= rules.sandbagsCount) {
          bags[team] -= rules.sandbagsCount;
          penalty -= rules.sandbagsPenalty;
        }
        totals[team] += points + penalty;
        EXPECT_EQ(gTeamScores[team], totals[team]);
        EXPECT_EQ(gTeamBags[team], bags[team]);
      }
      // A game also ends at kMaxHandsPerGame hands. The expected totals and bags must restart
      // together with StartGame, or the next hand would be compared with the old game.
      if (GameIsOver() || ++handsThisGame == kMaxHandsPerGame) {
        handsThisGame = 0;
        StartGame();
        totals[0] = gTeamScores[0];
        totals[1] = gTeamScores[1];
        bags[0] = bags[1] = 0;
      }
    }
    exchanges += checker.exchanges;
  }
  EXPECT_GT(exchanges, 0);  // so the check after each exchange has run
  gGameRules = kDefaultGameRules;
  gSeatLevels = kDefaultSeatLevels;
}

TEST(Soak, FirstLeaderByLeadStyle) {
  struct Case {
    std::uint8_t leadStyle;
    TSeat dealer;
    TBid bids[5];
    TSeat twoOfClubs;
    TSeat leader;
  };
  // Style 1 gives the lead to the seat after the dealer, 4 to 1. Style 2 gives it to the highest
  // bid: with dealer 1, seat 3 is reached before seat 1 and wins the tie at 5. Styles 3 and 4 give
  // it to the holder of the Two of Clubs.
  const Case cases[] = {
      {1, 4, {0, 3, 3, 3, 3}, 2, 1},
      {2, 2, {0, 4, 4, 3, 2}, 2, 1},  // seats looked at 3, 4, 1, 2:
                                      // the earlier of equal bids
      {2, 1, {0, 5, 0, 5, -1}, 2, 3},
      {3, 1, {0, 3, 3, 3, 3}, 4, 4},
      {4, 3, {0, 3, 3, 3, 3}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.leadStyle) << " dealer " << int(c.dealer));
    gGameRules.leadStyle = c.leadStyle;
    gDealer = c.dealer;
    for (TSeat seat = 1; seat <= 4; ++seat) {
      gBids[seat] = c.bids[seat];
      gHands[seat] = kEmptyHand;
      // Each hand holds a single card in the last slot, where a sorted hand keeps its cards. The
      // fillers, 40 to 43, are diamonds, so exactly one seat holds the Two of Clubs.
      gHands[seat][12] = seat == c.twoOfClubs ? kTwoOfClubs : static_cast<TCard>(39 + seat);
    }
    EXPECT_EQ(FirstLeader(), c.leader);
  }
  gGameRules = kDefaultGameRules;
}

}  // namespace
