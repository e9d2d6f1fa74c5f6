// SPDX-License-Identifier: MIT
// The embedded program module, read the way the engine and the services read it.
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Tables.h"
#include "engine/Thoughts.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"

namespace {

// The list and explanation loaders take no module argument, so the global is pointed at the
// embedded module before each test. It goes back to null afterwards, so that no later test depends
// on this one's setting.
class ProgramModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ProgramResourceModule());
    gResourceModule = ProgramResourceModule();
  }
  void TearDown() override { gResourceModule = nullptr; }
};

TEST_F(ProgramModule, OpensOnceAsAnInMemoryImage) {
  // Two calls must give the same object, not two equal copies.
  EXPECT_EQ(ProgramResourceModule(), ProgramResourceModule());
  EXPECT_EQ(ProgramResourceModule()->Path(), "");
}

TEST_F(ProgramModule, VersionString) {
  std::string text;
  EXPECT_TRUE(gResourceModule->LoadString(52000, text, 255));
  EXPECT_EQ(text, "0x01,0x00,0x80,0x00");
}

struct ListCase {
  int list, item;
  const char* text;
};
// Items 20 and 21 of the explanations stand on either side of the step to entry 202, where a
// counting error of one would show.
constexpr ListCase kItems[] = {
    {kListIdleRemarks, 1, "Is it hot in here?"},
    {kListIdleRemarks, 7, "Hey Hey HEY! What's Happening!"},
    {kListIdleRemarks, 9, "What's at the end of the sidewalk?"},
    {kListExplanations, 1, "Playing highest Spade."},
    {kListExplanations, 20, "Can't win the trick, playing lowest Heart."},
    {kListExplanations, 21, "Can't win the trick, playing lowest Club."},  // entry 202
    {kListExplanations, 40, "I'm going to play anything but Ruvezo that will protect my partner."},
    {kListExplanations, 41, "Playing my highest Spade that I know can't win the trick."},
    {kListExplanations, 50, "Uh...I dunno. I'm stupid!"},
    {kListBidWords, 1, "blind nil"},
    {kListBidWords, 6, "four"},
    {kListBidWords, 15, "thirteen"},
};

TEST_F(ProgramModule, ListItemsAcrossEntries) {
  for (const ListCase& c : kItems) {
    SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.item));
    // The marker makes a loader that leaves its output alone fail the comparison, instead of
    // passing on an old value.
    std::string text = "unchanged";
    LoadListString(text, c.list, c.item);
    EXPECT_EQ(text, c.text);
  }
  std::string entry;
  ASSERT_TRUE(gResourceModule->LoadString(202, entry));
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(entry.rfind("21^", 0), 0u);

  // The two kinds of miss differ. An item past the end of an existing entry leaves the text as it
  // was, while a missing entry empties it, so a caller cannot take an unchanged text as the sign
  // of every failure.
  std::string beyond = "unchanged";
  LoadListString(beyond, kListExplanations, 51);  // entry 203 ends at item 50
  EXPECT_EQ(beyond, "unchanged");
  LoadListString(beyond, kListBidWords, 21);  // entry 300 does not exist
  EXPECT_EQ(beyond, "");
}

TEST_F(ProgramModule, EveryExplanationAndBidWordIsPresent) {
  for (int code = 1; code <= 50; ++code) EXPECT_STRNE(PlayExplanationText(code), "") << code;
  // Item 1 is the blind nil and a bid of n stands at item n + 2: four is item 6 and thirteen is
  // item 15, the last.
  for (int item = 1; item <= 15; ++item)
    EXPECT_STRNE(LoadListText(kListBidWords, item), "") << item;
}

}  // namespace

TEST_F(ProgramModule, GameOverPicturesHaveMatchingMasks) {
  for (int id : {300, 301, 302, 303, 350, 351, 352}) {
    SCOPED_TRACE(id);
    TPicture picture;
    TMask mask;
    ASSERT_TRUE(DecodeDibPicture(gResourceModule->Bitmap(std::uint32_t(id)), picture));
    // A mask's id is 25 above its picture's, so 300 goes with 325 and 352 with 377. The two groups
    // of pictures are 50 apart, which keeps the masks of the first clear of the second.
    ASSERT_TRUE(DecodeDibMask(gResourceModule->Bitmap(std::uint32_t(id + 25)), mask));
    EXPECT_EQ(mask.width, picture.width);
    EXPECT_EQ(mask.height, picture.height);
    // The scene is about 620 pixels wide and the picture sits from y 200 on.
    EXPECT_LE(picture.width, 600);
    EXPECT_LE(picture.height, 200);
  }
}

TEST_F(ProgramModule, HiddenPictureFitsTheTableWithItsMask) {
  TPicture picture;
  TMask mask;
  ASSERT_TRUE(DecodeDibPicture(gResourceModule->Bitmap(30000), picture));
  ASSERT_TRUE(DecodeDibMask(gResourceModule->Bitmap(30001), mask));
  // These stop the test on a mismatch, because the positions probed below are worked out from the
  // mask's size and only mean something if it covers the picture exactly.
  ASSERT_EQ(mask.width, picture.width);
  ASSERT_EQ(mask.height, picture.height);
  // Centred on a 618 x 420 table, it must stay inside it.
  EXPECT_LE(picture.width, 618);
  EXPECT_LE(picture.height, 420);
  // Grey-ramp mask: the corners let the table through, the porthole's middle covers it.
  auto index = [&](int x, int y) { return mask.indexes[std::size_t(y) * mask.width + x]; };
  // Index 255 lets everything through and index 0 covers fully.
  EXPECT_EQ(index(0, 0), 255);
  EXPECT_EQ(index(mask.width - 1, 0), 255);
  // The porthole's middle is looked for two fifths of the way down, not at half height.
  // Multiplying first keeps the precision: a height of 420 gives row 168.
  EXPECT_EQ(index(mask.width / 2, mask.height * 2 / 5), 0);
}
