// SPDX-License-Identifier: MIT
// Binding the puppets to the scene, the sound player and the windows.
#include "scene/PuppetScene.h"

#include <QStandardPaths>
#include <QWidget>
#include <cstdlib>

#include "engine/Tables.h"
#include "platform/resources/Windows1252.h"
#include "scene/Formbubble.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "scene/SoundEffects.h"

namespace {

// Creates whichever player, plug-in and bubble forms do not exist yet, scans the plug-in catalog,
// then fills the puppet and plug-in hook tables with functions that reach the location form, the
// bubbles and the sound player. The puppets later act on the scene through those hooks.
// frmLocation must already exist when InstallPuppetScene runs, as it is dereferenced there at
// once. Seats 2 and 3 have bubbles of their own, and any other seat value gets bubRight.
TfrmBubble* BubbleOf(TSeat seat) { return seat == 2 ? bubLeft : seat == 3 ? bubCenter : bubRight; }

}  // namespace

std::string PuppetDataFolder() {
  // A variable that is set but empty counts as unset, so the path then comes from Qt.
  if (const char* data = std::getenv("RUVEZO_DATA"); data && *data) return data;
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

void InstallPuppetScene(QWidget* tableView, const std::string& dataFolder,
                        const TPuppetSettings& settings) {
  if (!frmPlayers) frmPlayers = new TfrmPlayers;
  if (!frmPlugIns) frmPlugIns = new TfrmPlugIns;
  // The loop runs over the addresses of the four pointers, so it fills the globals themselves; a
  // bubble that already exists is kept.
  for (TfrmBubble** b : {&frmBubble, &bubLeft, &bubCenter, &bubRight})
    if (!*b) *b = new TfrmBubble;
  PluginCatalog().Scan(frmLocation->PlugInFolder(), dataFolder);

  // The lambdas hold the bare widget pointer, so tableView must outlive them. The origin is worked
  // out at each call and so follows a window that moves.
  TfrmBubble::tableOrigin = [tableView] { return tableView->mapToGlobal(QPoint(0, 0)); };
  auto active = [tableView] {
    return tableView->window()->isVisible() && tableView->window()->isActiveWindow();
  };
  TfrmBubble::mainWindowActive = active;
  TfrmBubble::bubbleDuration = settings.bubbleDuration;

  ConnectPuppetsToScene(frmLocation, frmPlayers);
  TPuppetHooks& h = gPuppetHooks;
  h.playWaveOnFreeChannel = [](std::span<const std::uint8_t> wave, int pan) {
    return PlayWaveOnFreeChannel(wave, pan);
  };
  h.soundChannelIsFree = [](int channel) { return SoundChannelIsFree(channel); };
  h.playSound = settings.playSound;
  h.showBubble = [](TSeat seat, int x, int y, const std::string& text, std::uint64_t at, int kind) {
    // The text arrives as Windows-1252 bytes and is converted here, since QString holds UTF-16.
    BubbleOf(seat)->ShowBubbleText(x, y, QString::fromStdU16String(Windows1252ToUtf16(text)), at,
                                   kind);
  };
  h.hideBubble = [](TSeat seat) { BubbleOf(seat)->hide(); };
  h.mainWindowActive = active;
  h.showMessage = [](const std::string& text) { SceneMessage(text); };
  h.terminate = settings.terminate;
  h.bubbleDuration = settings.bubbleDuration;
  h.bubbleSounds = settings.bubbleSounds;
  h.playerPuppetFile = settings.playerPuppetFile;
  h.personaGender = settings.personaGender;

  TPlugInHooks& p = gPlugInHooks;
  p.switchLocation = [](const std::string& file) {
    return frmLocation->SwitchLocationPlugIn(file);
  };
  p.locationFileName = [] { return std::string(frmLocation->GetPlugInFileName()); };
  p.locationDisplayName = [] {
    // The buffer starts as an empty string, so the result is an empty name if the call writes
    // nothing.
    char name[256] = "";
    frmLocation->GetLocationDisplayName(name, sizeof name);
    return std::string(name);
  };
  p.loadBackground = [] { frmLocation->LoadBackground(); };
  p.redrawTable = [] {
    if (gSceneHooks.redrawTable)
      gSceneHooks.redrawTable();
    else
      frmLocation->RedrawTable();
  };
}
