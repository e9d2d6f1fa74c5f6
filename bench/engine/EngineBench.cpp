// SPDX-License-Identifier: MIT
// Speed of the computer players: whole hands with four of them, and one bid, one pass and one
// card decision. Allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/CardMemory.h"
#include "engine/CardPlay.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "tools/simulate/HandRunner.h"

namespace {
long gAllocations = 0;
}

// The replacement pairs malloc with free on purpose; GCC cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void Configure() {
  gGameRules = kDefaultGameRules;
  gSeatLevels = {{0, 4, 3, 4, 3}, {0, 2, 1, 3, 2}};
  gGameMode = kGameModeSolo;
  SeedRandom(1);
}

// Shuffle, deal, four bids, any exchange, 52 card decisions and the score.
void BM_WholeHand(benchmark::State& state) {
  Configure();
  StartGame();
  HandResult result;
  long hands = 0;
  const long allocationsBefore = gAllocations;
  int handsThisGame = 0;
  for (auto _ : state) {
    PlayHand(result);
    if (GameIsOver() || ++handsThisGame == kMaxHandsPerGame) {
      StartGame();
      handsThisGame = 0;
    }
    benchmark::DoNotOptimize(result);
    ++hands;
  }
  state.counters["hands/s"] = benchmark::Counter(double(hands), benchmark::Counter::kIsRate);
  state.counters["allocs/hand"] = double(gAllocations - allocationsBefore) / double(hands);
}
BENCHMARK(BM_WholeHand);

// Shuffling and dealing alone, the fixed share of every hand.
void BM_ShuffleAndDeal(benchmark::State& state) {
  Configure();
  for (auto _ : state) {
    ShuffleDeck(gDeck);
    DealDeck(gDeck, gHands[1], gHands[2], gHands[3], gHands[4]);
    benchmark::DoNotOptimize(gHands);
  }
}
BENCHMARK(BM_ShuffleAndDeal);

struct Deal {
  THand hands[5];
};

std::vector<Deal> MakeDeals(int n) {
  std::vector<Deal> deals(static_cast<std::size_t>(n));
  for (Deal& d : deals) {
    ShuffleDeck(gDeck);
    DealDeck(gDeck, d.hands[1], d.hands[2], d.hands[3], d.hands[4]);
  }
  return deals;
}

void BM_Bid(benchmark::State& state) {
  Configure();
  ResetGameTables();
  const std::vector<Deal> deals = MakeDeals(256);
  gBids[1] = 3;
  std::size_t i = 0;
  for (auto _ : state) {
    std::copy(std::begin(deals[i].hands), std::end(deals[i].hands), gHands);
    i = (i + 1) % deals.size();
    benchmark::DoNotOptimize(ComputerBidPlayer2());
  }
}
BENCHMARK(BM_Bid);

// Arg 0: the partner of a nil bidder gives low cards; 1: the nil bidder gives high ones.
void BM_Pass(benchmark::State& state) {
  Configure();
  ResetGameTables();
  const std::vector<Deal> deals = MakeDeals(256);
  gBids[2] = state.range(0) == 0 ? 4 : kBidNil;
  gBids[4] = state.range(0) == 0 ? kBidNil : 4;
  std::size_t i = 0;
  TPass pass;
  for (auto _ : state) {
    gHands[2] = deals[i].hands[2];
    i = (i + 1) % deals.size();
    ComputerPassPlayer2(pass, 2);
    benchmark::DoNotOptimize(pass);
  }
}
BENCHMARK(BM_Pass)->Arg(0)->Arg(1);

// Everything a card decision reads, taken at real decision points of simulated hands.
struct Position {
  THand hands[5];
  TTrick tricks[14];
  TBid bids[5];
  std::int16_t tricksTaken[5];
  std::int16_t trickNumber;
  TSeat current, leader;
  std::uint8_t spadesBroken;
  TCardMemory memory;
  TPass passed[5];
};

void Save(Position& p) {
  std::copy(std::begin(gHands), std::end(gHands), p.hands);
  std::copy(std::begin(gTricks), std::end(gTricks), p.tricks);
  std::copy(std::begin(gBids), std::end(gBids), p.bids);
  std::copy(std::begin(gTricksTaken), std::end(gTricksTaken), p.tricksTaken);
  p.trickNumber = gTrickNumber;
  p.current = gCurrentPlayer;
  p.leader = gTrickLeader;
  p.spadesBroken = gSpadesBroken;
  p.memory = gCardMemory;
  std::copy(std::begin(gPassedCards), std::end(gPassedCards), p.passed);
}

void Restore(const Position& p) {
  std::copy(std::begin(p.hands), std::end(p.hands), gHands);
  std::copy(std::begin(p.tricks), std::end(p.tricks), gTricks);
  std::copy(std::begin(p.bids), std::end(p.bids), gBids);
  std::copy(std::begin(p.tricksTaken), std::end(p.tricksTaken), gTricksTaken);
  gTrickNumber = p.trickNumber;
  gCurrentPlayer = p.current;
  gTrickLeader = p.leader;
  gSpadesBroken = p.spadesBroken;
  gCardMemory = p.memory;
  std::copy(std::begin(p.passed), std::end(p.passed), gPassedCards);
}

class Recorder : public HandObserver {
 public:
  explicit Recorder(std::vector<Position>& out) : out_(out) {}
  void BeforePlay(TSeat, int) override {
    if (out_.size() < out_.capacity()) {
      out_.emplace_back();
      Save(out_.back());
    }
  }
  void AfterTrick(const TTrick&, TSeat, TSeat) override {}

 private:
  std::vector<Position>& out_;
};

// One decision at a time, each timed on its own for the percentiles. The positions are visited
// over and over; each position's fastest time is its cost without the noise of a shared
// machine, and the percentiles over positions are taken of those.
void BM_CardDecision(benchmark::State& state) {
  Configure();
  gGameRules.sandbags = 1;  // brings in the ducking modes
  std::vector<Position> positions;
  positions.reserve(4096);
  Recorder recorder(positions);
  RunnerOptions options;
  options.observer = &recorder;
  StartGame();
  HandResult result;
  for (int hand = 1; positions.size() < positions.capacity(); ++hand) {
    PlayHand(result, options);
    if (GameIsOver() || hand % kMaxHandsPerGame == 0) StartGame();
  }
  std::vector<double> nanoseconds(positions.size(), 1e18);
  std::vector<double> lastPass(positions.size(), 0);
  std::size_t i = 0;
  for (auto _ : state) {
    const Position& p = positions[i];
    Restore(p);
    TPlayStrategy code;
    const auto start = std::chrono::steady_clock::now();
    const int slot = ChooseCardToPlay(p.current, &code);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(slot);
    lastPass[i] = std::chrono::duration<double, std::nano>(end - start).count();
    nanoseconds[i] = std::min(nanoseconds[i], lastPass[i]);
    i = (i + 1) % positions.size();
  }
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(state.iterations()), nanoseconds.size());
  nanoseconds.resize(n);
  lastPass.resize(n);
  std::sort(nanoseconds.begin(), nanoseconds.end());
  std::sort(lastPass.begin(), lastPass.end());
  if (n > 0) {
    state.counters["p50_ns"] = nanoseconds[n / 2];
    state.counters["p99_ns"] = nanoseconds[n * 99 / 100];
    state.counters["max_ns"] = nanoseconds[n - 1];
    // One visit of each position, noise of the machine included.
    state.counters["p99_once_ns"] = lastPass[n * 99 / 100];
  }
}
BENCHMARK(BM_CardDecision);

}  // namespace
