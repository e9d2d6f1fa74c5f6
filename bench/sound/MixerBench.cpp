// SPDX-License-Identifier: MIT
// Mixer CPU time per second of output with all five channels playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/sound/Mixer.h"

namespace {

TWaveClip LongClip(std::uint32_t rate, std::uint16_t channels) {
  TWaveClip clip{rate, channels, {}};
  clip.samples.resize(std::size_t(rate) * 20 * channels);
  for (std::size_t i = 0; i < clip.samples.size(); ++i)
    clip.samples[i] = std::int16_t(6000 * std::sin(i * 0.03));
  return clip;
}

// One iteration renders one second of 48 kHz output in 10 ms pieces, as the backends pull it, so
// the time per iteration over 10 ms is the share of one core in percent (the budget is 1 %).
void BM_MixOneSecondFiveChannels(benchmark::State& state) {
  auto core = TSoundMixCore::Create(48000);
  const std::uint32_t rates[] = {22050, 44100, 11025, 48000, 32000};
  std::vector<std::unique_ptr<TSoundBuffer>> buffers;
  for (int n = 0; n < 5; ++n) {
    buffers.push_back(core->CreateBuffer(LongClip(rates[n], n % 2 ? 2 : 1)));
    buffers.back()->SetPan(n * 2000 - 4000);
  }
  std::vector<std::int16_t> out(480 * 2);
  for (auto _ : state) {
    for (auto& b : buffers) b->Play();
    for (int piece = 0; piece < 100; ++piece) core->Render(out.data(), 480);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneSecondFiveChannels)->Unit(benchmark::kMicrosecond);

}  // namespace
