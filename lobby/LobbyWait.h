// SPDX-License-Identifier: MIT
// The lobby's waits on the user-interface thread (connecting to a server, a group round trip):
// the blocking call runs on a thread of its own while the interface thread is held by the
// program's one bounded wait, which keeps the windows painting and runs no game step or poll.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/waits/Waits.h"

// The call's result, or late when the bound passed first; a result that comes after that is
// handed to abandon (to dispose of what it made) on the call's own thread. With cancelled, the
// user may end the wait through an application-modal box the caller shows: the hold then takes
// input, and once cancelled answers true the result is abandoned as if it came too late.
template <typename T>
T CallWithHold(std::function<T()> call, std::chrono::milliseconds bound, T late,
               std::function<void(const T&)> abandon = {},
               const std::function<bool()>& cancelled = {}) {
  struct TState {
    std::mutex mu;
    bool done = false;
    bool abandoned = false;
    T result{};
  };
  auto state = std::make_shared<TState>();
  std::thread([state, call = std::move(call), abandon] {
    T result = call();
    std::lock_guard lock(state->mu);
    state->done = true;
    if (state->abandoned) {
      if (abandon) abandon(result);
      return;
    }
    state->result = result;
  }).detach();
  THoldOptions hold;
  hold.bound = bound;
  hold.poll = std::chrono::milliseconds(2);
  hold.acceptInput = bool(cancelled);
  hold.done = [&] {
    if (cancelled && cancelled()) return true;
    std::lock_guard lock(state->mu);
    return state->done;
  };
  HoldThread(hold);
  const bool gaveUp = cancelled && cancelled();
  std::lock_guard lock(state->mu);
  if (state->done && !gaveUp) return state->result;
  if (state->done) {
    if (abandon) abandon(state->result);
  } else {
    state->abandoned = true;
  }
  return late;
}
