// SPDX-License-Identifier: MIT
// Our default player plug-ins offer every resource the game reads, for every seat, and their
// layers fit the pictures they are cut from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Utilities.h"
#include "platform/resources/Picture.h"
#include "platform/resources/ResourceModule.h"
#include "scene/Players.h"

namespace {

// Both flags are expectations in either direction: a file marked false must lack the resource, not
// merely be allowed to.
struct PlugIn {
  const char* file;
  bool listed;  // has a display name
  bool frame;   // a custom-picture host: frame rectangle, mask and colour
};
constexpr PlugIn kPlugIns[] = {
    {"plaKing_Talmo.dll", true, false}, {"plaZira.dll", true, false},
    {"plaRodoVudir.dll", true, false},  {"plaGlimlet_Guy.dll", true, true},
    {"plaGlimlet_Gal.dll", true, true}, {"plaShadow4ce.dll", false, false},
};

// Every group the game speaks: reactions, the game-over scene, bids and the blind-nil choice.
std::vector<int> Groups() {
  // The bids follow as 100 + 10 * bid, from 100 for 0 to 230 for 13, and so stay clear of the
  // fixed groups on both sides.
  std::vector<int> g = {-20, -10, 0, 10, 20, 30, 40, 50, 60, 90, 1210};
  for (int bid = 0; bid <= 13; ++bid) g.push_back(100 + 10 * bid);
  return g;
}

// Shared edges count as inside, so a layer may fill its container exactly.
bool Inside(const TRect& inner, const TRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(PlayerPlugIns, OfferEveryResourceForEverySeat) {
  // The directory with the built plug-ins comes from the environment; without it the test fails
  // instead of being skipped.
  const char* dir = std::getenv("RUVEZO_PLUGIN_DIR");
  ASSERT_NE(dir, nullptr);
  for (const PlugIn& p : kPlugIns) {
    SCOPED_TRACE(p.file);
    std::string error;
    auto m = ResourceModule::OpenFile(std::string(dir) + "/" + p.file, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->HasString(kPupFullName), p.listed);
    EXPECT_NE(PluginGender(m.get(), kPupGender), kGenderOther);
    TPicture icon;
    ASSERT_TRUE(DecodeDibPicture(m->Bitmap(kPupIcon), icon));
    // These are the id offsets of the three seats. They go in twos because a mask's id is its
    // picture's id plus one: a seat's picture and mask take id + o and id + 1 + o.
    for (std::uint32_t o : {0u, 2u, 4u}) {
      SCOPED_TRACE(o);
      TPicture pic[7];
      TMask mask[7];
      // The order matters, as the checks below pick pictures by index: 0 body, 1 expression, 2 and
      // 3 the eyes, 4 and 5 the poses, 6 mouth.
      const std::uint32_t ids[7] = {kPupBody,  kPupExpression, kPupLookEyes, kPupBlinkEyes,
                                    kPupPose1, kPupPose2,      kPupMouth};
      for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(ids[i]);
        ASSERT_TRUE(DecodeDibPicture(m->Bitmap(ids[i] + o), pic[i]));
        ASSERT_TRUE(DecodeDibMask(m->Bitmap(ids[i] + 1 + o), mask[i]));
        EXPECT_EQ(pic[i].width, mask[i].width);
        EXPECT_EQ(pic[i].height, mask[i].height);
      }
      // Rectangles are stored as text under the same ids as the pictures they belong to. The
      // caller adds the seat offset.
      auto rect = [&](std::uint32_t id) {
        std::string s;
        m->LoadString(id, s);
        return ParsePuppetRect(s);
      };
      const TRect body = rect(kPupBody + o);
      // The body's rectangle has to match its picture exactly, because the layers are then tested
      // against the rectangle and not against the picture.
      EXPECT_EQ(body.right - body.left, pic[0].width);
      EXPECT_EQ(body.bottom - body.top, pic[0].height);
      // Only the left and top of the stored rectangle count; the extent comes from size. A place
      // at 30,40 with a size of {10, 0, 50, 20} gives {30, 40, 70, 60}, so a frame's position
      // within its sheet does not shift the result.
      auto placed = [&](std::uint32_t id, const TRect& size) {
        const TRect at = rect(id);
        return TRect{at.left, at.top, at.left + size.right - size.left,
                     at.top + size.bottom - size.top};
      };
      // each layer is drawn within the body's place, from within its own picture
      const TRect sheet{0, 0, pic[1].width, pic[1].height};
      // Each frame is tested twice: that it can be cut from the sheet, and that it lands on the
      // body once moved to the layer's place.
      for (std::uint32_t frame : {kPupExpressionFrame1, kPupExpressionFrame2}) {
        EXPECT_TRUE(Inside(rect(frame + o), sheet));
        EXPECT_TRUE(Inside(placed(kPupExpression + o, rect(frame + o)), body));
      }
      const TRect mouths{0, 0, pic[6].width, pic[6].height};
      EXPECT_TRUE(Inside(rect(kPupMouthFrame1 + o), mouths));
      EXPECT_TRUE(Inside(rect(kPupMouthFrame2 + o), mouths));
      EXPECT_TRUE(Inside(placed(kPupMouth + o, rect(kPupMouthFrame1 + o)), body));
      EXPECT_TRUE(Inside(placed(kPupLookEyes + o, {0, 0, pic[2].width, pic[2].height}), body));
      EXPECT_TRUE(Inside(placed(kPupBlinkEyes + o, {0, 0, pic[3].width, pic[3].height}), body));
      EXPECT_TRUE(Inside(placed(kPupPose1 + o, {0, 0, pic[4].width, pic[4].height}), body));
      // Only the widths of the two poses have to agree; their heights are not compared.
      EXPECT_EQ(pic[4].width, pic[5].width);
      const TRect hover = rect(kPupHover + o);
      EXPECT_TRUE(Inside(hover, body));
      const TRect anchor = rect(kPupAnchor + o);
      // One coordinate may be 0, but an anchor at 0,0 counts as not set.
      EXPECT_TRUE(anchor.left != 0 || anchor.top != 0);
      if (p.frame) {
        // Here one id serves both the rectangle's text and the mask's bitmap, without the usual
        // step of one. The rectangle is measured from the corner of the body picture, so it is
        // held against 0,0 and the picture's size and not against body.
        const TRect frame = rect(kPupFrame + o);
        TMask frameMask;
        ASSERT_TRUE(DecodeDibMask(m->Bitmap(kPupFrame + o), frameMask));
        EXPECT_EQ(frameMask.width, frame.right - frame.left);
        EXPECT_EQ(frameMask.height, frame.bottom - frame.top);
        EXPECT_TRUE(Inside(frame, {0, 0, pic[0].width, pic[0].height}));
      }
    }
    // The colour has no seat offset, so it is checked once per file, outside the seat loop.
    EXPECT_EQ(p.frame, m->HasString(kPupFrameColor));
    for (int g : Groups()) {
      SCOPED_TRACE(g);
      // The sum is made before the cast, so the negative groups -20 and -10 give ids just below
      // the base.
      EXPECT_TRUE(m->HasString(std::uint32_t(kPupPhraseBase + g)));
      EXPECT_GT(WaveTicks(m->Wave(std::uint32_t(kPupVoiceBase + g))), 0u);
    }
    EXPECT_TRUE(m->HasWave(kPupGreetingWave));
  }
}

}  // namespace
