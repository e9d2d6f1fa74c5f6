// SPDX-License-Identifier: MIT
// Puts the puppets at the table: creates the puppet, finder and bubble forms, scans the plug-in
// catalog, and binds the puppets to the location form's scene, the sound player and the table
// view. The application calls it once at start-up, after the location form exists, and hands
// over what only it knows (its settings and windows).
#pragma once

#include <functional>
#include <string>

class QWidget;

struct TPuppetSettings {
  std::function<int()> bubbleDuration;  // ticks
  std::function<bool()> bubbleSounds;
  std::function<std::string()> playerPuppetFile;
  std::function<int()> personaGender;
  std::function<void(int)> playSound;  // the program's sounds, routed by the services form
  std::function<void()> terminate;
};

// tableView: the widget that shows the scene (bubbles point into it; its window's activation
// decides whether bubbles show). dataFolder: where CE puppets and their cache live.
void InstallPuppetScene(QWidget* tableView, const std::string& dataFolder,
                        const TPuppetSettings& settings);

// The user's data folder: RUVEZO_DATA when set, else the platform's application data folder.
std::string PuppetDataFolder();
