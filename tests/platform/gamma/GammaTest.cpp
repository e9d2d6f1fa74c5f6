// SPDX-License-Identifier: MIT
// The gamma fader against a fake display.
#include <gtest/gtest.h>

#include "platform/gamma/Gamma.h"

namespace {

// The display's state lives in the fixture and not in the device, because the device is handed
// over to SetGammaDevice while the tests still need to swap the ramps and inspect the writes.
struct FakeDisplay {
  std::vector<TGammaRamp> ramps;
  std::vector<std::vector<TGammaRamp>> written;
  bool refuse = false;
  int reads = 0;
};

class FakeDevice : public TGammaDevice {
 public:
  explicit FakeDevice(FakeDisplay& display) : d_(display) {}
  bool ReadRamps(TGammaWindow, std::vector<TGammaRamp>& ramps) override {
    ++d_.reads;
    ramps = d_.ramps;
    // Only an empty list counts as a failed read. A list holding a zero or empty ramp reads as a
    // success, so refusing those is left to the code under test.
    return !ramps.empty();
  }
  bool WriteRamps(TGammaWindow, const std::vector<TGammaRamp>& ramps) override {
    // A refused ramp leaves no entry, so the size of written counts accepted writes alone.
    if (d_.refuse) return false;
    d_.written.push_back(ramps);
    return true;
  }

 private:
  FakeDisplay& d_;
};

TGammaRamp LinearRamp(std::size_t size) {
  TGammaRamp ramp;
  for (std::size_t i = 0; i < size; ++i) {
    // The size must be at least 2, since the step divides by size - 1. With 256 entries, index 1
    // gives 257 and index 255 gives 65535.
    const auto v = std::uint16_t(i * 65535 / (size - 1));
    ramp.red.push_back(v);
    ramp.green.push_back(v);
    // Blue runs at half height, so a fader that mixed up the channels would show.
    ramp.blue.push_back(std::uint16_t(v / 2));
  }
  return ramp;
}

class GammaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display.ramps = {LinearRamp(256)};
    SetGammaDevice(std::make_unique<FakeDevice>(display));
  }
  // The device holds a reference to display, so it is replaced before the fixture's members go
  // away.
  void TearDown() override { SetGammaDevice(nullptr); }
  FakeDisplay display;
};

TEST_F(GammaTest, PercentagesOfTheSavedRamp) {
  ASSERT_TRUE(SaveDesktopGamma());
  ASSERT_TRUE(SetGammaAll(50));
  // Half of 65535 is cut down to 32767. Blue peaks at 32767, and half of that is 16383.
  EXPECT_EQ(display.written.back()[0].red[255], 32767);
  EXPECT_EQ(display.written.back()[0].blue[255], 16383);
  ASSERT_TRUE(SetGammaAll(0));
  for (std::uint16_t v : display.written.back()[0].green) ASSERT_EQ(v, 0);
  // Fading back up computes from the saved ramp, not from the last one set.
  ASSERT_TRUE(SetGammaAll(100));
  EXPECT_EQ(display.written.back(), display.ramps);
}

TEST_F(GammaTest, RecordingTwiceKeepsTheFirstRamp) {
  ASSERT_TRUE(SaveDesktopGamma());
  const TGammaRamp first = display.ramps[0];
  // The second ramp has another size, so a repeated read could not pass for the first one.
  display.ramps = {LinearRamp(16)};
  ASSERT_TRUE(SaveDesktopGamma());
  ASSERT_NE(GammaRecords(), nullptr);
  EXPECT_EQ(GammaRecords()->next, nullptr);
  EXPECT_EQ(GammaRecords()->savedRamp[0], first);
  EXPECT_EQ(display.reads, 1);
}

TEST_F(GammaTest, NoGammaControlMeansNoRecord) {
  TGammaRamp zero;
  zero.red.assign(256, 0), zero.green.assign(256, 0), zero.blue.assign(256, 0);
  // Three ways of having no control: no ramps, one ramp of zeros, and one ramp without entries.
  for (const auto& ramps : {std::vector<TGammaRamp>{}, std::vector<TGammaRamp>{zero},
                            std::vector<TGammaRamp>{TGammaRamp{}}}) {
    display.ramps = ramps;
    EXPECT_FALSE(SaveDesktopGamma());
    EXPECT_EQ(GammaRecords(), nullptr);
  }
  // Nothing recorded: fading is a no-op that succeeds and writes nothing.
  EXPECT_TRUE(SetGammaAll(0));
  EXPECT_TRUE(display.written.empty());
}

TEST_F(GammaTest, RefusedRampStopsAndFreeingRestores) {
  display.ramps = {LinearRamp(256), LinearRamp(1024)};
  ASSERT_TRUE(SaveDesktopGamma());
  ASSERT_TRUE(SaveWindowGamma(42));
  display.refuse = true;
  EXPECT_FALSE(SetGammaAll(30));
  EXPECT_TRUE(display.written.empty());
  display.refuse = false;
  ASSERT_TRUE(SetGammaAll(30));
  // There are two records, the desktop's and window 42's, and each writes its own pair of ramps.
  // Freeing them adds two more writes, which makes four.
  ASSERT_EQ(display.written.size(), 2u);
  EXPECT_EQ(display.written[0][1].red.size(), 1024u);
  // Freeing in the middle of a fade puts the saved ramps back.
  FreeGammaRecords();
  EXPECT_EQ(GammaRecords(), nullptr);
  ASSERT_EQ(display.written.size(), 4u);
  EXPECT_EQ(display.written.back(), display.ramps);
}

}  // namespace
