// SPDX-License-Identifier: MIT
// The WAVE reader: formats it takes, formats it refuses, and damaged images.
#include "platform/sound/Wave.h"

#include <gtest/gtest.h>

#include "tests/platform/sound/WaveBytes.h"

namespace {

struct FormatCase {
  std::uint16_t channels, bits;
  std::uint32_t rate;
};
// Each row is channels, bits, rate.
constexpr FormatCase kFormats[] = {
    {1, 8, 8000}, {1, 16, 11025}, {2, 8, 22050}, {2, 16, 44100}, {1, 16, 48000}, {2, 16, 96000},
};

TEST(Wave, ReadsEightAndSixteenBitMonoAndStereoAtAnyRate) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate);
    TWaveSpec spec;
    spec.channels = c.channels;
    spec.bits = c.bits;
    spec.rate = c.rate;
    spec.frames = 250;
    // The first channel alternates and the second stays at full scale, so swapped channels or a
    // wrong step between frames would show in the first few samples.
    spec.signal = [](std::size_t i, int ch) { return ch == 0 ? (i % 2 ? 0.5 : -0.5) : 1.0; };
    TWaveClip clip;
    ASSERT_EQ(ParseWave(MakeWave(spec), clip), TWaveError::None);
    EXPECT_EQ(clip.rate, c.rate);
    EXPECT_EQ(clip.channels, c.channels);
    ASSERT_EQ(clip.Frames(), 250u);
    // One 8-bit step is worth 256 on the 16-bit scale. -0.5 is stored as 65, which is 63 steps
    // below the midpoint, or -16128, and so 256 away from the expected value. A 16-bit sample only
    // has its rounding to allow for.
    const int tolerance = c.bits == 8 ? 300 : 2;
    EXPECT_NEAR(clip.samples[0], -16384, tolerance);
    // With interleaved samples, the index equal to the channel count is the first sample of frame
    // 1.
    EXPECT_NEAR(clip.samples[c.channels], 16384, tolerance);
    if (c.channels == 2) {
      EXPECT_NEAR(clip.samples[1], 32767, tolerance);
    }
    // The duration rounds up to a whole millisecond: 250 frames at 8000 are 31.25 ms and count as
    // 32.
    EXPECT_EQ(clip.DurationMs(), (250u * 1000 + c.rate - 1) / c.rate);
  }
}

struct RefusedCase {
  const char* what;
  std::uint16_t tag, channels, bits;
  std::uint32_t rate;
};
// The extensible row is refused because its plain 16-byte format body has no room for a
// sub-format; the next test adds one.
constexpr RefusedCase kRefused[] = {
    {"ADPCM", 2, 1, 4, 22050},
    {"float", 3, 2, 32, 44100},
    {"24-bit PCM", 1, 2, 24, 44100},
    {"32-bit PCM", 1, 1, 32, 44100},
    {"three channels", 1, 3, 16, 44100},
    {"no channels", 1, 0, 16, 44100},
    {"rate 0", 1, 1, 16, 0},
    {"extensible", 0xFFFE, 2, 16, 44100},
};

TEST(Wave, RefusesAnythingButEightOrSixteenBitPcm) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.what);
    TWaveSpec spec;
    spec.tag = c.tag;
    spec.channels = c.channels;
    spec.bits = c.bits;
    spec.rate = c.rate;
    // Without frames there are no samples to disagree with the odd depths, as DataBody would write
    // 16-bit ones for them, so the format alone decides.
    spec.frames = 0;
    TWaveClip clip;
    EXPECT_EQ(ParseWave(MakeWave(spec), clip), TWaveError::NotPcm);
    EXPECT_TRUE(clip.samples.empty());
  }
}

