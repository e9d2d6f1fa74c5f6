// SPDX-License-Identifier: MIT
// DIB decoding: the fixture DLL's bitmaps at every depth and row order, and hand-made damage.
#include "platform/resources/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/resources/ResourceModule.h"
#include "tests/platform/resources/FixtureFiles.h"
#include "tests/platform/resources/FixturePattern.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Decodes bitmaps into pictures and masks and compares them with values computed from
// FixturePattern.h or worked out by hand. The FixtureBitmaps tests take their data from the
// fixture DLL, opened anew for each test; the others fill in a Dib and let Build lay out its
// bytes. Expected goes through the palette up to 8 bits and takes the colour directly above that.
std::uint32_t Expected(const fixture::BitmapSpec& spec, int x, int y) {
  return spec.bits <= 8 ? fixture::PaletteEntry(fixture::Index(x, y, spec.bits))
                        : fixture::Colour(x, y);
}

class FixtureBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ResourceModule::OpenFile(RUVEZO_FIXTURE_DLL);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests use module_ without
    // checking it.
    ASSERT_TRUE(module_);
  }
  std::unique_ptr<ResourceModule> module_;
};

TEST_F(FixtureBitmaps, PicturesAtEveryDepthAndRowOrder) {
  for (const auto& spec : fixture::kBitmaps) {
    SCOPED_TRACE(spec.file);
    TPicture picture;
    std::string error;
    ASSERT_TRUE(DecodeDibPicture(module_->Bitmap(spec.id), picture, &error)) << error;
    ASSERT_EQ(picture.width, spec.width);
    ASSERT_EQ(picture.height, spec.height);
    int wrong = 0;
    // Mismatches are counted so that a broken decoder gives one failure for a bitmap rather than
    // one for each pixel. The corner compared afterwards shows actual colours in the failure text.
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) wrong += picture.At(x, y) != Expected(spec, x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(picture.At(spec.width - 1, 0), Expected(spec, spec.width - 1, 0));
  }
}

TEST_F(FixtureBitmaps, MasksKeepIndexesAndPalette) {
  for (const auto& spec : fixture::kBitmaps) {
    SCOPED_TRACE(spec.file);
    TMask mask;
    ASSERT_TRUE(DecodeDibMask(module_->Bitmap(spec.id), mask));
    ASSERT_EQ(mask.width, spec.width);
    ASSERT_EQ(mask.height, spec.height);
    EXPECT_EQ(mask.hasPalette, spec.bits <= 8);
    for (int y = 0; y < spec.height; ++y) {
      for (int x = 0; x < spec.width; ++x) {
        // Above 8 bits there is no index, and the mask value is the red channel: for the pixel at
        // x = 1, y = 0 that is 37.
        const int expected =
            spec.bits <= 8 ? fixture::Index(x, y, spec.bits) : (fixture::Colour(x, y) >> 16) & 0xFF;
        ASSERT_EQ(mask.At(x, y), expected) << x << "," << y;
      }
    }
    if (spec.bits <= 8) {
      for (int i = 0; i < (1 << spec.bits); ++i)
        EXPECT_EQ(mask.palette[i], fixture::PaletteEntry(i));
    } else {
      EXPECT_EQ(mask.palette, GreyRampPalette());
    }
  }
}

TEST_F(FixtureBitmaps, EveryTruncatedDibIsRefused) {
  const auto dib = module_->Bitmap(fixture::kBitmap8);
  // Runs from no bytes to one short of the full size. The cuts fall in the header, the palette and
  // the pixels, and even a lost padding byte counts as truncation.
  for (std::size_t size = 0; size < dib.size(); ++size) {
    TPicture picture;
    std::string error;
    EXPECT_FALSE(DecodeDibPicture(dib.first(size), picture, &error)) << size;
    EXPECT_TRUE(picture.Empty());
    EXPECT_FALSE(error.empty());
  }
}

