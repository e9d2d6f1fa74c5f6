// SPDX-License-Identifier: MIT
// Binds the scene, the puppets and the plug-in finder to the application at start-up: each
// subsystem names what it needs from above as replaceable functions, and this is the one place
// that fills them in.
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "app/DialogHooks.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "platform/waits/Waits.h"
#include "scene/Formbubble.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "scene/ScorePadFigures.h"
#include "scene/SoundEffects.h"

namespace {

// The sound played as the program closes.
constexpr std::uint32_t kExitWave = 9133;

TfrmBubble* SeatBubble(TSeat seat) {
  return seat == 2 ? bubLeft : seat == 3 ? bubCenter : seat == 4 ? bubRight : nullptr;
}

}  // namespace

bool gHiddenPictureShown = false;

void ConnectSubsystems() {
  // The scene and the puppets join each other; the rest is what they ask of the application.
  ConnectPuppetsToScene(frmLocation, frmPlayers);
  ConnectPlugInsToScene(frmLocation, frmPlugIns);
  gSceneHooks.playWave = [](std::span<const std::uint8_t> wave, int pan) {
    if (gSoundEffects) PlayWaveOnFreeChannel(wave, pan);
  };
  gSceneHooks.gameSpeed = [] { return static_cast<int>(gGameSpeed); };
  gSceneHooks.showHiddenPicture = [] { return gHiddenPictureShown; };
  gSceneHooks.mainWindowWidth = [] { return frmmain ? frmmain->frameGeometry().width() : 626; };
  gSceneHooks.terminate = [] { std::exit(2); };

  gPuppetHooks.playWaveOnFreeChannel = [](std::span<const std::uint8_t> wave, int pan) {
    return PlayWaveOnFreeChannel(wave, pan);
  };
  gPuppetHooks.soundChannelIsFree = [](int channel) { return SoundChannelIsFree(channel); };
  gPuppetHooks.showBubble = [](TSeat seat, int x, int y, const std::string& text,
                               std::uint64_t shownAt, int kind) {
    if (TfrmBubble* bubble = SeatBubble(seat))
      bubble->ShowBubbleText(x, y, QString::fromStdString(Windows1252ToUtf8(text)), shownAt, kind);
  };
  gPuppetHooks.hideBubble = [](TSeat seat) {
    if (TfrmBubble* bubble = SeatBubble(seat)) bubble->hide();
  };
  gPuppetHooks.mainWindowActive = [] { return frmmain && frmmain->isActiveWindow(); };
  gPuppetHooks.terminate = [] { std::exit(2); };
  gPuppetHooks.bubbleDuration = [] { return static_cast<int>(gBubbleDuration); };
  gPuppetHooks.bubbleSounds = [] { return gBubbleSounds != 0; };
  gPuppetHooks.playerPuppetFile = [] { return std::string(gPlayerPuppetFile); };

  TfrmBubble::tableOrigin = [] {
    return frmmain ? frmmain->Table()->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  };
  TfrmBubble::mainWindowActive = [] { return frmmain && frmmain->isActiveWindow(); };
  TfrmBubble::bubbleDuration = [] { return static_cast<int>(gBubbleDuration); };

  gPlugInHooks.redrawTable = [] {
    if (frmLocation) frmLocation->RedrawTable();
  };
  gPlugInHooks.updateMenus = [] { TfrmGameHelpers::UpdateMenus(); };
  gPlugInHooks.updateScorePad = [] {
    if (frmStatistics) frmStatistics->UpdateScorePad();
  };

  gDialogHooks.showHelp = [](int topic) { TfrmGameHelpers::ShowHelp(topic); };
  gDialogHooks.formatVersion = [] { return FormatVersion(); };
  gDialogHooks.mainWindow = []() -> QWidget* { return frmmain; };
  gDialogHooks.updateMenus = [] { TfrmGameHelpers::UpdateMenus(); };
  gDialogHooks.redrawTable = [] {
    if (frmLocation) frmLocation->RedrawTable();
  };
  gDialogHooks.setDisplayResolution = [](int& width, int& height) {
    TfrmGameHelpers::SetDisplayResolution(width, height);
  };
  gPlugInHooks.isNetworkHost = [] { return IsNetworkHost(); };
}

void CreateWindows() {
  if (!frmStatistics) frmStatistics = new TfrmStatistics;
  if (!frmLocation) frmLocation = new TfrmLocation;
  if (!frmPlayers) frmPlayers = new TfrmPlayers;
  if (!frmGameHelpers) frmGameHelpers = new TfrmGameHelpers;
  if (!frmBubble) frmBubble = new TfrmBubble;
  if (!bubLeft) bubLeft = new TfrmBubble;
  if (!bubCenter) bubCenter = new TfrmBubble;
  if (!bubRight) bubRight = new TfrmBubble;
  if (!frmPlugIns) frmPlugIns = new TfrmPlugIns;
}

void StartSound() {
  if (frmmain) InitDirectSound(frmmain);
}

void StopSoundsForExit(bool exitSound) {
  StopAllSounds();
  if (!exitSound || !gSoundEffects || !gResourceModule) return;
  const auto wave = gResourceModule->Wave(kExitWave);
  if (wave.empty()) return;
  PlayWaveOnChannel(0, wave, 3);
  HoldThreadFor(std::chrono::milliseconds(10 * 1000 / 60));
}

void ReleaseSound() { ReleaseDirectSound(); }
