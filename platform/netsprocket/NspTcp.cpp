// SPDX-License-Identifier: MIT
// The TCP transport of the networking library: listeners, connections made within a time-out,
// and sockets with TCP_NODELAY and keep-alive whose writes are coalesced.
#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <deque>
#include <future>
#include <mutex>

#include "platform/netsprocket/NetSprocket.h"
#include "platform/netsprocket/NspIo.h"
#include "platform/netsprocket/NspIoContext.h"

namespace nsp {
namespace {

using asio::ip::tcp;

// Carries pipes over TCP sockets, with socket work done by handlers on the I/O thread while
// callers on other threads only change mutex-guarded queues and flags. Write queues bytes and
// starts a single chain of WriteNext calls, which sends batches until the queue is empty; Read
// loops in the same way from Start until an error. Every ending goes through Finish, which closes
// the socket and reports OnClosed once. Listeners hand each accepted socket to their callback as a
// pipe, and ConnectTcp blocks its caller until the connection is made or has failed.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteBatch = 256 * 1024;
constexpr auto kLingerAfterClose = std::chrono::seconds(3);
// After a failed accept: soon again when a connection was closed to make room, else a pause
// that doubles up to a second, so that a listener out of file descriptors never spins.
constexpr auto kRetryAfterRoomMade = std::chrono::milliseconds(5);
constexpr auto kFirstBackoff = std::chrono::milliseconds(50);
constexpr auto kLongestBackoff = std::chrono::milliseconds(1000);

// Atomic because the I/O thread counts while other threads may read.
std::atomic<long> gAcceptErrors{0};

class TcpEnd final : public Pipe, public std::enable_shared_from_this<TcpEnd> {
 public:
  explicit TcpEnd(tcp::socket socket) : socket_(std::move(socket)), linger_(IoContext()) {
    asio::error_code ec;
    socket_.set_option(tcp::no_delay(true), ec);
    socket_.set_option(asio::socket_base::keep_alive(true), ec);
    // Read once here, on the I/O thread, so that other threads never touch the socket.
    tcp::endpoint local = socket_.local_endpoint(ec);
    // For an endpoint that is not IPv4, or cannot be read, the fields stay zero and LocalAddress
    // answers false.
    if (!ec && local.address().is_v4()) {
      localAddress_ = local.address().to_v4().to_uint();
      localPort_ = local.port();
    }
    tcp::endpoint peer = socket_.remote_endpoint(ec);
    if (!ec && peer.address().is_v4()) peerAddress_ = peer.address().to_v4().to_uint();
  }

  // Reading begins only here, so bytes that arrive earlier wait in the system's socket buffer.
  // Call it once: a second call would start another read loop into the same readBuf_.
  void Start(std::weak_ptr<PipeEvents> events) override {
    auto self = shared_from_this();
    asio::post(IoContext(), [self, events] {
      self->events_ = events;
      self->Read();
    });
  }

  void Write(std::vector<std::uint8_t> bytes) override {
    std::lock_guard lock(mu_);
    if (closing_) return;
    unsent_ += bytes.size();
    queue_.push_back(std::move(bytes));
    // writing_ covers both a posted WriteNext and a write in flight, so there is never a second
    // chain and batches keep their order.
    if (!writing_) {
      writing_ = true;
      auto self = shared_from_this();
      asio::post(IoContext(), [self] { self->WriteNext(); });
    }
  }

  void Close() override {
    std::lock_guard lock(mu_);
    if (closing_) return;
    closing_ = true;
    // With a write under way, WriteNext does the shutdown itself once the queue is empty; doing it
    // here would cut off queued bytes.
    if (!writing_) {
      auto self = shared_from_this();
      asio::post(IoContext(), [self] { self->ShutdownSend(); });
    }
  }

  void Abort() override {
    {
      std::lock_guard lock(mu_);
      closing_ = true;
      queue_.clear();
      unsent_ = 0;
    }
    auto self = shared_from_this();
    asio::post(IoContext(), [self] { self->Finish(); });
  }

  std::size_t Unsent() const override {
    std::lock_guard lock(mu_);
    return unsent_;
  }

  bool LocalAddress(std::uint32_t* address, std::uint16_t* port) const override {
    *address = localAddress_;
    *port = localPort_;
    return localPort_ != 0;
  }
  std::uint32_t PeerAddress() const override { return peerAddress_; }

 private:
  void Read() {
    auto self = shared_from_this();
    socket_.async_read_some(asio::buffer(readBuf_),
                            [self](const asio::error_code& ec, std::size_t n) {
                              // The peer's end of stream arrives here as an error too, so it
                              // finishes the whole connection, not just the reading side.
                              if (ec) return self->Finish();
                              if (!self->finished_)
                                if (auto ev = self->events_.lock())
                                  ev->OnBytes(self->readBuf_.data(), n);
                              // Reading goes on even when the receiver is gone, so the peer's end
                              // is still noticed. After Finish the socket is closed, so this read
                              // fails and ends the loop.
                              self->Read();
                            });
  }

