// SPDX-License-Identifier: MIT
// The five-channel sound-effect player on the silent backend.
#include "scene/SoundEffects.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/sound/WaveBytes.h"

using namespace std::chrono_literals;

namespace {

// Drives the sound-effect channels with generated sine waves on the silent backend, so that
// channel choice, panning, timing and shut-down can be checked by state and by the captured mix.
// The number of frames given to Beep decides how long a channel stays busy. The device and the
// channel table are global: SetUp opens them and TearDown clears them by hand. Several tests
// measure real time, so their limits leave room for the scheduler.
std::vector<std::uint8_t> Beep(std::size_t frames, std::uint32_t rate = 22050, double level = 0.4) {
  TWaveSpec spec;
  spec.rate = rate;
  spec.frames = frames;
  spec.signal = [=](std::size_t i, int) { return level * std::sin(i * 0.2); };
  return MakeWave(spec);
}

class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the device is opened, so that complaints from the opening are recorded too.
    SetSoundMessageHandler([this](const std::string& text) { messages.push_back(text); });
    InitDirectSound(nullptr);
    // A fatal failure here skips the test body, and the next line needs the device to exist.
    ASSERT_TRUE(DirectSoundReady());
    ASSERT_EQ(gDirectSound->Backend(), TSoundBackend::Silent);
  }
  void TearDown() override {
    // Without the shut-down's waits, which have a test of their own.
    for (auto& channel : gSoundChannels) channel.reset();
    // Channels and primary buffer are let go before the device they belong to.
    gPrimarySoundBuffer = nullptr;
    gDirectSound.reset();
    SetSoundMessageHandler(nullptr);
  }
  std::vector<std::string> messages;
};

TEST_F(SoundEffects, FiveSoundsTakeChannelsInOrderAndASixthGetsNone) {
  const auto wave = Beep(22050);  // a second: none ends during the test
  for (int expected = 0; expected < kSoundChannelCount; ++expected)
    EXPECT_EQ(PlayWaveOnFreeChannel(wave, kPanCentre), expected);
  EXPECT_EQ(PlayWaveOnFreeChannel(wave, kPanCentre), -1);
  EXPECT_TRUE(AnySoundChannelPlaying());

  // With only channel 2 stopped, the next sound has to land there and nowhere else.
  StopSoundChannel(2);
  EXPECT_TRUE(gSoundChannels[2]) << "a stopped channel keeps its buffer";
  EXPECT_TRUE(SoundChannelIsFree(2));
  EXPECT_EQ(PlayWaveOnFreeChannel(wave, kPanCentre), 2);
  StopAllSounds();
  EXPECT_FALSE(AnySoundChannelPlaying());
}

TEST_F(SoundEffects, AChannelInUseIsNotInterrupted) {
  const auto wave = Beep(22050);
  PlayWaveOnChannel(0, wave, kPanCentre);
  ASSERT_TRUE(SoundChannelIsPlaying(0));
  // The clip's length tells which sound the channel holds: 22050 frames means that this shorter
  // one was dropped.
  PlayWaveOnChannel(0, Beep(100), kPanLeft);
  EXPECT_EQ(gSoundChannels[0]->Clip().Frames(), 22050u);
  // Stopping first lets the next sound in, as the card sound does.
  StopSoundChannel(0);
  PlayWaveOnChannel(0, Beep(100), kPanLeft);
  EXPECT_EQ(gSoundChannels[0]->Clip().Frames(), 100u);
}

TEST_F(SoundEffects, ChannelNumbersOutsideTheFiveAreHarmless) {
  // One below the range, the first past it, and one further out. They count as free but never as
  // playing.
  for (int channel : {-1, 5, 7}) {
    SCOPED_TRACE(channel);
    EXPECT_TRUE(SoundChannelIsFree(channel));
    EXPECT_FALSE(SoundChannelIsPlaying(channel));
    StopSoundChannel(channel);
    PlayWaveOnChannel(channel, Beep(100), kPanCentre);
  }
  EXPECT_FALSE(AnySoundChannelPlaying());
}

struct PanCodeCase {
  int code;
  int pan;
  bool left, right;
};
constexpr PanCodeCase kPanCodes[] = {
    {kPanLeft, -10000, true, false},
    {kPanRight, 10000, false, true},
    {kPanCentre, 0, true, true},
    {0, 0, true, true},  // an unknown code leaves the new buffer centred
};

