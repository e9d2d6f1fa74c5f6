// SPDX-License-Identifier: MIT
// What the table scene needs from the units above it (the application, the puppets, the sound
// player), as replaceable functions. Each has a sensible default, so the scene works alone,
// and tests swap in their own recorders.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/Cards.h"

struct TSceneHooks {
  // A message box with the program's title (the default shows one; tests record the text).
  std::function<void(const std::string&)> showMessage;
  // The trace hook: diagnostics nobody reads in a release build.
  std::function<void(const std::string&)> trace;
  // Puppet layers of seats 2-4, drawn into the scene by the puppet renderer.
  std::function<void(TSeat)> drawPuppet, drawPuppetBody, drawOverlays;
  // Short name of a seat for the Score Pad lines.
  std::function<std::string(TSeat)> seatShortName;
  // The hand slot the tutor highlights, -1 for none.
  std::function<int()> tutorCardSlot;
  // Plays a WAVE resource on a free channel at a pan code (3 = centre).
  std::function<void(std::span<const std::uint8_t>, int)> playWave;
  // Sound n of the program on channel 0, and a wait of so many ticks (the pass row's cards).
  std::function<void(int)> playSoundOnChannel0;
  std::function<void(int)> waitTicks;
  std::function<int()> gameSpeed;
  // Changes location from the Location menu (default: switch here and redraw the table).
  std::function<void(const std::string&)> changeLocation;
  // The main window's whole-table redraw (default: the scene's own).
  std::function<void()> redrawTable;
  // Drawn last over everything of the table, within the current clip (the game-over picture).
  std::function<void()> drawOverTable;
  // Asks the application to end (a missing plug-in at start-up).
  std::function<void()> terminate;
  // The hidden picture is shown in the background.
  std::function<bool()> showHiddenPicture;
  // The main window: set its client width once, read its outer width.
  std::function<void(int)> setClientWidth;
  std::function<int()> mainWindowWidth;
};

extern TSceneHooks gSceneHooks;

// Convenience wrappers that fall back to the defaults when a hook is unset.
void SceneMessage(const std::string& text);
void SceneTrace(const std::string& text);
