// SPDX-License-Identifier: MIT
// Painting the full-screen table: the whole table, as after a redraw, and a card-sized part, as a
// card shown or a blink presents it, at the scales of a 1024 x 768 and a 1920 x 1080 screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "app/Main.h"
#include "app/TableSurface.h"
#include "platform/resources/Picture.h"

namespace {

void PaintTable(benchmark::State& state, double scale, bool whole) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "full_screen_paint_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // left for the process to end
  (void)app;
  TPicture picture;
  picture.width = kTableAreaWidth, picture.height = kTableAreaHeight;
  picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
  TTableSurface surface;
  surface.SetPictureSource([&picture] { return &picture; });
  surface.SetScale(scale);
  QImage target(surface.size(), QImage::Format_RGB32);
  const QRect card =
      surface.TableTransform().mapRect(QRect(300, 320, 60, 84)).adjusted(-2, -2, 2, 2);
  for (auto _ : state) {
    if (whole)
      surface.render(&target);
    else
      surface.render(&target, card.topLeft(), QRegion(card));
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_WholeTable1024(benchmark::State& state) { PaintTable(state, 728.0 / 480, true); }
void BM_CardPart1024(benchmark::State& state) { PaintTable(state, 728.0 / 480, false); }
void BM_WholeTable1920(benchmark::State& state) { PaintTable(state, 1040.0 / 480, true); }
void BM_CardPart1920(benchmark::State& state) { PaintTable(state, 1040.0 / 480, false); }
BENCHMARK(BM_WholeTable1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardPart1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeTable1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardPart1920)->Unit(benchmark::kMicrosecond);

}  // namespace
