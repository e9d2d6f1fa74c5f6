// SPDX-License-Identifier: MIT
// The masked blit, the rectangle copy and the clip stack, on hand-made pictures.
#include <gtest/gtest.h>

#include "scene/Compositing.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

// Colours are 0xAARRGGBB. The cast makes the product in size_t instead of int.
TPicture Solid(int w, int h, std::uint32_t colour) {
  TPicture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(std::size_t(w) * h, colour);
  return p;
}

// With the grey ramp an index is also its own mask level: 0 shows the source in full, and higher
// values let more of the scene through.
TMask MaskOf(int w, int h, std::uint8_t index) {
  TMask m;
  m.width = w;
  m.height = h;
  m.indexes.assign(std::size_t(w) * h, index);
  m.palette = GreyRampPalette();
  m.hasPalette = true;
  return m;
}

// Shift 16 gives red, 8 green and 0 blue.
int Channel(std::uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// The rule as written: d + (s - d) * (255 - p) / 255 in floating point, truncated.
int Blend(int s, int d, int p) { return int(d + (s - d) * (255.0 - p) / 255.0); }

}  // namespace

TEST(DrawMasked, AlphaRuleOnPaletteColours) {
  const std::uint32_t source = 0xFFC86432, scene = 0xFF0A14FA;
  struct Case {
    const char* what;
    std::uint32_t palette;
  } const cases[] = {
      {"grey", 0xFF808080},     {"white", 0xFFFFFFFF},     {"black", 0xFF000000},
      {"coloured", 0xFFFF0080}, {"dark grey", 0xFF101010}, {"near white", 0xFFFEFEFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPicture target = Solid(2, 1, scene);
    TMask mask = MaskOf(1, 1, 7);
    // The level has to come from the palette entry, not from the index 7, which on the grey ramp
    // would be almost opaque.
    mask.palette[7] = c.palette;
    DrawMaskedInto(target, std::nullopt, Solid(1, 1, source), mask, true, {1, 0, 2, 1},
                   {0, 0, 1, 1});
    // Each channel is blended by the same channel of the palette colour. With grey 0x80, red goes
    // from 10 towards 200 as 10 + 190 * 127 / 255 = 104.6, stored as 104. The coloured entry
    // 0xFF0080 keeps the scene's red, takes the source's green and mixes the blue.
    for (int shift : {16, 8, 0}) {
      EXPECT_EQ(Channel(target.At(1, 0), shift),
                Blend(Channel(source, shift), Channel(scene, shift), Channel(c.palette, shift)))
          << "channel shift " << shift;
    }
    // The destination starts at x 1, so the pixel to its left must stay as it was.
    EXPECT_EQ(target.At(0, 0), scene);
  }
}

TEST(DrawMasked, EveryGreyLevelMatchesTheRule) {
  // All 255 grey entries against a spread of source and scene values, both directions.
  for (int m = 0; m < 255; ++m) {
    // Pairs with s below d catch a wrong truncation. For s 37, d 201 and m 254 the sum is 200.36
    // and gives 200; truncating the difference of -0.64 on its own would give 201.
    for (auto [s, d] : {std::pair{255, 0}, {0, 255}, {37, 201}, {201, 37}, {128, 127}}) {
      TPicture target = Solid(1, 1, 0xFF000000u | std::uint32_t(d));
      DrawMaskedInto(target, std::nullopt, Solid(1, 1, 0xFF000000u | std::uint32_t(s)),
                     MaskOf(1, 1, std::uint8_t(m)), true, {0, 0, 1, 1}, {0, 0, 1, 1});
      ASSERT_EQ(Channel(target.At(0, 0), 0), Blend(s, d, m)) << "m " << m << " s " << s;
    }
  }
}

// By the palette rule a black entry would copy the source in full, so the index has to be tested
// before the palette is looked at.
TEST(DrawMasked, IndexTwoFiftyFiveIsAlwaysTransparent) {
  TPicture target = Solid(1, 1, 0xFF123456);
  TMask mask = MaskOf(1, 1, 255);
  mask.palette[255] = 0xFF000000;  // even a black entry
  DrawMaskedInto(target, std::nullopt, Solid(1, 1, 0xFFFFFFFF), mask, true, {0, 0, 1, 1},
                 {0, 0, 1, 1});
  EXPECT_EQ(target.At(0, 0), 0xFF123456u);
}

TEST(DrawMasked, MaskWithoutPaletteUsesTheGreyRamp) {
  // A coloured palette used first must not leak into the next mask that has none.
  TPicture target = Solid(1, 1, 0xFF000000);
  TMask coloured = MaskOf(1, 1, 0);
  coloured.palette[0] = 0xFFFFFFFF;  // entry 0 transparent here
  DrawMaskedInto(target, std::nullopt, Solid(1, 1, 0xFFFFFFFF), coloured, true, {0, 0, 1, 1},
                 {0, 0, 1, 1});
  // A white entry is level 255, so nothing of the source was drawn and the target is still black
  // for the second call.
  EXPECT_EQ(target.At(0, 0), 0xFF000000u);
  TMask bare = MaskOf(1, 1, 0);
  bare.hasPalette = false;
  bare.palette = {};
  DrawMaskedInto(target, std::nullopt, Solid(1, 1, 0xFFFFFFFF), bare, true, {0, 0, 1, 1},
                 {0, 0, 1, 1});
  // On the grey ramp index 0 is level 0 and the source goes in whole; the palette of the first
  // mask would have kept the pixel black.
  EXPECT_EQ(target.At(0, 0), 0xFFFFFFFFu);
}

TEST(DrawMasked, PlainModeCopiesOnlyWhereTheMaskIsZero) {
  TPicture target = Solid(3, 1, 0xFF111111);
  TMask mask = MaskOf(3, 1, 0);
  // In this mode the index is a switch and not a level: 1 blocks the pixel completely, where the
  // alpha rule would let nearly all of the source in.
  mask.indexes = {0, 1, 255};
  DrawMaskedInto(target, std::nullopt, Solid(3, 1, 0xFFEEEEEE), mask, false, {0, 0, 3, 1},
                 {0, 0, 3, 1});
  EXPECT_EQ(target.At(0, 0), 0xFFEEEEEEu);
  EXPECT_EQ(target.At(1, 0), 0xFF111111u);
  EXPECT_EQ(target.At(2, 0), 0xFF111111u);
}

TEST(DrawMasked, SourceWiderOrTallerThanThePictureDrawsNothing) {
  TPicture target = Solid(8, 8, 0xFF000000);
  std::vector<std::string> traces;
  auto trace = [&](const std::string& t) { traces.push_back(t); };
  DrawMaskedInto(target, std::nullopt, Solid(4, 4, 0xFFFFFFFF), MaskOf(4, 4, 0), true, {0, 0, 5, 4},
                 {0, 0, 5, 4}, trace);
  // Here the picture is tall enough, and it is the mask, one row short, that stops the draw.
  DrawMaskedInto(target, std::nullopt, Solid(4, 4, 0xFFFFFFFF), MaskOf(4, 3, 0), true, {0, 0, 4, 4},
                 {0, 0, 4, 4}, trace);
  EXPECT_EQ(target.pixels, Solid(8, 8, 0xFF000000).pixels);
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0],
            "Image error: source bound width of 5 is larger than source image width of 4");
  EXPECT_EQ(traces[1],
            "Image error: source bound height of 4 is larger than source image height of 4");
}

