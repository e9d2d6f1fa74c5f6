// SPDX-License-Identifier: MIT
// Speed of the scene: the masked blit in both modes and a whole-table redraw of the default
// location in the middle of a trick.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "engine/Tables.h"
#include "scene/Compositing.h"
#include "scene/Location.h"
#include "scene/SceneHooks.h"

namespace {

TPicture Picture(int w, int h) {
  TPicture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(std::size_t(w) * h);
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u);
  return p;
}

// A sprite-like mask: opaque middle, transparent surround, a band of greys at the edges.
TMask Mask(int w, int h) {
  TMask m;
  m.width = w;
  m.height = h;
  m.indexes.resize(std::size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      m.indexes[std::size_t(y) * w + x] = edge < 8 ? std::uint8_t(255 - edge * 30) : 0;
    }
  m.palette = GreyRampPalette();
  m.hasPalette = true;
  return m;
}

void DrawMaskedMode(benchmark::State& state, bool alpha, bool everyPixelBlends = false) {
  const TPicture source = Picture(256, 256);
  TMask mask = Mask(256, 256);
  if (everyPixelBlends)
    for (std::size_t i = 0; i < mask.indexes.size(); ++i)
      mask.indexes[i] = std::uint8_t(1 + i % 253);
  TPicture scene = Picture(618, 420);
  for (auto _ : state) {
    DrawMaskedInto(scene, std::nullopt, source, mask, alpha, {100, 80, 356, 336}, {0, 0, 256, 256});
    benchmark::DoNotOptimize(scene.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}

void BM_DrawMaskedAlpha(benchmark::State& state) { DrawMaskedMode(state, true); }
void BM_DrawMaskedPlain(benchmark::State& state) { DrawMaskedMode(state, false); }
// The worst case: a soft shadow or glow, where no pixel is simply copied or skipped.
void BM_DrawMaskedAlphaAllBlended(benchmark::State& state) { DrawMaskedMode(state, true, true); }
BENCHMARK(BM_DrawMaskedAlpha);
BENCHMARK(BM_DrawMaskedAlphaAllBlended);
BENCHMARK(BM_DrawMaskedPlain);

void BM_RedrawTableMidTrick(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "scene_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // left for the process to end
  (void)app;
  gSceneHooks.showMessage = [](const std::string&) {};
  ResetGameTables();
  TfrmLocation location;
  location.SetPlugInFolder(RUVEZO_SCENE_PLUGINS);
  if (location.LoadLocationPlugIn("locTitanic.dll")) {
    state.SkipWithError("locTitanic.dll did not load");
    return;
  }
  gGamePhase = 30;
  gTrickNumber = 4;
  gTricks[4] = {kNoCard, kNoCard, MakeCard(12, 1), MakeCard(9, 1), MakeCard(3, 1)};
  for (TSeat s = 1; s <= 4; ++s) {
    gBids[s] = 3;
    gTricksTaken[s] = 1;
  }
  for (int k = 0; k < 9; ++k) gHands[1][k] = MakeCard(k, k % 4);
  location.SetAllHandSlotsVisible(true);
  location.ShowStatusText("Your turn");
  for (auto _ : state) location.RedrawTable();
}
BENCHMARK(BM_RedrawTableMidTrick)->Unit(benchmark::kMicrosecond);

}  // namespace
