// SPDX-License-Identifier: MIT
// The I/O thread and the in-process transport of the networking library.
#include "platform/netsprocket/NspIo.h"

#include <asio.hpp>
#include <map>
#include <mutex>
#include <thread>

#include "platform/netsprocket/NetSprocket.h"
#include "platform/netsprocket/NspIoContext.h"

namespace nsp {
namespace {

// Runs one process-wide asio context on a detached thread and builds in-process pipes and
// listeners on top of it. Bytes written to one end gather in out_ under its mutex; a posted Flush
// hands them to the peer's Deliver, which passes them to the receiver or holds them in inbox_
// until Start. Receiver callbacks are made with no pipe mutex held, so they may call back into a
// pipe. StartIo has to run before anything else that posts work, because gIo is null until then.
struct IoState {
  asio::io_context io;
  std::unique_ptr<asio::steady_timer> ticker;
  std::function<void()> tick;
  std::chrono::milliseconds period{50};
  std::thread thread;
};

IoState* gIo = nullptr;

// Re-arms only after tick returns, so ticks never overlap and the work adds to the period: with 50
// ms and a tick that takes 10 ms, ticks start about 60 ms apart.
void ArmTicker() {
  gIo->ticker->expires_after(gIo->period);
  gIo->ticker->async_wait([](const asio::error_code& ec) {
    if (ec) return;
    gIo->tick();
    ArmTicker();
  });
}

// One end of an in-process pipe. Deliveries run on the I/O thread in the order written.
class InProcessEnd final : public Pipe, public std::enable_shared_from_this<InProcessEnd> {
 public:
  void Pair(const std::shared_ptr<InProcessEnd>& peer) { peer_ = peer; }

  void Start(std::weak_ptr<PipeEvents> events) override {
    auto self = shared_from_this();
    Post([self, events] {
      std::vector<std::uint8_t> early;
      bool closed;
      {
        std::lock_guard lock(self->mu_);
        self->events_ = events;
        self->started_ = true;
        // Taken in the same locked step that sets started_. Deliver also runs on the I/O thread,
        // so newer bytes cannot overtake these early ones.
        early.swap(self->inbox_);
        closed = self->peerClosed_;
      }
      auto ev = events.lock();
      if (!ev) return;
      if (!early.empty()) ev->OnBytes(early.data(), early.size());
      // A peer that closed before Start could not be reported then, since NotifyClosed does
      // nothing until started_ is set. It is reported here, after the early bytes.
      if (closed) self->NotifyClosed();
    });
  }

  void Write(std::vector<std::uint8_t> bytes) override {
    std::lock_guard lock(mu_);
    if (closing_) return;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    // One posted Flush serves every write made before it runs, so three quick writes can arrive as
    // a single OnBytes; receivers must not take a call for a message.
    if (!scheduled_) {
      scheduled_ = true;
      auto self = shared_from_this();
      Post([self] { self->Flush(); });
    }
  }

  void Close() override {
    {
      std::lock_guard lock(mu_);
      if (closing_) return;
      closing_ = true;
    }
    auto self = shared_from_this();
    // Flush comes first because Shut drops the link to the peer. If an earlier Flush already took
    // the bytes, this one finds out_ empty and sends nothing.
    Post([self] {
      self->Flush();
      self->Shut();
    });
  }

  void Abort() override {
    {
      // Unlike Close, this goes on when closing_ is already set, so it can still drop the bytes of
      // a Close whose posted work has not run. A second Shut is harmless: the peer link is gone
      // and notified_ is set.
      std::lock_guard lock(mu_);
      closing_ = true;
      out_.clear();
    }
    auto self = shared_from_this();
    Post([self] { self->Shut(); });
  }

  std::size_t Unsent() const override {
    std::lock_guard lock(mu_);
    return out_.size();
  }

  // Games in one process are on this machine, and no port names either end.
  bool LocalAddress(std::uint32_t* address, std::uint16_t* port) const override {
    *address = 0x7F000001;
    *port = 0;
    return true;
  }
  std::uint32_t PeerAddress() const override { return 0x7F000001; }

 private:
  void Flush() {
    std::vector<std::uint8_t> bytes;
    {
      std::lock_guard lock(mu_);
      bytes.swap(out_);
      scheduled_ = false;
    }
    auto peer = peer_.lock();
    if (peer && !bytes.empty()) peer->Deliver(bytes);
  }

  void Shut() {
    if (auto peer = peer_.lock()) peer->PeerClosed();
    peer_.reset();
    NotifyClosed();
  }

