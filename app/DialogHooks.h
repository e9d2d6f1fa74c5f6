// SPDX-License-Identifier: MIT
// What the menu dialogs and the boss screen need from the main window, the services form and the
// network game. The program binds these at start-up; unset hooks do nothing (or answer the
// default written beside them), so each dialog can be tested alone.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/Cards.h"

class QWidget;

struct TDialogHooks {
  std::function<void(int topic)> showHelp;
  std::function<std::string()> formatVersion;  // default "1.0"
  std::function<QWidget*()> mainWindow;        // default null
  std::function<void()> updateMenus;
  std::function<void()> redrawTable;
  // Score Pad.
  std::function<void()> updateScorePad;
  std::function<bool()> scorePadVisible;  // default false
  std::function<void(bool)> setScorePadVisible;
  // Network game.
  std::function<void(const TGameRules&)> sendRules;  // nothing is sent without a game
  std::function<void()> pollNetwork;
  std::function<void()> sendMyPlayerProfile;
  std::function<void(bool)> setLobbySound;
  // Display mode: asks for a size, 0 x 0 only reads it; the arguments receive the size before.
  std::function<void(int& width, int& height)> setDisplayResolution;
  // A puppet's greeting, centred on a free channel; default: when sound effects are on.
  std::function<void(std::span<const std::uint8_t> wave)> playWave;
  // A plain message box.
  std::function<void(const std::string&)> showMessage;
  // Chat area of the main window (network game).
  std::function<void(bool floating)> layoutChat;
};

extern TDialogHooks gDialogHooks;

// Shorthands that respect unset hooks.
void DialogShowHelp(int topic);
std::string DialogFormatVersion();
QWidget* DialogMainWindow();
// Without hooks these reach the Score Pad window itself.
void DialogUpdateScorePad();
bool DialogScorePadVisible();
void DialogSetScorePadVisible(bool shown);
