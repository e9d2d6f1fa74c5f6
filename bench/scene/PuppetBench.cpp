// SPDX-License-Identifier: MIT
// Speed of the puppets at the default table: one blink, one mouth step and one expression, each
// a redraw of the table behind and over the puppet and the presentation of its rectangle.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "engine/Tables.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"

namespace {

bool EnsureApplication() {
  static int argc = 1;
  static char name[] = "puppet_bench";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);  // left for the process to end
  return true;
}

// The default table mid-trick, with our three default opponents.
struct Table {
  Table() {
    gSceneHooks.showMessage = [](const std::string&) {};
    ResetGameTables();
    location.SetPlugInFolder(RUVEZO_SCENE_PLUGINS);
    ok = !location.LoadLocationPlugIn("locTitanic.dll");
    PluginCatalog().Scan(RUVEZO_SCENE_PLUGINS, "");
    ConnectPuppetsToScene(&location, &players);
    gGamePhase = 30;
    gTrickNumber = 4;
    gTricks[4] = {kNoCard, kNoCard, MakeCard(12, 1), MakeCard(9, 1), MakeCard(3, 1)};
    for (int k = 0; k < 9; ++k) gHands[1][k] = MakeCard(k, k % 4);
    location.SetAllHandSlotsVisible(true);
    ok = ok && !players.LoadPuppetPlugIn(2, "plaZira.dll") &&
         !players.LoadPuppetPlugIn(3, "plaKing_Talmo.dll") &&
         !players.LoadPuppetPlugIn(4, "plaRodoVudir.dll");
    location.RedrawTable();
  }
  bool app = EnsureApplication();  // before any window
  TfrmLocation location;
  TfrmPlayers players;
  bool ok = false;
};

void BM_PuppetBlink(benchmark::State& state) {
  Table t;
  if (!t.ok) return state.SkipWithError("the default plug-ins did not load");
  const int seat = int(state.range(0));
  for (auto _ : state) {
    t.players.SetEyes(seat, 1);
    t.players.SetEyes(seat, 0);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PuppetBlink)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_PuppetMouthStep(benchmark::State& state) {
  Table t;
  if (!t.ok) return state.SkipWithError("the default plug-ins did not load");
  int frame = 0;
  for (auto _ : state) t.players.SetMouthFrame(4, frame = (frame + 1) % 3);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PuppetMouthStep)->Unit(benchmark::kMicrosecond);

void BM_PuppetExpression(benchmark::State& state) {
  Table t;
  if (!t.ok) return state.SkipWithError("the default plug-ins did not load");
  int e = 0;
  for (auto _ : state) t.players.SetExpression(2, e = (e + 1) % 3);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PuppetExpression)->Unit(benchmark::kMicrosecond);

void BM_LoadPuppet(benchmark::State& state) {
  Table t;
  if (!t.ok) return state.SkipWithError("the default plug-ins did not load");
  for (auto _ : state) t.players.LoadPuppetPlugIn(2, "plaZira.dll");
}
BENCHMARK(BM_LoadPuppet)->Unit(benchmark::kMillisecond);

}  // namespace