TEST_F(SoundEffects, PanCodesOnTheStereoMix) {
  for (const PanCodeCase& c : kPanCodes) {
    SCOPED_TRACE(c.code);
    // Switched on before the sound starts, because 1100 frames last only about 50 ms.
    gDirectSound->SetCapture(true);
    const int channel = PlayWaveOnFreeChannel(Beep(1100), c.code);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(gSoundChannels[channel]->Pan(), c.pan);
    while (SoundChannelIsPlaying(channel)) std::this_thread::sleep_for(2ms);
    std::this_thread::sleep_for(10ms);
    const auto mix = gDirectSound->TakeCapture();
    gDirectSound->SetCapture(false);
    double left = 0, right = 0;
    // The mix is interleaved, left sample first, so each step of two adds one sample to each side.
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
      left += std::abs(mix[i]);
      right += std::abs(mix[i + 1]);
    }
    EXPECT_EQ(left > 1000, c.left);
    EXPECT_EQ(right > 1000, c.right);
  }
}

TEST_F(SoundEffects, ASoundPlaysForItsLength) {
  const int channel = PlayWaveOnFreeChannel(Beep(22050 / 5), kPanCentre);  // 200 ms
  const auto start = std::chrono::steady_clock::now();
  EXPECT_GT(SoundChannelTimeLeft(channel), 150u);
  while (SoundChannelIsPlaying(channel)) std::this_thread::sleep_for(1ms);
  const auto took = std::chrono::steady_clock::now() - start;
  // Slightly under 200 ms, since the clock is started just after the sound.
  EXPECT_GE(took, 190ms);
  EXPECT_LE(took, 300ms);
  EXPECT_EQ(SoundChannelTimeLeft(channel), 0u);
}

TEST_F(SoundEffects, ABrokenResourceReportsOncePerRunAndLeavesTheChannelEmpty) {
  TWaveSpec adpcm;
  adpcm.tag = 2;
  adpcm.bits = 4;
  adpcm.frames = 0;
  const auto compressed = MakeWave(adpcm);
  auto cut = Beep(100);
  // Twenty bytes are too few for a wave header, so this one fails earlier than the compressed one,
  // with a different message.
  cut.resize(20);
  // Six failures must give two messages. The first call returns 0 each time because the failed
  // load leaves channel 0 empty and free again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(PlayWaveOnFreeChannel(compressed, kPanCentre), 0);
    PlayWaveOnChannel(1, cut, kPanCentre);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{"LoadDirectSound mmioRead error",
                                                "LoadDirectSound mmioOpen error"}));
  EXPECT_FALSE(gSoundChannels[0]);
  EXPECT_FALSE(gSoundChannels[1]);
  EXPECT_TRUE(DirectSoundReady());
}

TEST_F(SoundEffects, ShutDownWaitsForTheExitSoundAndTurnsSoundOff) {
  PlayWaveOnChannel(0, Beep(22050 / 2), kPanCentre);  // 500 ms
  auto start = std::chrono::steady_clock::now();
  ReleaseDirectSound();
  auto took = std::chrono::steady_clock::now() - start;
  // The 1450 to 1800 ms here lie wholly above the 1090 to 1400 ms of a shut-down with nothing
  // playing, so a sound still running does lengthen the wait.
  EXPECT_GE(took, 1450ms);
  EXPECT_LE(took, 1800ms);
  EXPECT_FALSE(DirectSoundReady());
  EXPECT_FALSE(gPrimarySoundBuffer);

  // Off: every call returns at once and nothing plays or complains.
  PlayWaveOnChannel(0, Beep(100), kPanCentre);
  EXPECT_FALSE(gSoundChannels[0]);
  EXPECT_FALSE(AnySoundChannelPlaying());
  // A second release has nothing left to wait for.
  start = std::chrono::steady_clock::now();
  ReleaseDirectSound();
  EXPECT_LE(std::chrono::steady_clock::now() - start, 50ms);
  EXPECT_TRUE(messages.empty());
}

TEST_F(SoundEffects, ShutDownWithNothingPlayingStillLetsTheDeviceDrain) {
  const auto start = std::chrono::steady_clock::now();
  ReleaseDirectSound();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 1090ms);
  EXPECT_LE(took, 1400ms);
}

}  // namespace
