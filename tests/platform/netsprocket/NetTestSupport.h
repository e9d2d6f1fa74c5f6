// SPDX-License-Identifier: MIT
// Helpers for the networking library's tests: hosting and joining over either transport,
// draining queues into logs, waiting with a bound, and a raw peer that speaks frames directly.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/netsprocket/NetSprocket.h"
#include "platform/netsprocket/NspFrames.h"
#include "platform/netsprocket/NspIo.h"

namespace nsptest {

inline constexpr NSpGameID kGameId = 0x524B505A;  // "ZPKR" in memory order
// Between a test and its peer process: the question, and the answer with the peer's count of
// failed accepts at +28.
inline constexpr std::int32_t kReportAcceptErrors = 990;
inline constexpr std::int32_t kAcceptErrorsReport = 991;

// A short dead-peer time keeps the frozen-peer cases fast; set here as well as by the test's
// environment so that running the binary by hand behaves the same.
inline void InitOnce() {
  static bool done = [] {
    setenv("RUVEZO_NET_DEAD_MS", "600", 0);
    OSStatus r = NSpInitialize(0, 0, 1024, kGameId, 0);
    return r == 0 || r == kNSpAlreadyInitializedErr;
  }();
  (void)done;
}

struct Pascal {
  unsigned char s[32] = {0};
  Pascal(const std::string& t) {
    s[0] = std::uint8_t(t.size() > 31 ? 31 : t.size());
    std::memcpy(s + 1, t.data(), s[0]);
  }
  operator const unsigned char*() const { return s; }
};

inline std::string FromPascal(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

enum class Transport { kInProcess, kTcp };

inline const char* TransportName(Transport t) { return t == Transport::kTcp ? "Tcp" : "InProcess"; }

struct Msg {
  std::int32_t what, from, to;
  std::vector<std::uint8_t> bytes;  // header and body
  template <typename T>
  const T& As() const {
    return *reinterpret_cast<const T*>(bytes.data());
  }
  std::uint32_t Body32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
};

// One game of the library as a test sees it: its reference and everything polled from it.
struct Peer {
  NSpGameReference ref = nullptr;
  std::vector<Msg> log;

  void Poll() {
    if (!ref) return;
    while (NSpMessageHeader* m = NSpMessage_Get(ref)) {
      auto* p = reinterpret_cast<const std::uint8_t*>(m);
      log.push_back({m->what, m->from, m->to, std::vector<std::uint8_t>(p, p + m->messageLen)});
      NSpMessage_Release(ref, m);
    }
  }
  int Count(std::int32_t what) const {
    int n = 0;
    for (const Msg& m : log) n += m.what == what;
    return n;
  }
  const Msg* Find(std::int32_t what) const {
    for (const Msg& m : log)
      if (m.what == what) return &m;
    return nullptr;
  }
  NSpPlayerID Id() const { return NSpPlayer_GetMyID(ref); }
  void Dispose() {
    if (ref) NSpGame_Dispose(ref, kNSpGameFlag_ForceTerminateGame);
    ref = nullptr;
  }
};

// Polls every peer until done() holds or the bound passes; returns done().
inline bool PumpUntil(std::vector<Peer*> peers, const std::function<bool()>& done,
                      std::chrono::milliseconds bound = std::chrono::milliseconds(8000)) {
  auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    for (Peer* p : peers) p->Poll();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

inline InetPort UniqueInProcessPort() {
  static std::atomic<int> next{1000};
  return InetPort(++next);
}

// Hosts a game of at most maxPlayers; returns the port to join.
inline InetPort Host(Transport t, Peer* host, const std::string& password = "",
                     std::uint32_t maxPlayers = 4, const char* onAddress = nullptr) {
  InitOnce();
  NSpProtocolReference proto = t == Transport::kTcp
                                   ? (onAddress ? NSpProtocol_CreateIPOnAddress(onAddress, 0)
                                                : NSpProtocol_CreateIP(0, 0, 0))
                                   : NSpProtocol_CreateInProcess(UniqueInProcessPort());
  NSpProtocolListReference list = nullptr;
  NSpProtocolList_New(proto, &list);
  OSStatus r = NSpGame_Host(&host->ref, list, maxPlayers, Pascal("Table"), Pascal(password),
                            Pascal("Hostess"), 0, kNSpClientServer, kNSpGameFlag_DontAdvertise);
  NSpProtocolList_Dispose(list);
  return r == 0 ? NSpGame_GetPort(host->ref) : 0;
}

inline NSpAddressReference Address(Transport t, InetPort port) {
  return t == Transport::kTcp
             ? NSpCreateIPAddressReference("127.0.0.1", std::to_string(port).c_str())
             : NSpCreateInProcessAddressReference(port);
}

inline OSStatus Join(Transport t, InetPort port, Peer* joiner, const std::string& name,
                     const std::string& password = "", const void* custom = nullptr,
                     std::uint32_t customLen = 0) {
  NSpAddressReference a = Address(t, port);
  OSStatus r =
      NSpGame_Join(&joiner->ref, a, Pascal(name), Pascal(password), 7, custom, customLen, 0);
  NSpReleaseAddressReference(a);
  return r;
}

// A peer that speaks frames directly, to send what the library itself never would.
class RawPeer : public nsp::PipeEvents {
 public:
  static std::shared_ptr<RawPeer> Connect(Transport t, InetPort port) {
    auto raw = std::make_shared<RawPeer>();
    std::int32_t err = 0;
    raw->pipe_ = t == Transport::kTcp
                     ? nsp::ConnectTcp(0x7F000001, port, std::chrono::milliseconds(2000), &err)
                     : nsp::ConnectInProcess(port, &err);
    if (!raw->pipe_) return nullptr;
    raw->pipe_->Start(raw);
    return raw;
  }
  void OnBytes(const std::uint8_t* d, std::size_t n) override {
    std::lock_guard lock(mu_);
    parser_.Feed(d, n);
    nsp::FrameParser::Frame f;
    while (parser_.Next(&f)) kinds_.push_back(f.kind);
  }
  void OnClosed() override { closed_ = true; }
  void Write(std::vector<std::uint8_t> b) { pipe_->Write(std::move(b)); }
  bool Closed() const { return closed_; }
  bool Got(nsp::FrameKind k) {
    std::lock_guard lock(mu_);
    for (auto x : kinds_)
      if (x == std::uint8_t(k)) return true;
    return false;
  }
  ~RawPeer() override {
    if (pipe_) pipe_->Abort();
  }

 private:
  std::shared_ptr<nsp::Pipe> pipe_;
  std::mutex mu_;
  nsp::FrameParser parser_;
  std::vector<std::uint8_t> kinds_;
  std::atomic<bool> closed_{false};
};

// A host that speaks frames directly: it approves the first joiner as player 2 and then sends
// whatever the test writes, to make the joiner face what our own host never sends.
class RawHost : public nsp::PipeEvents {
 public:
  static std::shared_ptr<RawHost> Listen(Transport t) {
    auto raw = std::make_shared<RawHost>();
    std::weak_ptr<RawHost> weak = raw;
    nsp::AcceptFn accept = [weak](std::shared_ptr<nsp::Pipe> pipe) {
      auto self = weak.lock();
      if (!self) return pipe->Abort();
      {
        std::lock_guard lock(self->mu_);
        self->pipe_ = pipe;
      }
      pipe->Start(self);
    };
    std::int32_t err = 0;
    raw->listener_ = t == Transport::kTcp
                         ? nsp::ListenTcp(0x7F000001, 0, accept, &err)
                         : nsp::ListenInProcess(UniqueInProcessPort(), accept, &err);
    return raw->listener_ ? raw : nullptr;
  }
  InetPort Port() const { return listener_->Port(); }
  void OnBytes(const std::uint8_t* d, std::size_t n) override {
    std::lock_guard lock(mu_);
    parser_.Feed(d, n);
    nsp::FrameParser::Frame f;
    while (parser_.Next(&f))
      if (f.kind == std::uint8_t(nsp::FrameKind::kJoin) && pipe_) {
        nsp::ApprovedFrame a;
        a.yourId = 2;
        a.gameName = "Raw";
        a.maxPlayers = 4;
        a.players = {{1, 0, "Raw host"}, {2, 0, "Joiner"}};
        pipe_->Write(nsp::EncodeApproved(a));
      }
  }
  void OnClosed() override {}
  void Write(std::vector<std::uint8_t> b) {
    std::lock_guard lock(mu_);
    if (pipe_) pipe_->Write(std::move(b));
  }
  ~RawHost() override {
    if (pipe_) pipe_->Abort();
  }

 private:
  std::unique_ptr<nsp::Listener> listener_;
  std::mutex mu_;
  std::shared_ptr<nsp::Pipe> pipe_;
  nsp::FrameParser parser_;
};

}  // namespace nsptest
