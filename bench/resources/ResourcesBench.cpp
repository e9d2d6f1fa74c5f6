// SPDX-License-Identifier: MIT
// Decoding table-sized bitmaps (a location's background is the largest the game reads) and
// opening the embedded program module.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/resources/Picture.h"
#include "resources/ProgramResources.h"

namespace {

// Builds an uncompressed bitmap in memory, which the decoding benchmarks prepare once outside the
// timed loop and then decode repeatedly into one reused result.
std::vector<std::uint8_t> MakeDib(int width, int height, int bits) {
  const int colours = bits <= 8 ? 1 << bits : 0;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words, 12 bytes
  // rather than 9.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  std::vector<std::uint8_t> dib(40 + 4 * colours + stride * height);
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = (v >> (8 * i)) & 0xFF;
  };
  put(0, 40);
  put(4, width);
  put(8, height);
  // Two 16-bit fields in one write: planes in the low half, depth in the high. The header fields
  // after it stay zero, which means no compression.
  put(12, 1 | (bits << 16));
  // Starts past the header, so colour table and pixels both get the pattern.
  for (std::size_t i = 40; i < dib.size(); ++i) dib[i] = static_cast<std::uint8_t>(i * 131);
  return dib;
}

void DecodePicture(benchmark::State& state) {
  const auto dib = MakeDib(640, 480, static_cast<int>(state.range(0)));
  TPicture picture;
  for (auto _ : state) {
    DecodeDibPicture(dib, picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(DecodePicture)->Arg(8)->Arg(24)->Arg(32);

void DecodeMask(benchmark::State& state) {
  const auto dib = MakeDib(640, 480, 8);
  TMask mask;
  for (auto _ : state) {
    DecodeDibMask(dib, mask);
    benchmark::DoNotOptimize(mask.indexes.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(DecodeMask);

void ProgramModuleString(benchmark::State& state) {
  // Fetched before the loop, so only the string loading is timed.
  const TModuleHandle module = ProgramResourceModule();
  std::string text;
  for (auto _ : state) {
    module->LoadString(203, text);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(ProgramModuleString);

}  // namespace
