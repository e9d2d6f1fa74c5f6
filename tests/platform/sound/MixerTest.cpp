// SPDX-License-Identifier: MIT
// The mixer: pan on a stereo capture, resampling, playing time on the silent backend.
#include "platform/sound/Mixer.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/sound/WaveBytes.h"

using namespace std::chrono_literals;

namespace {

// Builds a WAVE image and parses it back, so the mixer gets clips as the parser delivers them. The
// signal function receives the frame and the channel.
TWaveClip Clip(std::uint16_t channels, std::uint32_t rate, std::size_t frames,
               std::function<double(std::size_t, int)> signal) {
  TWaveSpec spec;
  spec.channels = channels;
  spec.rate = rate;
  spec.frames = frames;
  spec.signal = std::move(signal);
  TWaveClip clip;
  // An ASSERT can't stand in a function that returns a value, so a parse error is recorded and the
  // clip is returned anyway.
  EXPECT_EQ(ParseWave(MakeWave(spec), clip), TWaveError::None);
  return clip;
}

double Tone(std::size_t i, std::uint32_t rate) {
  return 0.5 * std::sin(2 * M_PI * 440.0 * i / rate);
}

struct Levels {
  double left = 0, right = 0;
  std::size_t frames = 0;
};

// Adds up absolute sample values over interleaved left and right samples. The levels are sums, not
// averages, so they grow with the length of the capture; an empty capture gives zeros.
Levels Measure(const std::vector<std::int16_t>& stereo) {
  Levels l;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    l.left += std::abs(stereo[i]);
    l.right += std::abs(stereo[i + 1]);
  }
  l.frames = stereo.size() / 2;
  return l;
}

struct PanCase {
  int pan;
  bool leftHeard, rightHeard;
};
// Pan counts in hundredths of a decibel, negative to the left. At 10000 the far side is lowered by
// 100 dB, which rounds to silence in 16 bits.
constexpr PanCase kPans[] = {{-10000, true, false}, {10000, false, true}, {0, true, true}};

TEST(Mixer, PanOnTheSilentBackendsStereoCapture) {
  auto mixer = TSoundMixer::Start(TSoundBackend::Silent);
  ASSERT_TRUE(mixer);
  for (const PanCase& c : kPans) {
    SCOPED_TRACE(c.pan);
    auto buffer = mixer->CreateBuffer(
        Clip(1, 22050, 2205, [](std::size_t i, int) { return Tone(i, 22050); }));
    buffer->SetPan(c.pan);
    // Switched on before Play so that the start of the tone is captured too.
    mixer->SetCapture(true);
    buffer->Play();
    while (buffer->IsPlaying()) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(10ms);
    const Levels l = Measure(mixer->TakeCapture());
    mixer->SetCapture(false);
    // The sum runs over about 100 ms of tone, so 1000 is next to nothing and a side that is heard
    // lies far above it.
    EXPECT_EQ(l.left > 1000, c.leftHeard);
    EXPECT_EQ(l.right > 1000, c.rightHeard);
    if (c.leftHeard && c.rightHeard) {
      EXPECT_NEAR(l.left, l.right, l.left * 0.01);
    }
  }
}

TEST(Mixer, PartialPanLowersTheFarSideByItsDecibels) {
  auto core = TSoundMixCore::Create(48000);
  auto buffer = core->CreateBuffer(Clip(1, 48000, 4800, [](std::size_t, int) { return 0.5; }));
  buffer->SetPan(600);  // -6 dB on the left
  buffer->Play();
  std::vector<std::int16_t> out(2 * 100);
  core->Render(out.data(), 100);
  // Frame 10 of the output: sample 20 is left and 21 is right. The near side keeps its full level
  // of 0.5 * 32768, and the far side gets 10^(-6/20), about 0.501 of it.
  EXPECT_NEAR(out[21], 16384, 2);
  EXPECT_NEAR(out[20] / double(out[21]), std::pow(10.0, -0.3), 0.002);
}

TEST(Mixer, ResamplesEveryRateToTheOutputAndKeepsStereoApart) {
  for (std::uint32_t rate : {8000u, 11025u, 22050u, 44100u, 48000u, 96000u}) {
    SCOPED_TRACE(rate);
    auto core = TSoundMixCore::Create(48000);
    // The division drops the half frame of 11025 / 10. The 1102 frames left give 1102 * 48000 /
    // 11025, about 4797.8 output frames, which is why the count below has a tolerance of 2.
    const std::size_t frames = rate / 10;  // 100 ms
    auto buffer = core->CreateBuffer(
        Clip(2, rate, frames, [](std::size_t, int c) { return c ? -0.25 : 0.75; }));
    buffer->Play();
    std::vector<std::int16_t> out(2 * 6000);
    // 6000 frames are 125 ms, more than the clip, so it ends inside this one call and the rest is
    // silence that the loop skips.
    core->Render(out.data(), 6000);
    EXPECT_FALSE(buffer->IsPlaying());
    std::size_t heard = 0;
    for (std::size_t i = 0; i < 6000; ++i)
      if (out[2 * i] != 0) {
        ++heard;
        ASSERT_NEAR(out[2 * i], 24575, 2);
        ASSERT_NEAR(out[2 * i + 1], -8192, 2);
      }
    EXPECT_NEAR(double(heard), 4800.0, 2.0);
  }
}

TEST(Mixer, SumsChannelsAndClipsInsteadOfWrapping) {
  auto core = TSoundMixCore::Create(48000);
  std::vector<std::unique_ptr<TSoundBuffer>> buffers;
  for (int n = 0; n < 5; ++n) {
    buffers.push_back(
        core->CreateBuffer(Clip(1, 48000, 480, [](std::size_t, int) { return 0.9; })));
    buffers.back()->Play();
  }
  std::vector<std::int16_t> out(2 * 10);
  core->Render(out.data(), 10);
  // Five times 0.9 is 4.5 times full scale, which must stop at the largest sample value.
  EXPECT_EQ(out[0], 32767);
  buffers.resize(1);  // destroying a playing buffer takes it out of the mix
  core->Render(out.data(), 10);
  // The one buffer left gives 0.9 * 32767, about 29490. It has used 20 of its 480 frames and is
  // still playing.
  EXPECT_NEAR(out[0], 29490, 2);
}

TEST(Mixer, ABufferPlaysForItsClipsDurationOnTheSilentBackend) {
  auto mixer = TSoundMixer::Start(TSoundBackend::Silent);
  auto buffer =
      mixer->CreateBuffer(Clip(1, 11025, 11025 / 4, [](std::size_t, int) { return 0.1; }));
  EXPECT_FALSE(buffer->IsPlaying());
  const auto start = std::chrono::steady_clock::now();
  buffer->Play();
  EXPECT_TRUE(buffer->IsPlaying());
  EXPECT_GT(buffer->RemainingMs(), 200u);
  while (buffer->IsPlaying()) std::this_thread::sleep_for(1ms);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // The clip has 11025 / 4 = 2756 frames, just under 250 ms. The lower limit allows for rounding,
  // the wider upper one for a busy machine.
  EXPECT_GE(took.count(), 245);
  EXPECT_LE(took.count(), 350);

  // Play again rewinds; Stop ends it at once.
  buffer->Play();
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(buffer->IsPlaying());
  buffer->Stop();
  EXPECT_FALSE(buffer->IsPlaying());
  EXPECT_FALSE(mixer->AnyPlaying());

  // The idle spell neither shortens the next sound nor keeps it from starting.
  std::this_thread::sleep_for(100ms);
  const auto again = std::chrono::steady_clock::now();
  buffer->Play();
  // The limit of two seconds turns a sound that never ends into a failed check instead of a test
  // that hangs.
  while (buffer->IsPlaying() && std::chrono::steady_clock::now() - again < 2s)
    std::this_thread::sleep_for(1ms);
  const auto tookAgain = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - again);
  EXPECT_GE(tookAgain.count(), 245);
  EXPECT_LE(tookAgain.count(), 350);

  // A buffer kept past its mixer still takes Play without anyone to wake.
  mixer.reset();
  buffer->Play();
  EXPECT_TRUE(buffer->IsPlaying());
}

TEST(Mixer, AnEmptyClipNeverCountsAsPlaying) {
  auto core = TSoundMixCore::Create(48000);
  auto buffer = core->CreateBuffer(TWaveClip{22050, 1, {}});
  // With no frames there is nothing to render, so the buffer must count as finished at once,
  // before a Render call.
  buffer->Play();
  EXPECT_FALSE(buffer->IsPlaying());
}

}  // namespace
