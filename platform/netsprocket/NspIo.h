// SPDX-License-Identifier: MIT
// The networking library's I/O layer: one I/O thread, byte pipes to peers (TCP or in-process)
// and listeners. The game logic above sees only these interfaces; asio stays in the .cpp files.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nsp {

// Receives what a pipe reads; called on the I/O thread only, one call at a time per pipe.
class PipeEvents {
 public:
  virtual ~PipeEvents() = default;
  virtual void OnBytes(const std::uint8_t* data, std::size_t n) = 0;
  // The stream ended or failed; called at most once, also after our own Close or Abort.
  virtual void OnClosed() = 0;
};

// One ordered byte stream to a peer. Every member is thread-safe.
class Pipe {
 public:
  virtual ~Pipe() = default;
  // Begins delivering to events (held weakly, so a destroyed receiver is simply skipped).
  virtual void Start(std::weak_ptr<PipeEvents> events) = 0;
  virtual void Write(std::vector<std::uint8_t> bytes) = 0;
  // Ends the stream after everything written so far has gone out.
  virtual void Close() = 0;
  // Ends the stream at once, dropping what is unsent (a dead peer, a killed process).
  virtual void Abort() = 0;
  virtual std::size_t Unsent() const = 0;
  // This end's own IPv4 address (host order) and port; false when it has none.
  virtual bool LocalAddress(std::uint32_t* address, std::uint16_t* port) const = 0;
  // The other end's IPv4 address (host order).
  virtual std::uint32_t PeerAddress() const = 0;
};

class Listener {
 public:
  virtual ~Listener() = default;
  virtual std::uint16_t Port() const = 0;
};

using AcceptFn = std::function<void(std::shared_ptr<Pipe>)>;  // on the I/O thread
// Told, on the I/O thread, that accepting failed (file descriptors exhausted, say); answers
// whether it closed a connection to make room, after which the listener tries again soon
// instead of backing off.
using AcceptErrorFn = std::function<bool()>;

bool StartIo(std::function<void()> tick, std::chrono::milliseconds tickPeriod);
void Post(std::function<void()> fn);

// address: IPv4 in host order, 0 for every address. Errors are library error codes.
std::unique_ptr<Listener> ListenTcp(std::uint32_t address, std::uint16_t port, AcceptFn accept,
                                    std::int32_t* error, AcceptErrorFn onError = nullptr);
// Accepts that failed in this process, for the tests.
long AcceptErrorCount();
std::shared_ptr<Pipe> ConnectTcp(std::uint32_t address, std::uint16_t port,
                                 std::chrono::milliseconds timeout, std::int32_t* error);
std::unique_ptr<Listener> ListenInProcess(std::uint16_t port, AcceptFn accept, std::int32_t* error);
std::shared_ptr<Pipe> ConnectInProcess(std::uint16_t port, std::int32_t* error);

}  // namespace nsp