  void Deliver(const std::vector<std::uint8_t>& bytes) {
    std::shared_ptr<PipeEvents> ev;
    {
      std::lock_guard lock(mu_);
      // An end that is closing but was started still receives until Shut runs; one closed before
      // Start has nobody to hand the bytes to.
      if (peerClosed_ || (closing_ && !started_)) return;
      if (!started_) {
        inbox_.insert(inbox_.end(), bytes.begin(), bytes.end());
        return;
      }
      ev = events_.lock();
    }
    if (ev) ev->OnBytes(bytes.data(), bytes.size());
  }

  // Called from the other end's Shut. Setting closing_ makes later writes here no-ops, and
  // peerClosed_ keeps the news for a Start that has yet to run.
  void PeerClosed() {
    bool started;
    {
      std::lock_guard lock(mu_);
      peerClosed_ = true;
      closing_ = true;
      out_.clear();
      started = started_;
    }
    peer_.reset();
    if (started) NotifyClosed();
  }

  void NotifyClosed() {
    std::shared_ptr<PipeEvents> ev;
    {
      std::lock_guard lock(mu_);
      if (notified_ || !started_) return;
      notified_ = true;
      ev = events_.lock();
    }
    if (ev) ev->OnClosed();
  }

  mutable std::mutex mu_;
  std::weak_ptr<InProcessEnd> peer_;  // touched on the I/O thread only, after pairing
  std::weak_ptr<PipeEvents> events_;
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> inbox_;  // arrived before Start
  bool scheduled_ = false;
  bool started_ = false;
  bool closing_ = false;
  bool peerClosed_ = false;
  bool notified_ = false;
};

// Listeners go on the I/O thread too, which outlives the statics: never destroyed.
std::mutex& gInProcessMu = *new std::mutex;
std::map<std::uint16_t, AcceptFn>& gInProcessListeners = *new std::map<std::uint16_t, AcceptFn>;

class InProcessListener final : public Listener {
 public:
  explicit InProcessListener(std::uint16_t port) : port_(port) {}
  ~InProcessListener() override {
    std::lock_guard lock(gInProcessMu);
    gInProcessListeners.erase(port_);
  }
  std::uint16_t Port() const override { return port_; }

 private:
  std::uint16_t port_;
};

}  // namespace

asio::io_context& IoContext() { return gIo->io; }

bool StartIo(std::function<void()> tick, std::chrono::milliseconds tickPeriod) {
  if (gIo) return false;
  gIo = new IoState;  // lives for the whole process: the I/O thread never stops
  gIo->tick = std::move(tick);
  gIo->period = tickPeriod;
  gIo->ticker = std::make_unique<asio::steady_timer>(gIo->io);
  ArmTicker();
  gIo->thread = std::thread([] {
    // Keeps run() from returning, and the thread from ending, at a moment when no handler is
    // pending.
    auto guard = asio::make_work_guard(gIo->io);
    gIo->io.run();
  });
  gIo->thread.detach();
  return true;
}

void Post(std::function<void()> fn) { asio::post(gIo->io, std::move(fn)); }

std::unique_ptr<Listener> ListenInProcess(std::uint16_t port, AcceptFn accept,
                                          std::int32_t* error) {
  std::lock_guard lock(gInProcessMu);
  if (gInProcessListeners.count(port)) {
    *error = kNSpAddressInUseErr;
    return nullptr;
  }
  gInProcessListeners[port] = std::move(accept);
  *error = 0;
  return std::make_unique<InProcessListener>(port);
}

std::shared_ptr<Pipe> ConnectInProcess(std::uint16_t port, std::int32_t* error) {
  AcceptFn accept;
  {
    std::lock_guard lock(gInProcessMu);
    auto it = gInProcessListeners.find(port);
    if (it == gInProcessListeners.end()) {
      *error = kNSpConnectFailedErr;
      return nullptr;
    }
    // Copied so that the callback runs without the map's lock and stays valid if the listener is
    // destroyed meanwhile.
    accept = it->second;
  }
  auto mine = std::make_shared<InProcessEnd>();
  auto theirs = std::make_shared<InProcessEnd>();
  mine->Pair(theirs);
  theirs->Pair(mine);
  // Posted before the caller can write, so accept runs ahead of the first Flush. The ends hold
  // each other weakly: accept must keep its pipe, or it dies when this function is released.
  Post([accept, theirs] { accept(theirs); });
  *error = 0;
  return mine;
}

}  // namespace nsp
