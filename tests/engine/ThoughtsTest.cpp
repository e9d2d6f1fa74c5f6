// SPDX-License-Identifier: MIT
// Thought texts in each phase, read from a string table held in memory.
#include "engine/Thoughts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/CardMemory.h"
#include "engine/ComputerPlay.h"
#include "resources/ProgramResources.h"
#include "tests/engine/PlayTestSupport.h"

namespace {

using namespace playtest;

// Checks the texts a computer seat "thinks": idle remarks, bid musings and explanations of a card.
// ThinkAloud chooses by gGamePhase, reads bids, hands and play flags from the engine's global
// tables, and fetches its text through gResourceModule, which the fixture points at this in-memory
// table. Tests therefore set the phase and tables first. Bid texts and random remarks are compared
// with sets of allowed results, because the wording is drawn by chance.
class FakeStrings : public ResourceModule {
 public:
  std::map<std::uint32_t, std::string> strings;

  std::span<const std::uint8_t> Bitmap(std::uint32_t) const override { return {}; }
  bool LoadString(std::uint32_t id, std::string& out, std::size_t maxLength) const override {
    out.clear();
    const auto it = strings.find(id);
    if (it == strings.end() || it->second.empty()) return false;
    out = it->second.substr(0, maxLength);
    return true;
  }
  std::span<const std::uint8_t> Wave(std::uint32_t) const override { return {}; }
  const std::string& Path() const override { return path_; }

 private:
  std::string path_;
};

const char* const kTemplates[6] = {
    "I'm thinking of bidding %s.",
    "Hmmm, maybe %s?",
    "A solid %s!",
    "I'm not sure yet, probably %s.",
    "Definitely %s! Uh, well, maybe.",
    "Well it all depends, but right now I'm leaning towards %s.",
};

// Gives each sentence a bid may produce. A template without "%s" would make replace throw, as find
// would return npos.
std::set<std::string> Filled(const std::string& word) {
  std::set<std::string> texts;
  for (const char* t : kTemplates) {
    std::string s = t;
    s.replace(s.find("%s"), 2, word);
    texts.insert(s);
  }
  return texts;
}

class ThoughtsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Each string is a list of number^text items joined by "~". List 201 goes on in 202 for items
    // 21 to 40 and in 203 after that, so code 25 is found in 202 and code 50 in 203. List 299 is
    // indexed by bid + 2: blind nil is item 1, nil item 2 and four item 6.
    strings_.strings = {
        {200,
         "1^Is it hot in here?~2^Hmmmm, should have stuck to Hearts!~3^I got the munchies!!~"
         "4^That tickles!!!~5^Top of the world, ma!~6^Uh... heh heh heh...~"
         "7^Hey Hey HEY! What's Happening!~8^Why can't we go faster than the speed of light?~"
         "9^What's at the end of the sidewalk?"},
        {201,
         "1^Playing highest Spade.~2^Playing highest Heart.~7^Playing highest card in lead "
         "suit.~20^Can't win the trick, playing lowest Heart."},
        {202, "25^Can't win the trick, playing lowest card in lead suit."},
        {203, "50^Uh...I dunno. I'm stupid!"},
        {299,
         "1^blind nil~2^nil~3^one~4^two~5^three~6^four~7^five~8^six~9^seven~10^eight~"
         "11^nine~12^ten~13^eleven~14^twelve~15^thirteen"},
    };
    gResourceModule = &strings_;
  }

  FakeStrings strings_;
};

TEST_F(ThoughtsTest, IdleRemarksBySeat) {
  const std::map<TSeat, std::set<std::string>> remarks = {
      {2, {"Is it hot in here?", "Hmmmm, should have stuck to Hearts!", "I got the munchies!!"}},
      {3, {"That tickles!!!", "Top of the world, ma!"}},
      {4, {"Hey Hey HEY! What's Happening!", "Why can't we go faster than the speed of light?"}},
  };
  // Idle phases, as opposed to 20, where seats think about their bids.
  for (const std::int8_t phase : {0, 13, 15, -1}) {
    gGamePhase = phase;
    for (const auto& [seat, allowed] : remarks) {
      SCOPED_TRACE(testing::Message() << "phase " << int(phase) << " seat " << int(seat));
      std::set<std::string> seen;
      // If the remarks are equally likely, the chance that 60 draws miss one of three is (2/3)^60,
      // far below one in a billion.
      for (int i = 0; i < 60; ++i) {
        const std::string text = ThinkAloud(seat);
        EXPECT_TRUE(allowed.count(text)) << text;
        seen.insert(text);
      }
      // Equality also proves that each allowed remark does come up, and that items 6 and 9 belong
      // to no seat here.
      EXPECT_EQ(seen, allowed);
    }
  }
}

