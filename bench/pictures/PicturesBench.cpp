// SPDX-License-Identifier: MIT
// What the JPEG reader costs: a picture a user might pick, and the refusal of progressive files
// made of many small scans at the largest size the reader takes (grey and colour), which would
// otherwise cost a pass over the picture for every scan.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pictures/ImageFiles.h"
#include "tests/platform/pictures/JpegBomb.h"

namespace {

void DecodePhoto(benchmark::State& state) {
  TPicture photo;
  photo.width = 1600;
  photo.height = 1200;
  photo.pixels.resize(std::size_t(photo.width) * photo.height);
  for (std::size_t i = 0; i < photo.pixels.size(); ++i)
    photo.pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
  std::vector<std::uint8_t> bytes;
  EncodeJpeg(photo, 85, bytes);
  TPicture picture;
  for (auto _ : state) {
    if (!DecodeJpeg(bytes, picture, nullptr, true)) state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(DecodePhoto)->Unit(benchmark::kMillisecond);

// Arguments: scans, components.
void RefuseProgressiveBomb(benchmark::State& state) {
  const std::vector<std::uint8_t> bomb =
      ProgressiveJpegBomb(4096, 4096, int(state.range(0)), int(state.range(1)));
  TPicture picture;
  std::string error;
  for (auto _ : state)
    if (DecodeJpeg(bomb, picture, &error, false)) state.SkipWithError("the bomb was decoded");
  state.counters["file KB"] = double(bomb.size()) / 1024;
}
BENCHMARK(RefuseProgressiveBomb)
    ->Args({kMaxJpegScans + 1, 1})
    ->Args({kMaxJpegScans + 1, 3})
    ->Args({10000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace
