// SPDX-License-Identifier: MIT
// What the table scene needs from the application above it. The program's start-up wiring
// builds the table whole; StandaloneSceneHooks is the scene's own behaviour, which its tests
// start from and swap recorders into.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/Cards.h"
#include "engine/Hook.h"

struct TSceneHooks {
  // A message box with the program's title.
  THook<void(const std::string&)> showMessage;
  // The trace hook: diagnostics nobody reads in a release build.
  THook<void(const std::string&)> trace;
  // The hand slot the tutor highlights, -1 for none.
  THook<int()> tutorCardSlot;
  // Plays a WAVE resource on a free channel at a pan code (3 = centre).
  THook<void(std::span<const std::uint8_t>, int)> playWave;
  // Sound n of the program on channel 0, and a wait of so many ticks (the pass row's cards).
  THook<void(int)> playSoundOnChannel0;
  THook<void(int)> waitTicks;
  THook<int()> gameSpeed;
  // Drawn last over everything of the table, within the current clip (the game-over picture).
  THook<void()> drawOverTable;
  // Asks the application to end (a missing plug-in at start-up).
  THook<void()> terminate;
  // The hidden picture is shown in the background.
  THook<bool()> showHiddenPicture;
  // The main window: set its client width once; its outer width in table pixels (0 or less:
  // the table's own width).
  THook<void(int)> setClientWidth;
  THook<int()> mainWindowWidth;
};

extern TSceneHooks gSceneHooks;
TSceneHooks StandaloneSceneHooks();

void SceneMessage(const std::string& text);
void SceneTrace(const std::string& text);
