// SPDX-License-Identifier: MIT
// The information bubble's text for a network player.
#include "scene/PlayerInfo.h"
#include "tests/scene/PuppetFixture.h"

namespace {

// Checks the text NetPlayerInfoText builds for a seat, from the player's name and kind through bid
// and tricks to recent chat. Setup fills four network players and names number 2, who sits at seat
// 3, so bids, tricks and speech use index 3 below. A puppet must be loaded at that seat too,
// because the tests speak through it.
class PlayerInfoTest : public PuppetTest {
 protected:
  void SetUp() override {
    PuppetTest::SetUp();
    gGameMode = MakeGameMode("netg");
    for (int i = 0; i < 4; ++i) InitNetPlayer(i);
    gNetPlayerCount = 4;
    SetNetPlayerName(2, "King Talmo");
    SetNetPlayerInitials(2, "KT");
    SetNetPlayerSkill(2, 3);
    ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(3, "plaFixture.dll"));
  }
};

TEST_F(PlayerInfoTest, NamesKindBidAndTricksByPhase) {
  struct Case {
    int phase;
    TBid bid;
    int tricks;
    const char* text;
  };
  const Case cases[] = {
      {0, kBidNone, 0, "King Talmo (aka KT), Computer."},
      {20, kBidNone, 0, "King Talmo (aka KT), Computer, waiting to bid."},
      {20, kBidBlindNilDeclined, 0, "King Talmo (aka KT), Computer, waiting to bid."},
      {25, kBidBlindNil, 0, "King Talmo (aka KT), Computer, bid Blind Nil."},
      {30, kBidNil, 0, "King Talmo (aka KT), Computer, bid Nil, no tricks taken."},
      {30, 3, 2, "King Talmo (aka KT), Computer, bid 3, 2 tricks taken."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    gGamePhase = std::int8_t(c.phase);
    gBids[3] = c.bid;
    gTricksTaken[3] = std::int16_t(c.tricks);
    EXPECT_EQ(NetPlayerInfoText(3), c.text);
  }
}

TEST_F(PlayerInfoTest, RecentChatFitsIn255Characters) {
  gGamePhase = 30;
  gBids[3] = 3;
  gTricksTaken[3] = 2;
  frmPlayers->Say(3, "older");
  frmPlayers->Say(3, "newest");
  EXPECT_EQ(
      NetPlayerInfoText(3),
      "King Talmo (aka KT), Computer, bid 3, 2 tricks taken.\r\rPrevious chat:\rnewest\rolder");
  // The status takes 53 characters and the chat heading with its breaks 17, so 250 more make 320
  // and the text is cut to 255. The marker counts towards that limit, which leaves 250 characters
  // before it.
  frmPlayers->Say(3, std::string(250, 'z'));
  const std::string text = NetPlayerInfoText(3);
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.substr(text.size() - 5), ". . .");
}

}  // namespace