TEST(Wave, ReadsTheExtensibleHeaderByItsSubFormat) {
  TWaveSpec spec;
  spec.tag = 0xFFFE;
  spec.channels = 2;
  spec.frames = 12;
  for (std::uint16_t subFormat : {1, 3}) {
    SCOPED_TRACE(subFormat);
    // The 16 bytes from FmtBody grow by 2 + 2 + 4 + 2 to 26, and the resize fills up to 40, which
    // is 16, the 2-byte extension size and the 22 bytes it announces.
    auto fmt = FmtBody(spec);
    PutLe(fmt, 22, 2);         // extension size
    PutLe(fmt, 16, 2);         // valid bits
    PutLe(fmt, 3, 4);          // channel mask
    PutLe(fmt, subFormat, 2);  // the rest of the GUID does not matter here
    fmt.resize(40, 0);
    TWaveClip clip;
    EXPECT_EQ(ParseWave(RiffWave({{"fmt ", fmt}, {"data", DataBody(spec)}}), clip),
              subFormat == 1 ? TWaveError::None : TWaveError::NotPcm);
  }
}

TEST(Wave, FindsChunksByIdInAnyOrderPastOddSizedOnes) {
  TWaveSpec spec;
  spec.frames = 10;
  const std::vector<std::uint8_t> odd{1, 2, 3};  // padded to an even size
  TWaveClip clip;
  // A reader that steps by the stated size of 3 would land on the pad byte and miss the next id.
  // With the data ahead of the format, it also cannot rely on knowing the format when it meets the
  // samples.
  ASSERT_EQ(
      ParseWave(RiffWave({{"LIST", odd}, {"data", DataBody(spec)}, {"fmt ", FmtBody(spec)}}), clip),
      TWaveError::None);
  EXPECT_EQ(clip.Frames(), 10u);
}

TEST(Wave, DamagedImagesAreUnreadableNeverOverread) {
  TWaveSpec spec;
  spec.frames = 40;
  const auto good = MakeWave(spec);
  struct Damage {
    const char* what;
    std::vector<std::uint8_t> image;
  };
  // The cuts count the 12-byte RIFF header, then an 8-byte chunk header and a 16-byte format body.
  // One stops 10 bytes into that body; the other stops after the id of the data chunk, before its
  // size.
  std::vector<Damage> cases = {
      {"empty", {}},
      {"header only", {good.begin(), good.begin() + 12}},
      {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"no fmt", RiffWave({{"data", DataBody(spec)}})},
      {"no data", RiffWave({{"fmt ", FmtBody(spec)}})},
      {"fmt cut short", {good.begin(), good.begin() + 12 + 8 + 10}},
      {"cut before data", {good.begin(), good.begin() + 12 + 8 + 16 + 4}},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    // A copy of exactly this size, so a read past its end shows under the sanitizers.
    TWaveClip clip;
    EXPECT_EQ(ParseWave(std::vector<std::uint8_t>(d.image), clip), TWaveError::Unreadable);
  }
}

TEST(Wave, SizesThatLieAreHeldToTheImage) {
  TWaveSpec spec;
  spec.channels = 2;
  spec.frames = 40;
  // The RIFF size lies in bytes 4 to 7, lowest first. Filling the lower three makes it 0x00FFFFFF,
  // while the image has 44 header bytes and 160 of data.
  auto image = MakeWave(spec);
  // The RIFF size claims far more than there is.
  image[4] = image[5] = image[6] = 0xFF;
  TWaveClip clip;
  ASSERT_EQ(ParseWave(image, clip), TWaveError::None);
  EXPECT_EQ(clip.Frames(), 40u);

  // The data cut in the middle of a frame keeps the whole frames before it.
  image.resize(image.size() - 4 * 10 - 3);
  ASSERT_EQ(ParseWave(image, clip), TWaveError::None);
  // Of the 160 data bytes 43 are gone, and 117 hold 29 frames of 4 bytes with one byte left over.
  // The chunk's own size field still says 160.
  EXPECT_EQ(clip.Frames(), 29u);
}

}  // namespace