TEST(DrawMasked, ReadsOnlyInsideThePictureTheMaskAndTheClip) {
  // A source rectangle hanging off the picture's corner, a mask smaller than the picture and
  // a destination partly off the scene: only pixels inside all of them change.
  TPicture target = Solid(6, 6, 0xFF000000);
  TPicture picture = Solid(4, 4, 0xFFFFFFFF);
  TMask mask = MaskOf(3, 4, 0);
  // The size check looks at extents, not positions: 3 x 3 fits the 3 x 4 mask even though the
  // source starts at -1. What hangs over is then cut off pixel by pixel, and the rest keeps its
  // offset instead of sliding to the corner.
  DrawMaskedInto(target, std::nullopt, picture, mask, true, {-1, 3, 2, 6}, {-1, 2, 2, 5});
  int changed = 0;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      if (target.At(x, y) != 0xFF000000u) {
        ++changed;
        EXPECT_TRUE(x <= 1 && y >= 3 && y <= 4) << x << "," << y;
      }
  EXPECT_EQ(changed, 4);  // source x 0..1, y 2..3 (inside picture and mask) lands one row lower
}

TEST(CopyPictureRect, HonoursClipAndBounds) {
  TPicture target = Solid(4, 4, 0xFF000000);
  // The source comes first here and the target second, the reverse of DrawMaskedInto. Both
  // rectangles start at -2, so each pixel keeps its place, and the half-open clip leaves x and y 1
  // to 2.
  CopyPictureRect(Solid(4, 4, 0xFFFFFFFF), target, TRect{1, 1, 3, 3}, {-2, -2, 6, 6},
                  {-2, -2, 6, 6});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.At(x, y), (x >= 1 && x < 3 && y >= 1 && y < 3) ? 0xFFFFFFFFu : 0xFF000000u);
}

