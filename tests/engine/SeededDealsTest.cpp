// SPDX-License-Identifier: MIT
// Over many seeded deals and situations, every computer bid is a valid bid and every computer pass
// takes exactly the stated number of the passer's own cards.
#include <gtest/gtest.h>

#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"

namespace {

// Sets up 10000 seeded deals, lets the computer bid and pass in each, and checks the results
// against the hands and tables. For each deal RandomSituation draws the rules, levels, scores and
// dealer, then the cards are dealt, the four seats bid in turn, and seats 2 to 4 pass. All draws
// come from one seeded generator, so adding, removing or moving a draw changes the deals that
// follow.
template <typename T, std::size_t N>
T Any(const T (&values)[N]) {
  return values[RandomRange(0, static_cast<int>(N) - 1)];
}

void RandomSituation() {
  gGameRules.gameTo = Any({250, 500, 1000, 1500, 2000});
  gGameRules.leadStyle = static_cast<std::uint8_t>(RandomRange(1, 4));
  gGameRules.passCountNil = RandomRange(0, 4);
  gGameRules.passCountBlindNil = RandomRange(0, 4);
  gGameRules.sandbags = static_cast<std::uint8_t>(RandomRange(0, 1));
  gGameRules.tenForTwo = static_cast<std::uint8_t>(RandomRange(0, 1));
  gGameRules.allowBothPartnersToBidNil = static_cast<std::uint8_t>(RandomRange(0, 1));
  for (int seat = 1; seat <= 4; ++seat) {
    gSeatLevels.skill[seat] = static_cast<std::uint8_t>(RandomRange(1, 4));
    gSeatLevels.style[seat] = static_cast<std::uint8_t>(RandomRange(1, 3));
  }
  // gameTo has to be drawn before the scores because it sets their upper end: a game to 250 gives
  // scores from -300 to 350, so a team may already stand past the target.
  gTeamScores[0] = static_cast<std::int16_t>(RandomRange(-300, gGameRules.gameTo + 100));
  gTeamScores[1] = static_cast<std::int16_t>(RandomRange(-300, gGameRules.gameTo + 100));
  gDealer = static_cast<TSeat>(RandomRange(1, 4));
}

TEST(SeededDeals, BidsAreValidAndPassesTakeTheStatedCards) {
  SeedRandom(20261218);
  // Both tables are indexed by seat, so place 0 is a null filler. passFor[1] is null too, which is
  // why the passing loop must start at seat 2.
  TBid (*const bidFor[5])() = {nullptr, ComputerBidPlayer1, ComputerBidPlayer2, ComputerBidPlayer3,
                               ComputerBidPlayer4};
  void (*const passFor[5])(TPass&, std::int16_t) = {nullptr, nullptr, ComputerPassPlayer2,
                                                    ComputerPassPlayer3, ComputerPassPlayer4};
  for (int deal = 0; deal < 10000; ++deal) {
    RandomSituation();
    ResetHandTables();
    ShuffleDeck(gDeck);
    DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);

    // Some hands open with a partner's blind nil, which only the game flow decides.
    if (RandomRange(0, 9) == 0) gBids[PartnerOf(gCurrentBidder)] = kBidBlindNil;
    TSeat seat = gCurrentBidder;
    for (int turn = 0; turn < 4; ++turn, seat = NextPlayer(seat)) {
      // A blind nil set before the bidding stands, and its seat is not asked again.
      if (gBids[seat] == kBidBlindNil) continue;
      const TBid bid = bidFor[seat]();
      ASSERT_GE(bid, 0) << "deal " << deal << " seat " << int(seat);
      ASSERT_LE(bid, 13) << "deal " << deal << " seat " << int(seat);
      // The bid is stored before the next seat is asked, so gBids fills up in turn order as in a
      // real hand.
      gBids[seat] = bid;
    }

    for (TSeat passer = 2; passer <= 4; ++passer) {
      const auto count = static_cast<std::int16_t>(RandomRange(1, 4));
      const THand before = gHands[passer];
      TPass out;
      passFor[passer](out, count);
      // The role follows from the passer's own bid alone, whatever his partner bid.
      const bool partnerOfNil = gBids[passer] > 0;
      // The partner of a nil gives side cards only, so a hand short of them gives fewer.
      const int sideCards = CountCards(before) - CountSuit(before, kRuvezo);
      const int expected = partnerOfNil ? std::min<int>(count, sideCards) : count;
      ASSERT_EQ(CountPass(out), expected) << "deal " << deal << " seat " << int(passer);
      ASSERT_EQ(CountCards(gHands[passer]), CountCards(before) - expected);
      for (int place = 0; place < expected; ++place) {
        ASSERT_TRUE(HasCard(before, out[place]));
        ASSERT_FALSE(HasCard(gHands[passer], out[place]));
        if (partnerOfNil) {
          ASSERT_FALSE(IsSpade(out[place]));
        }
      }
      ASSERT_EQ(gPassedCards[passer], out);
    }
  }
  // The situations were written into global tables, so the defaults are put back for tests that
  // run later in the same process.
  gGameRules = kDefaultGameRules;
  gSeatLevels = kDefaultSeatLevels;
  ResetGameTables();
}

}  // namespace
