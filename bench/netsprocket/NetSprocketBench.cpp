// SPDX-License-Identifier: MIT
// Relayed round trips and relayed throughput of the networking library, over loopback TCP and
// in process: a host and three joiners, every message passing through the host.
#include <benchmark/benchmark.h>

#include "platform/netsprocket/NspTesting.h"
#include "tests/platform/netsprocket/NetTestSupport.h"

using namespace nsptest;

namespace {

constexpr std::int32_t kPayload = 400;

struct Message64 {
  NSpMessageHeader h;
  std::uint8_t body[64 - sizeof(NSpMessageHeader)];
};

struct Table {
  Peer host, a, b, c;
  explicit Table(Transport t) {
    InetPort port = Host(t, &host);
    Peer* js[] = {&a, &b, &c};
    for (Peer* j : js) {
      Join(t, port, j, "J");
      PumpUntil({&host, j}, [&] { return j->Count(kNSpJoinApproved) == 1; });
    }
    PumpUntil({&host, &a, &b, &c}, [&] { return c.Count(kNSpPlayerJoined) == 1; });
  }
  ~Table() {
    for (Peer* p : {&a, &b, &c, &host}) p->Dispose();
  }
};

void Send(Peer& from, NSpPlayerID to) {
  Message64 m{};
  NSpClearMessageHeader(&m.h);
  m.h.what = kPayload;
  m.h.to = to;
  m.h.messageLen = sizeof m;
  NSpMessage_Send(from.ref, &m.h, kNSpSendFlag_Registered);
}

// Takes messages until `count` payloads have arrived; others are released unread. False when
// the table broke up or nothing came for a second.
bool Receive(Peer& p, int count) {
  auto quiet = std::chrono::steady_clock::now();
  while (count > 0) {
    NSpMessageHeader* m = NSpMessage_Get(p.ref);
    if (!m) {
      if (std::chrono::steady_clock::now() - quiet > std::chrono::seconds(1)) return false;
      continue;
    }
    quiet = std::chrono::steady_clock::now();
    bool lost = m->what == kNSpPlayerLeft || m->what == kNSpGameTerminated || m->what == kNSpError;
    count -= m->what == kPayload;
    NSpMessage_Release(p.ref, m);
    if (lost) return false;
  }
  return true;
}

void RelayedRoundTrip(benchmark::State& state) {
  NSpTest_SetFloodLimit(1u << 30);
  Table t(Transport(state.range(0)));
  for (auto _ : state) {
    Send(t.a, t.b.Id());
    bool there = Receive(t.b, 1);
    Send(t.b, t.a.Id());
    if (!there || !Receive(t.a, 1)) return state.SkipWithError("a message was lost");
  }
  state.SetLabel(TransportName(Transport(state.range(0))));
}

void RelayedThroughput(benchmark::State& state) {
  // Far above what a game sends: the flood guard would take these joiners for attackers.
  NSpTest_SetFloodLimit(1u << 30);
  Table t(Transport(state.range(0)));
  constexpr int kBurst = 1000;  // well inside each joiner's queue
  for (auto _ : state) {
    // Each joiner sends to the two others; every message is relayed by the host.
    for (int i = 0; i < kBurst / 2; ++i) {
      Send(t.a, t.b.Id());
      Send(t.b, t.c.Id());
      Send(t.c, t.a.Id());
      Send(t.a, t.c.Id());
      Send(t.b, t.a.Id());
      Send(t.c, t.b.Id());
    }
    if (!Receive(t.a, kBurst) || !Receive(t.b, kBurst) || !Receive(t.c, kBurst))
      return state.SkipWithError("a message was lost");
  }
  state.SetItemsProcessed(state.iterations() * 3 * kBurst);
  state.SetLabel(TransportName(Transport(state.range(0))));
}

BENCHMARK(RelayedRoundTrip)
    ->Arg(int(Transport::kTcp))
    ->Arg(int(Transport::kInProcess))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(RelayedThroughput)
    ->Arg(int(Transport::kTcp))
    ->Arg(int(Transport::kInProcess))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