class ClipStack : public SceneTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, as location is used right after it.
    SceneTest::SetUp();
    location->ScenePicture = Solid(10, 10, 0xFF000000);
    location->BackgroundPicture = Solid(10, 10, 0xFF000000);
  }
  // Paint is never undone between calls, so this counts the pixels reached by all paints so far,
  // not just the last.
  int Changed() const {
    int n = 0;
    for (std::uint32_t p : location->ScenePicture.pixels) n += p != 0xFF000000u;
    return n;
  }
  // White through a mask of zeros turns each pixel the clip allows white, so the clip alone
  // decides the count.
  void Paint() {
    location->DrawMasked(Solid(10, 10, 0xFFFFFFFF), MaskOf(10, 10, 0), true, {0, 0, 10, 10},
                         {0, 0, 10, 10});
  }
};

TEST_F(ClipStack, NestedPushesClipToTheIntersectionAndPopsRestore) {
  // A push returns the clip that was in force before it, and the matching pop puts that value
  // back. Pops must therefore run in reverse order; outer holds no clip at all, and inner holds
  // {2, 2, 8, 8}.
  const TClipRegion outer = location->PushClipRect({2, 2, 8, 8});
  EXPECT_FALSE(outer.has_value());
  const TClipRegion inner = location->PushClipRect({5, 0, 10, 4});
  Paint();
  EXPECT_EQ(Changed(), 3 * 2);  // x 5..7, y 2..3
  location->PopClipRect(inner);
  ASSERT_TRUE(location->CurrentClip().has_value());
  EXPECT_EQ(*location->CurrentClip(), (TRect{2, 2, 8, 8}));
  Paint();
  // The full 6 x 6 of the outer clip, which includes the six pixels painted before.
  EXPECT_EQ(Changed(), 36);
  location->PopClipRect(outer);
  EXPECT_FALSE(location->CurrentClip().has_value());
  Paint();
  EXPECT_EQ(Changed(), 100);
}

TEST_F(ClipStack, DisjointPushesClipEverything) {
  const TClipRegion a = location->PushClipRect({0, 0, 3, 3});
  const TClipRegion b = location->PushClipRect({5, 5, 9, 9});
  Paint();
  // An empty intersection must remain a clip that admits nothing. If it turned into no clip, all
  // 100 pixels would be painted.
  EXPECT_EQ(Changed(), 0);
  location->PopClipRect(b);
  location->PopClipRect(a);
}