TEST_F(ThoughtsTest, BidThoughtsUseTheBidWord) {
  gGamePhase = 20;
  gBids[3] = 4;
  gBids[2] = kBidBlindNil;
  std::set<std::string> seen;
  for (int i = 0; i < 80; ++i) {
    const std::string text = ThinkAloud(3);
    EXPECT_TRUE(Filled("four").count(text)) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen, Filled("four"));
  EXPECT_TRUE(Filled("blind nil").count(ThinkAloud(2)));
  // Copied into a string at once, because the returned text lives in a shared buffer that the next
  // thought overwrites.
  const std::string thought = ThinkAloud(2);
  EXPECT_EQ(std::string(gThoughtText), thought) << "the bid thought lives in gThoughtText";
}

TEST_F(ThoughtsTest, SeatStillToBidThinksOfItsComputedBidWithoutMakingIt) {
  ShuffleDeck(gDeck);
  DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
  gGamePhase = 20;
  gBids[4] = kBidNone;
  const char* const kWords[] = {"nil",   "one",   "two",  "three", "four",   "five",   "six",
                                "seven", "eight", "nine", "ten",   "eleven", "twelve", "thirteen"};
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    SeedRandom(seed);
    const TBid bid = ComputerBidPlayer4();
    // Guards the kWords[bid] lookup below: blind nil is -1 and would index before the array.
    ASSERT_GE(bid, 0);
    // Rewinds the generator so that the thought computes its bid from the same draws as the direct
    // call above.
    SeedRandom(seed);
    EXPECT_TRUE(Filled(kWords[bid]).count(ThinkAloud(4))) << gThoughtText;
    EXPECT_EQ(gBids[4], kBidNone);
  }
}

// Seat 3 protects seat 1's nil against the Nine of Hearts led by seat 2; it will win with its
// highest Heart because higher Hearts are still out.
TEST_F(ThoughtsTest, ExplainsTheCardItWouldPlayThenTheCardItPlayed) {
  SetTrick("-- 9H -- --", 2, 3);
  gBids[1] = kBidNil;
  gBids[2] = gBids[3] = 4;
  gHands[3] = Hand("2S 5S 4H QH 7C 8C 9C 3D 4D 5D 6D 7D 8D");
  // The preview names the code as chosen, highest of the lead suit. Once the card is played, the
  // explanation uses the code reported for it, so the same Queen is then described as the highest
  // Heart.
  EXPECT_STREQ(ThinkAloud(3), "Playing highest card in lead suit.");
  const int slot = ComputerPlayPlayer3();
  // The played card can still be read from the hand, as the play routine returns its slot without
  // removing it.
  EXPECT_EQ(SlotName(gHands[3], slot), "QH");
  EXPECT_STREQ(ThinkAloud(3), "Playing highest Heart.");
  // The trick is complete: the flags are cleared and the seat previews again.
  ClearThoughtFlags();
  EXPECT_STREQ(ThinkAloud(3), "Playing highest card in lead suit.");
}

TEST_F(ThoughtsTest, NoThoughtForTheLocalSeatOrNoSeat) {
  for (const std::int8_t phase : {0, 20, 30}) {
    gGamePhase = phase;
    EXPECT_EQ(ThinkAloud(1), nullptr);
    EXPECT_EQ(ThinkAloud(0), nullptr);
    EXPECT_EQ(ThinkAloud(5), nullptr);
  }
}

TEST_F(ThoughtsTest, MissingTextsAreEmptyNeverStale) {
  // Loads a real text first, so the empty results that follow cannot come from a buffer that was
  // empty anyway.
  EXPECT_STREQ(LoadListText(201, 2), "Playing highest Heart.");
  EXPECT_STREQ(LoadListText(201, 3), "");
  EXPECT_STREQ(PlayExplanationText(2), "Playing highest Heart.");
  EXPECT_STREQ(PlayExplanationText(44), "");
  EXPECT_TRUE(Filled("four").count(BidThoughtText(4)));
  // Bid 20 would be item 22, and the list ends at 15.
  EXPECT_STREQ(BidThoughtText(20), "") << "a bid without a word leaves no earlier thought";
  gResourceModule = nullptr;
  EXPECT_STREQ(LoadListText(200, 1), "");
}

// The program's own string table holds a text for every code, bid and remark the thoughts use.
TEST_F(PlayTest, ProgramStringTableHasEveryThought) {
  gResourceModule = ProgramResourceModule();
  ASSERT_NE(gResourceModule, nullptr);
  for (int code = 1; code <= 50; ++code)
    EXPECT_STRNE(PlayExplanationText(static_cast<TPlayStrategy>(code)), "") << code;
  EXPECT_STREQ(PlayExplanationText(21), "Can't win the trick, playing lowest Club.");
  EXPECT_STREQ(PlayExplanationText(50), "Uh...I dunno. I'm stupid!");
  for (int item = 1; item <= 9; ++item) EXPECT_STRNE(LoadListText(200, item), "") << item;
  // Bids are shifted by 2 so that blind nil, -1, lands on item 1; thirteen is item 15.
  EXPECT_STREQ(LoadListText(299, kBidBlindNil + 2), "blind nil");
  EXPECT_STREQ(LoadListText(299, 13 + 2), "thirteen");
  gGamePhase = 20;
  gBids[2] = 11;
  EXPECT_TRUE(Filled("eleven").count(ThinkAloud(2))) << gThoughtText;
}

}  // namespace
