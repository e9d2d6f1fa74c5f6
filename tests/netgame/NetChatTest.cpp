// SPDX-License-Identifier: MIT
// Chat at a network table: the emoticon table and its reactions, the repeat memory, the lines in
// the histories and bubbles, and what another machine's text may not do.
#include <gtest/gtest.h>

#include "engine/Utilities.h"
#include "netgame/NetChat.h"
#include "tests/netgame/NetTableTestSupport.h"

using namespace nettable;

namespace {

using TReaction = TRecordingServices::TReaction;

class NetChat : public NetTable {
 protected:
  void SetUp() override {
    NetTable::SetUp();
    SetMillisecondClock([this] { return now_; });
    services.settings.showChatBubbles = true;
    services.settings.talkingPuppets = true;
  }
  void TearDown() override {
    SetMillisecondClock({});
    NetTable::TearDown();
  }
  void Advance(std::uint64_t ticks) { now_ += ticks * 1000 / 60 + 1; }

  // This machine hosts Bob, who sits at its seat 2.
  Peer& Bob() {
    const InetPort port = HostHere();
    Peer& bob = Joiner(port, "Bob");
    Seat(bob);
    EXPECT_EQ(PositionOfNetPlayerIndex(FindNetPlayer(bob.Id())), 2);
    return bob;
  }

  std::uint64_t now_ = 1000000;
};

TEST(ChatEmoticons, TheHighestRowWhoseKeywordOccursAnywhere) {
  struct Case {
    const char* text;
    int row;  // -1: none
  };
  const Case cases[] = {
      {":)", 0},      {";)", 1},       {"well :-) then", 2}, {":)!", 4},  {":-(", 6},
      {"oh :(! no", 7}, {"!!!", 8},    {"what???", 9},       {":))", 10}, {":O", 11},
      {"hello", -1},  {": ) :-", -1}, {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TChatEmoticon* row = nullptr;
    int index = -1;
    EXPECT_EQ(FindChatEmoticon(c.text, &row, &index), c.row >= 0);
    if (c.row < 0) continue;
    EXPECT_EQ(index, c.row);
    EXPECT_EQ(row, &gChatEmoticons[c.row]);
  }
}

TEST_F(NetChat, APuppetReactsByTheRowOfItsPlayersLine) {
  Peer& bob = Bob();
  (void)bob;
  struct Case {
    const char* text;
    bool glimlet, animating, talking;
    std::vector<TReaction> reactions;
    bool bubble;
  };
  const Case cases[] = {
      {":)!", false, false, true, {{'s', 2, 40, 1}}, false},
      {":)!", false, true, true, {{'s', 2, 40, 1}}, true},  // an exact emoticon while animating
      {"well :-) then", false, false, true, {{'s', 2, 0, 1}}, true},
      {":)", false, false, true, {{'e', 2, 1, 60}}, false},
      {":)", true, false, true, {{'e', 2, 1, 45}}, false},
      {":-(", true, false, true, {{'s', 2, 10, 2}}, false},
      {":-(", true, false, false, {{'e', 2, 2, 45}}, false},
      {"!!!", false, false, true, {{'g', 2, 60, 0}}, false},
      {"!!!", false, true, true, {{'s', 2, 60, 0}}, true},
      {"!!!", false, true, false, {}, true},  // no expression of its own
      {":O", false, false, false, {{'g', 2, 10, 2}}, false},
      {":O", false, true, false, {{'e', 2, 2, 60}}, true},
      {"hello", false, false, true, {{'e', 2, 0, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.glimlet ? " glimlet" : "") +
                 (c.animating ? " animating" : "") + (c.talking ? " talking" : ""));
    Advance(100);
    services.glimletSeats = c.glimlet ? std::set<TSeat>{2} : std::set<TSeat>{};
    services.animating = c.animating;
    services.settings.talkingPuppets = c.talking;
    services.reactions.clear();
    services.said.clear();
    ShowPlayerChat(2, c.text);
    EXPECT_EQ(services.reactions, c.reactions);
    EXPECT_EQ(services.said.size(), c.bubble ? 1u : 0u);
    EXPECT_EQ(services.chatLines.back(), std::string("<Bob> ") + c.text);
  }
  services.settings.showChatBubbles = false;
  services.said.clear();
  ShowPlayerChat(2, "no bubbles for this");
  EXPECT_TRUE(services.said.empty());
}

TEST_F(NetChat, AnExactEmoticonRepeatedWithinThirtyTicksMakesNoReaction) {
  Bob();
  services.animating = true;  // so an exact emoticon goes into the bubble too
  ShowPlayerChat(2, ":-)");
  EXPECT_EQ(services.reactions, (std::vector<TReaction>{{'s', 2, 0, 1}}));
  EXPECT_EQ(services.said.size(), 1u);
  Advance(20);
  ShowPlayerChat(2, ":-)");
  EXPECT_EQ(services.reactions.back(), (TReaction{'e', 2, 0, 0}));  // back to plain
  EXPECT_EQ(services.said.size(), 1u);
  EXPECT_EQ(services.chatLines.size(), 2u);  // still in the histories
  // The repeat moved the memory on; thirty ticks after it the same line reacts again.
  Advance(30);
  ShowPlayerChat(2, ":-)");
  EXPECT_EQ(services.reactions.back(), (TReaction{'s', 2, 0, 1}));
  // A line merely holding the emoticon is no repeat.
  ShowPlayerChat(2, "again :-)");
  EXPECT_EQ(services.reactions.back(), (TReaction{'s', 2, 0, 1}));
}

TEST_F(NetChat, AnotherMachinesLineIsPlainTextUnderTheNameTheTableKnows) {
  Peer& bob = Bob();
  SendFrom(bob, BuildChatMessage(1, "\r\n<Hostess> I concede\x07"), 1);
  ASSERT_TRUE(Until([&] { return !services.chatLines.empty(); }, {&bob}));
  EXPECT_EQ(services.chatLines.back(), "<Bob> <Hostess> I concede");
  EXPECT_EQ(services.chatSeats.back(), 2);
  EXPECT_EQ(services.said, std::vector<std::string>{"2:<Hostess> I concede"});
  // Through the network the emoticon reaches the puppet as well.
  SendFrom(bob, BuildChatMessage(1, ":)!"), 1);
  ASSERT_TRUE(Until([&] { return services.chatLines.size() == 2; }, {&bob}));
  EXPECT_EQ(services.reactions.back(), (TReaction{'s', 2, 40, 1}));
}

TEST_F(NetChat, TheOwnLineGoesToEveryoneAndIntoTheHistories) {
  Peer& bob = Bob();
  SendChat("");
  SendChat("good game :)!");
  ASSERT_TRUE(Until([&] { return bob.Count(kChatMessage) == 1; }, {&bob}));
  std::string text;
  ASSERT_TRUE(ReadChatMessage(reinterpret_cast<const NSpMessageHeader*>(bob.Find(kChatMessage)->bytes.data()),
                              &text));
  EXPECT_EQ(text, "good game :)!");
  EXPECT_EQ(services.chatLines, std::vector<std::string>{"<Hostess> good game :)!"});
  EXPECT_EQ(services.chatSeats, std::vector<TSeat>{1});
  EXPECT_EQ(services.reactions, (std::vector<TReaction>{{'o', 1, 40, 0}}));
  // Without talking puppets the own puppet stays quiet.
  services.settings.talkingPuppets = false;
  SendChat(":-)");
  EXPECT_EQ(services.reactions.size(), 1u);
}

}  // namespace