// A DIB built by hand: info header, then palette or masks, then pixels.
struct Dib {
  // The defaults describe an uncompressed 2 x 2 picture at 24 bits, so a test sets only what
  // differs. Pixels are not filled in: these defaults need 16 bytes, two rows of 6 padded to 8.
  std::int32_t width = 2, height = 2;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0, colours = 0, headerSize = 40;
  Bytes extra;   // masks or palette
  Bytes pixels;  // as stored
  Bytes Build() const {
    Bytes out;
    // Writes the low n bytes of v, lowest first. Negative sizes arrive converted to unsigned and
    // so come out in two's complement.
    auto put = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    put(headerSize, 4);
    // The 12-byte core header has 16-bit sizes and no compression or colour count, so those two
    // members are ignored here.
    if (headerSize == 12) {
      put(width, 2), put(height, 2), put(1, 2), put(bits, 2);
    } else {
      put(width, 4), put(height, 4), put(1, 2), put(bits, 2), put(compression, 4);
      put(0, 4), put(0, 4), put(0, 4), put(colours, 4), put(0, 4);
      // The fields above make 40 bytes. A headerSize of 20 cuts them off, while 4000 adds zeros
      // only up to 124, leaving a header that claims more than there is.
      out.resize(std::min<std::uint32_t>(headerSize, 124), 0);  // no more than the test needs
    }
    out.insert(out.end(), extra.begin(), extra.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

TEST(Dib, ThirtyTwoBitsWithBitFields) {
  Dib d;
  d.width = 1, d.height = 1, d.bits = 32, d.compression = 3;
  // The masks read 0xF800, 0x07E0 and 0x001F. The pixel 0xF81F has all five red and all five blue
  // bits set, and each full field must widen to 255.
  d.extra = {0x00, 0xF8, 0x00, 0x00, 0xE0, 0x07, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};  // 5-6-5
  d.pixels = {0x1F, 0xF8, 0x00, 0x00};  // red full, green none, blue full
  TPicture picture;
  ASSERT_TRUE(DecodeDibPicture(d.Build(), picture));
  EXPECT_EQ(picture.At(0, 0), 0xFFFF00FFu);
}

TEST(Dib, CoreHeaderWithThreeBytePalette) {
  Dib d;
  d.headerSize = 12, d.width = 3, d.height = 1, d.bits = 1;
  // Core palette entries are three bytes, blue first and with no filler: 10 20 30 is the colour
  // 0x302010. The pixel bits 0, 1, 0 then pick the first entry, the second and the first again.
  d.extra = {0x10, 0x20, 0x30, 0xAA, 0xBB, 0xCC};
  d.pixels = {0b01000000, 0, 0, 0};
  TPicture picture;
  ASSERT_TRUE(DecodeDibPicture(d.Build(), picture));
  EXPECT_EQ(picture.At(0, 0), 0xFF302010u);
  EXPECT_EQ(picture.At(1, 0), 0xFFCCBBAAu);
}

TEST(Dib, IndexBeyondAShortPaletteIsBlack) {
  Dib d;
  // An 8-bit pixel can name 256 entries but only one is stored, so index 7 is accepted and must
  // decode as opaque black.
  d.width = 2, d.height = 1, d.bits = 8, d.colours = 1;
  d.extra = {0x11, 0x22, 0x33, 0};
  d.pixels = {0, 7, 0, 0};
  TPicture picture;
  ASSERT_TRUE(DecodeDibPicture(d.Build(), picture));
  EXPECT_EQ(picture.At(0, 0), 0xFF332211u);
  EXPECT_EQ(picture.At(1, 0), 0xFF000000u);
}

struct RefusedCase {
  const char* what;
  void (*damage)(Dib&);  // applied to a valid 2 x 2, 24-bit DIB
};
// Where a case needs masks or a palette, 12 extra bytes supply them, so missing data is not what
// gets it refused. The huge case asks for 2^40 pixels, beyond 32-bit arithmetic, and INT32_MIN has
// no positive counterpart in 32 bits.
const RefusedCase kRefused[] = {
    {"run-length compressed", [](Dib& d) { d.bits = 8, d.compression = 1; }},
    {"JPEG inside", [](Dib& d) { d.compression = 4; }},
    {"bit fields at 24 bits", [](Dib& d) { d.compression = 3, d.extra = Bytes(12); }},
    {"16 bits", [](Dib& d) { d.bits = 16; }},
    {"2 bits", [](Dib& d) { d.bits = 2; }},
    {"zero width", [](Dib& d) { d.width = 0; }},
    {"negative width", [](Dib& d) { d.width = -2; }},
    {"zero height", [](Dib& d) { d.height = 0; }},
    {"huge", [](Dib& d) { d.width = 1 << 20, d.height = 1 << 20, d.bits = 1; }},
    {"most negative height", [](Dib& d) { d.height = INT32_MIN; }},
    {"palette larger than the depth",
     [](Dib& d) { d.bits = 1, d.colours = 3, d.extra = Bytes(12); }},
    {"palette beyond the data", [](Dib& d) { d.bits = 8, d.colours = 200; }},
    {"header larger than the data", [](Dib& d) { d.headerSize = 4000; }},
    {"header too small", [](Dib& d) { d.headerSize = 20; }},
    {"pixels cut short", [](Dib& d) { d.pixels.pop_back(); }},
};

TEST(Dib, RefusedHeaders) {
  Dib valid;
  valid.pixels = Bytes(16, 0);
  TPicture picture;
  // The undamaged DIB has to decode first, so that each refusal below can be put down to its
  // damage. It also leaves the picture filled, and the first refusal must empty it.
  ASSERT_TRUE(DecodeDibPicture(valid.Build(), picture));
  for (const RefusedCase& r : kRefused) {
    SCOPED_TRACE(r.what);
    // Each case damages a fresh copy, so changes do not add up from one case to the next.
    Dib dib = valid;
    r.damage(dib);
    const Bytes bytes = dib.Build();
    TMask mask;
    std::string error;
    EXPECT_FALSE(DecodeDibPicture(bytes, picture, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DecodeDibMask(bytes, mask));
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(mask.Empty());
  }
}

}  // namespace
