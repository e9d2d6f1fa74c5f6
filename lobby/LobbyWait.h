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
// handed to abandon (to dispose of what it made) on the call's own thread.
template <typename T>
T CallWithHold(std::function<T()> call, std::chrono::milliseconds bound, T late,
               std::function<void(const T&)> abandon = {}) {
  struct TState {
    std::mutex mu;
    bool done = false;
    bool abandoned = false;
    T result{};
  };
  auto state = std::make_shared<TState>();
  std::thread([state, call = std::move(call), abandon = std::move(abandon)] {
    T result = call();
    std::lock_guard lock(state->mu);
    state->done = true;
    if (state->abandoned) {
      if (abandon) abandon(result);
      return;
    }
    state->result = result;
  }).detach();
  HoldThreadUntil(
      [&] {
        std::lock_guard lock(state->mu);
        return state->done;
      },
      bound, std::chrono::milliseconds(2));
  std::lock_guard lock(state->mu);
  if (state->done) return state->result;
  state->abandoned = true;
  return late;
}
