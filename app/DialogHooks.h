// SPDX-License-Identifier: MIT
// What the menu dialogs and the boss screen need from the main window, the services form and the
// network game. The program's start-up wiring builds the table whole; StandaloneDialogHooks is
// what the dialogs do alone, for their tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/Cards.h"
#include "engine/Hook.h"

class QRect;
class QWidget;

struct TDialogHooks {
  THook<void(int topic)> showHelp;
  THook<std::string()> formatVersion;
  THook<QWidget*()> mainWindow;
  THook<void()> updateMenus;
  THook<void()> redrawTable;
  // Score Pad.
  THook<void()> updateScorePad;
  THook<bool()> scorePadVisible;
  THook<void(bool)> setScorePadVisible;
  // Network game.
  THook<void(const TGameRules&)> sendRules;  // nothing is sent without a game
  THook<void()> pollNetwork;
  THook<void()> sendMyPlayerProfile;
  THook<void(bool)> setLobbySound;
  // Display mode: asks for a size, 0 x 0 only reads it; the arguments receive the size before.
  THook<void(int& width, int& height)> setDisplayResolution;
  // A puppet's greeting, centred on a free channel when sound effects are on.
  THook<void(std::span<const std::uint8_t> wave)> playWave;
  // A plain message box.
  THook<void(const std::string&)> showMessage;
  // Chat area of the main window (network game).
  THook<void(bool floating)> layoutChat;
};

extern TDialogHooks gDialogHooks;
TDialogHooks StandaloneDialogHooks();

void DialogShowHelp(int topic);
std::string DialogFormatVersion();
QWidget* DialogMainWindow();
void DialogUpdateScorePad();
bool DialogScorePadVisible();
void DialogSetScorePadVisible(bool shown);

// Places a window, frame included, with its centre on the centre of an area of the screen
// (the main window's frame, or the screen itself), kept on that screen.
void CentreWindowOn(QWidget* window, const QRect& area);
// The main window's frame; the primary screen's area while there is no main window shown.
QRect MainWindowArea();