  void WriteNext() {
    std::size_t batchSize = 0;
    {
      std::lock_guard lock(mu_);
      batch_.clear();
      // The size is checked before a message is added, so a batch can pass the limit by its last
      // message: with 200 KB gathered, a 100 KB message still joins and makes 300 KB.
      while (!queue_.empty() && batch_.size() < kWriteBatch) {
        batch_.insert(batch_.end(), queue_.front().begin(), queue_.front().end());
        queue_.pop_front();
      }
      batchSize = batch_.size();
      // Clearing writing_ under the lock that found the queue empty leaves no gap: a concurrent
      // Write either gets its bytes into this batch or sees the flag down and posts a new
      // WriteNext.
      if (batchSize == 0 || finished_) {
        writing_ = false;
        if (closing_ && !finished_) {
          auto self = shared_from_this();
          asio::post(IoContext(), [self] { self->ShutdownSend(); });
        }
        return;
      }
    }
    auto self = shared_from_this();
    // asio does not copy the buffer, so batch_ must stay untouched until the handler runs; only
    // the next WriteNext changes it.
    asio::async_write(socket_, asio::buffer(batch_),
                      [self, batchSize](const asio::error_code& ec, std::size_t) {
                        {
                          std::lock_guard lock(self->mu_);
                          // Abort may have zeroed unsent_ during the write. With unsent_ at 0 and
                          // a batch of 1000, min subtracts 0 where a plain subtraction would wrap
                          // around.
                          self->unsent_ -= std::min(self->unsent_, batchSize);
                        }
                        if (ec) {
                          std::lock_guard lock(self->mu_);
                          self->writing_ = false;
                        }
                        if (ec) return self->Finish();
                        self->WriteNext();
                      });
  }

  // Ends our side once everything is out and waits for the peer's end, so the last frames are
  // not lost to a reset.
  void ShutdownSend() {
    if (finished_) return;
    asio::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    auto self = shared_from_this();
    // Normally the read loop sees the peer's end first and Finish cancels this timer. The timer
    // bounds the wait for a peer that never closes, or when Start was never called and nothing
    // reads.
    linger_.expires_after(kLingerAfterClose);
    linger_.async_wait([self](const asio::error_code& e) {
      if (!e) self->Finish();
    });
  }

  // Reached from a read or write error, the linger timer or Abort, in any order; finished_ lets
  // only the first through. Closing the socket makes pending operations complete with an error,
  // and their handlers then return here without effect.
  void Finish() {
    if (finished_) return;
    finished_ = true;
    asio::error_code ec;
    linger_.cancel();
    socket_.close(ec);
    if (auto ev = events_.lock()) ev->OnClosed();
  }

  tcp::socket socket_;
  std::uint32_t localAddress_ = 0;  // fixed at construction
  std::uint16_t localPort_ = 0;
  std::uint32_t peerAddress_ = 0;
  asio::steady_timer linger_;
  // One buffer is enough because the next read starts only after OnBytes returns; the receiver
  // must copy what it wants to keep.
  std::array<std::uint8_t, kReadChunk> readBuf_;
  std::vector<std::uint8_t> batch_;   // the write in flight
  std::weak_ptr<PipeEvents> events_;  // I/O thread only
  bool finished_ = false;             // I/O thread only
  mutable std::mutex mu_;
  std::deque<std::vector<std::uint8_t>> queue_;
  // Counts queued bytes and those of the batch in flight, which leave the count only when their
  // write completes.
  std::size_t unsent_ = 0;
  bool writing_ = false;
  bool closing_ = false;
};

class TcpListener final : public Listener {
 public:
  TcpListener(tcp::acceptor acceptor, AcceptFn accept, AcceptErrorFn onError)
      : state_(
            std::make_shared<State>(std::move(acceptor), std::move(accept), std::move(onError))) {
    // Asked of the socket rather than taken from the caller, so a listener opened on port 0
    // reports the port the system chose.
    port_ = state_->acceptor.local_endpoint().port();
    auto state = state_;
    asio::post(IoContext(), [state] { Accept(state); });
  }
  ~TcpListener() override {
    auto state = state_;
    asio::post(IoContext(), [state] {
      asio::error_code ec;
      // Set before the close, so the accept that the close aborts sees it and returns without
      // counting an error or retrying.
      state->stopped = true;
      state->acceptor.close(ec);
      state->retry.cancel();
    });
  }
  std::uint16_t Port() const override { return port_; }

