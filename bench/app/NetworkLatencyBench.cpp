// SPDX-License-Identifier: MIT
// How long a card played at one copy of the program takes to be drawn at the other three: four
// copies on loopback play a whole game (a game to 250, the fastest speed, every seat played by
// the autoplay), each reporting the moment a card leaves it and the moment each card is drawn
// in its trick (RUVEZO_TIMING, on the clock all processes on the machine share). Each iteration
// is one game; the counters are the median and the 99th percentile of all those delays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/app/NetworkTestSupport.h"
#include "tests/app/ProgramCopy.h"

using namespace netcopies;

namespace {

struct TCardEvent {
  bool chosen;
  int id, slot;
  long long ns;
};

std::vector<TCardEvent> CardEvents(const fs::path& output) {
  std::vector<TCardEvent> events;
  for (const std::string& line : LinesOf(output)) {
    char event[16] = "";
    int id = 0, slot = 0;
    long long ns = 0;
    if (std::sscanf(line.c_str(), "ruvezo: card %15s %d %d at %lld ns", event, &id, &slot, &ns) == 4)
      events.push_back({std::string(event) == "chosen", id, slot, ns});
  }
  return events;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// One whole game of four copies; the delays in milliseconds, or none when it did not finish.
std::vector<double> OneGame(const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string game = "\"102\"=dword:000000fa\n",
                    persona =
                        "\"20008\"=dword:00000000\n\"116\"=dword:00000000\n"
                        "\"134\"=dword:00000000\n\"20009\"=dword:00000000\n";
  const int port = FreeLoopbackPort();
  std::vector<std::unique_ptr<TCopy>> copies;
  copies.push_back(std::make_unique<TCopy>(root, "Hana", "host:" + std::to_string(port), 1, true,
                                           persona, game));
  if (!WaitFor([&] { return copies[0]->Players() == "players: 1 Hana"; })) return {};
  std::string players = "players: 1 Hana";
  int id = 2;
  for (const char* name : {"Ann", "Ben", "Cal"}) {
    copies.push_back(std::make_unique<TCopy>(root, name, "join:127.0.0.1:" + std::to_string(port),
                                             id, true, persona, game));
    players += ", " + std::to_string(id++) + " " + name;
    if (!WaitFor([&] { return copies[0]->Players() == players; })) return {};
  }
  const bool over = WaitFor(
      [&] {
        for (const auto& c : copies) {
          const auto report = c->Report();
          if (report.empty() || report.back().find("game_over") == std::string::npos) return false;
        }
        return true;
      },
      std::chrono::minutes(10));
  if (!over) return {};
  copies.clear();  // ended, their output complete

  // The n-th card of the game leaves one copy and is the n-th card drawn at each of the others.
  std::vector<std::vector<TCardEvent>> drawn(4);
  std::vector<TCardEvent> chosen;
  const char* names[] = {"Hana", "Ann", "Ben", "Cal"};
  for (int c = 0; c < 4; ++c)
    for (const TCardEvent& e : CardEvents(root / names[c] / "output")) {
      if (e.chosen)
        chosen.push_back(e);
      else
        drawn[c].push_back(e);
    }
  std::sort(chosen.begin(), chosen.end(),
            [](const TCardEvent& a, const TCardEvent& b) { return a.ns < b.ns; });
  std::vector<double> delays;
  for (std::size_t n = 0; n < chosen.size(); ++n)
    for (int c = 0; c < 4; ++c) {
      if (c + 1 == chosen[n].id || n >= drawn[c].size()) continue;  // the chooser draws its own
      const TCardEvent& d = drawn[c][n];
      if (d.id != chosen[n].id || d.slot != chosen[n].slot) return {};
      delays.push_back(double(d.ns - chosen[n].ns) / 1e6);
    }
  return delays;
}

void BM_CardToOtherTables(benchmark::State& state) {
  ::setenv("RUVEZO_TIMING", "1", 1);
  ::setenv("RUVEZO_SOUND", "silent", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path root = fs::temp_directory_path() / ("ruvezo-latency-" + std::to_string(::getpid()));
  std::vector<double> all;
  for (auto _ : state) {
    const std::vector<double> delays = OneGame(root);
    if (delays.empty()) {
      state.SkipWithError("the game did not finish");
      break;
    }
    all.insert(all.end(), delays.begin(), delays.end());
  }
  fs::remove_all(root);
  state.counters["cards"] = double(all.size()) / 3;
  state.counters["median_ms"] = Percentile(all, 0.5);
  state.counters["p99_ms"] = Percentile(all, 0.99);
  state.counters["max_ms"] = Percentile(all, 1.0);
}
BENCHMARK(BM_CardToOtherTables)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
