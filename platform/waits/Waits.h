// SPDX-License-Identifier: MIT
// The one way to hold the user-interface thread for a moment (sound shut-down, speech waits, a
// bubble shown while the mouse button is held, busy waits of the game flow) without freezing it.
#pragma once

#include <chrono>
#include <functional>

enum class THoldEnd {
  Done,      // the awaited condition came true
  ButtonUp,  // the primary mouse button was released
  Bound,     // the bound ran out first
};

struct THoldOptions {
  // Always ends by then, even when the awaited thing never comes.
  std::chrono::milliseconds bound{0};
  // Polled every `poll`; null waits for the bound (or the button) alone.
  std::function<bool()> done;
  // Ends when the primary button (the right one when the buttons are swapped) is seen released,
  // or at once when it is not down.
  bool untilButtonUp = false;
  // User input is delivered instead of held back: the caller has shown an application-modal
  // window (a progress box with its Cancel button), which keeps input from every other window.
  bool acceptInput = false;
  std::chrono::milliseconds poll{10};
};

// Runs a nested event loop: the windows keep painting, but user input is held back until the wait
// ends, unless acceptInput (while following the button, mouse and key events are swallowed
// instead, so the release is seen). While it runs ThreadIsHeld() is true: timers check it and
// run no game step or network poll. Without a Qt application it simply sleeps between polls.
// Nested holds are allowed.
THoldEnd HoldThread(const THoldOptions& options);

// Shorthands: hold for a fixed time; hold until a condition or the bound.
void HoldThreadFor(std::chrono::milliseconds duration);
THoldEnd HoldThreadUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
                         std::chrono::milliseconds poll = std::chrono::milliseconds(10));

// True while any hold runs on this thread.
bool ThreadIsHeld();

// Tests and the button follower: whether the primary button is down as far as the events seen
// by this helper (and Qt) tell.
bool PrimaryButtonDown();