 private:
  // Shared with the pending handlers, so the listener can be destroyed on another thread while an
  // accept or a retry is outstanding. After construction only the I/O thread touches it.
  struct State {
    State(tcp::acceptor a, AcceptFn f, AcceptErrorFn e)
        : acceptor(std::move(a)), retry(IoContext()), accept(std::move(f)), onError(std::move(e)) {}
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    AcceptFn accept;
    AcceptErrorFn onError;
    std::chrono::milliseconds backoff = kFirstBackoff;
    bool stopped = false;
  };

  static void Accept(const std::shared_ptr<State>& state) {
    // Catches a retry whose timer had already fired when the listener was stopped and could no
    // longer be cancelled.
    if (state->stopped) return;
    state->acceptor.async_accept([state](const asio::error_code& ec, tcp::socket socket) {
      if (state->stopped) return;
      if (!ec || ec == asio::error::connection_aborted) {
        // A connection reset before we took it costs nothing to skip.
        if (!ec) state->accept(std::make_shared<TcpEnd>(std::move(socket)));
        state->backoff = kFirstBackoff;
        return Accept(state);
      }
      ++gAcceptErrors;
      bool roomMade = state->onError && state->onError();
      state->retry.expires_after(roomMade ? kRetryAfterRoomMade : state->backoff);
      // Successive failures wait 50, 100, 200, 400, 800 and then 1000 ms, as 1600 is capped. A
      // failure that made room leaves the pause unchanged, and a successful accept resets it.
      if (!roomMade) state->backoff = std::min(state->backoff * 2, kLongestBackoff);
      state->retry.async_wait([state](const asio::error_code& e) {
        if (!e) Accept(state);
      });
    });
  }

  std::shared_ptr<State> state_;
  std::uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<Listener> ListenTcp(std::uint32_t address, std::uint16_t port, AcceptFn accept,
                                    std::int32_t* error, AcceptErrorFn onError) {
  tcp::acceptor acceptor(IoContext());
  tcp::endpoint at(asio::ip::address_v4(address), port);
  asio::error_code ec;
  acceptor.open(at.protocol(), ec);
  // Has to precede bind to take effect. Each step runs only if the one before succeeded, so ec
  // keeps the first failure for the error code below.
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    *error = ec == asio::error::address_in_use ? kNSpAddressInUseErr : kNSpHostFailedErr;
    return nullptr;
  }
  *error = 0;
  return std::make_unique<TcpListener>(std::move(acceptor), std::move(accept), std::move(onError));
}

long AcceptErrorCount() { return gAcceptErrors; }

// Blocks until the attempt is settled, so it must not be called on the I/O thread, whose handlers
// it waits for.
std::shared_ptr<Pipe> ConnectTcp(std::uint32_t address, std::uint16_t port,
                                 std::chrono::milliseconds timeout, std::int32_t* error) {
  struct Attempt {
    explicit Attempt(asio::io_context& io) : socket(io), timer(io) {}
    tcp::socket socket;
    asio::steady_timer timer;
    std::promise<asio::error_code> done;
    // Whichever of the timer and the connect comes first sets this; the other then leaves the
    // promise alone, since setting it twice would throw. Closing the socket on time-out also
    // completes the connect handler, which stops at this check.
    bool settled = false;
  };
  auto attempt = std::make_shared<Attempt>(IoContext());
  std::future<asio::error_code> result = attempt->done.get_future();
  tcp::endpoint to(asio::ip::address_v4(address), port);
  asio::post(IoContext(), [attempt, to, timeout] {
    attempt->timer.expires_after(timeout);
    attempt->timer.async_wait([attempt](const asio::error_code& ec) {
      if (ec || attempt->settled) return;
      attempt->settled = true;
      asio::error_code ignored;
      attempt->socket.close(ignored);
      attempt->done.set_value(asio::error::timed_out);
    });
    attempt->socket.async_connect(to, [attempt](const asio::error_code& ec) {
      if (attempt->settled) return;
      attempt->settled = true;
      attempt->timer.cancel();
      attempt->done.set_value(ec);
    });
  });
  asio::error_code ec = result.get();
  if (ec) {
    *error = ec == asio::error::timed_out ? kNSpTimeoutErr : kNSpConnectFailedErr;
    return nullptr;
  }
  *error = 0;
  // The socket moves over on the I/O thread, where it was connected.
  std::promise<std::shared_ptr<Pipe>> made;
  std::future<std::shared_ptr<Pipe>> pipe = made.get_future();
  // Capturing made by reference works because pipe.get() below keeps this function from returning
  // until the value is set.
  asio::post(IoContext(), [attempt, &made] {
    made.set_value(std::make_shared<TcpEnd>(std::move(attempt->socket)));
  });
  return pipe.get();
}

}  // namespace nsp
