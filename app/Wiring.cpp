// SPDX-License-Identifier: MIT
// Binds the scene, the puppets, the bubbles, the plug-in finder, the movie and the dialogs to the
// application at start-up. Each subsystem names what it needs from above as a table of hooks;
// this is the one place that builds each table, whole: a hook added to a table and left out here
// does not compile, and the start-up test checks that no stand-alone hook is left in place.
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMessageBox>
#include <QWidget>
#include <cmath>

#include "app/DialogHooks.h"
#include "app/DialogWiring.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Preferences.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "app/TestHooks.h"
#include "netgame/LobbyLink.h"
#include "netgame/NetCommon.h"
#include "netgame/NetPictures.h"
#include "netgame/NetRoster.h"
#include "netgame/NetSenders.h"
#include "netgame/Roles.h"
#include "platform/resources/Windows1252.h"
#include "platform/waits/Waits.h"
#include "scene/AboutImage.h"
#include "scene/Formbubble.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "scene/Songs.h"
#include "scene/SoundEffects.h"

namespace {

// The sound played as the program closes.
constexpr std::uint32_t kExitWave = 9133;

TfrmBubble* SeatBubble(TSeat seat) {
  return seat == 2 ? bubLeft : seat == 3 ? bubCenter : seat == 4 ? bubRight : nullptr;
}

bool MainWindowActive() { return frmmain && frmmain->isVisible() && frmmain->isActiveWindow(); }

void RedrawTable() {
  if (frmLocation) frmLocation->RedrawTable();
}

void UpdateScorePad() {
  if (frmStatistics) frmStatistics->UpdateScorePad();
}

void PlaySound(int wave) {
  if (frmGameHelpers) frmGameHelpers->PlaySound(std::uint32_t(wave));
}

void PlaySoundOnChannel0(int wave) {
  if (frmGameHelpers) frmGameHelpers->PlaySoundOnChannel0(std::uint32_t(wave));
}

void Trace(const std::string& text) { TfrmGameHelpers::DebugTrace(text.c_str()); }

void SendMyProfile() { SendMyPlayerProfile(false); }

void PollNetwork() {
  if (frmNetCommon) frmNetCommon->PollNetwork();
}

void SetLobbySound(bool on) {
  if (frmNetCommon) frmNetCommon->SetLobbySound(on);
}

TSceneHooks ProgramSceneHooks() {
  return {
      .showMessage = ShowProgramMessage,
      .trace = Trace,
      .tutorCardSlot = [] { return int(gTutorCardSlot); },
      .playWave =
          [](std::span<const std::uint8_t> wave, int pan) {
            if (gSoundEffects) PlayWaveOnFreeChannel(wave, pan);
          },
      .playSoundOnChannel0 = PlaySoundOnChannel0,
      .waitTicks =
          [](int ticks) {
            if (frmGameHelpers) frmGameHelpers->WaitTicks(ticks);
          },
      .gameSpeed = [] { return int(gGameSpeed); },
      .drawOverTable = DrawGameOverCover,
      .terminate = [] { std::exit(2); },
      .showHiddenPicture = [] { return gHiddenPictureShown; },
      .setClientWidth =
          [](int width) {
            if (frmmain) frmmain->SetClientWidth(width);
          },
      .mainWindowWidth = [] { return frmmain ? frmmain->OuterWidthInTablePixels() : 0; },
  };
}

TPuppetHooks ProgramPuppetHooks() {
  return {
      .seatUsesGlimlet = [](TSeat seat) { return frmPlayers && frmPlayers->SeatUsesGlimlet(seat); },
      .drawGlimletPicture =
          [](TSeat seat) {
            if (frmPlayers && gShowCustomPuppets) frmPlayers->DrawGlimletPicture(seat);
            TraceGlimletPicture(seat);
          },
      .playWaveOnFreeChannel = [](std::span<const std::uint8_t> wave,
                                  int pan) { return PlayWaveOnFreeChannel(wave, pan); },
      .soundChannelIsFree = [](int channel) { return SoundChannelIsFree(channel); },
      .playSound = PlaySound,
      .showBubble =
          [](TSeat seat, int x, int y, const std::string& text, std::uint64_t shownAt, int kind) {
            if (TfrmBubble* bubble = SeatBubble(seat))
              bubble->ShowBubbleText(x, y, QString::fromStdString(Windows1252ToUtf8(text)), shownAt,
                                     kind);
          },
      .hideBubble =
          [](TSeat seat) {
            if (TfrmBubble* bubble = SeatBubble(seat)) bubble->hide();
          },
      .mainWindowActive = MainWindowActive,
      .showMessage = ShowProgramMessage,
      .terminate = [] { std::exit(2); },
      .bubbleDuration = [] { return int(gBubbleDuration); },
      .bubbleSounds = [] { return gBubbleSounds != 0; },
      .playerPuppetFile = [] { return std::string(gPlayerPuppetFile); },
  };
}

TBubbleHooks ProgramBubbleHooks() {
  return {
      .tableToScreen = [](QPoint p) { return frmmain ? frmmain->TableToScreen(p) : p; },
      .mainWindowActive = MainWindowActive,
      .bubbleDuration = [] { return int(gBubbleDuration); },
  };
}

TPlugInHooks ProgramPlugInHooks() {
  return {
      .redrawTable = RedrawTable,
      .updateMenus = TfrmGameHelpers::UpdateMenus,
      .updateScorePad = UpdateScorePad,
      .isNetworkHost = IsNetworkHost,
      .sendLocation =
          [](const std::string& name) {
            if (IsNetworkHost()) NSHSendLocationMessage(gNetGame, kNSpAllPlayers, name, gLocationExtra);
          },
  };
}

TMovieHooks ProgramMovieHooks() {
  return {
      .makePlayer = MakeMediaMoviePlayer,
      .mouseButtonDown = MovieMouseButtonDown,
      .sleep = MovieSleep,
      .trace = Trace,
  };
}

TAboutHooks ProgramAboutHooks() {
  return {
      .formatVersion = [] { return FormatVersion(); },
      .playSoundOnChannel0 = PlaySoundOnChannel0,
      .now = [] { return QDateTime::currentDateTime(); },
  };
}

TGlimletHooks ProgramGlimletHooks() {
  return {
      .playSound = PlaySound,
      .playerPuppetFile = [] { return std::string(gPlayerPuppetFile); },
      .setPlayerPuppetFile =
          [](const std::string& file) {
            CopyToField(file, gPlayerPuppetFile, sizeof gPlayerPuppetFile);
          },
      .isNetworkGame = IsNetworkGame,
      .sendMyPlayerProfile = SendMyProfile,
      .sendMyGlimletToAll =
          [](const QImage* picture) { SendMyGlimletToAll(GlimletJpeg(picture)); },
      .showHelp = TfrmGameHelpers::ShowHelp,
      .showIdentityPreferences = [] { ShowPreferencesDialog(frmmain, 2); },
      .puppetButton = []() -> QToolButton* { return frmmain ? frmmain->PuppetButton : nullptr; },
      .showMessage = ShowProgramMessage,
      // Over the dialog that asked (the Preferences), else over the main window.
      .chooseFiles =
          [] {
            QWidget* owner = QApplication::activeModalWidget();
            return AskForGlimletPictureFile(owner ? owner : frmmain);
          },
      .clipboardImage = [] { return QGuiApplication::clipboard()->image(); },
  };
}

TDialogHooks ProgramDialogHooks() {
  return {
      .showHelp = TfrmGameHelpers::ShowHelp,
      .formatVersion = [] { return FormatVersion(); },
      .mainWindow = []() -> QWidget* { return frmmain; },
      .updateMenus = TfrmGameHelpers::UpdateMenus,
      .redrawTable = RedrawTable,
      .updateScorePad = UpdateScorePad,
      .scorePadVisible = [] { return frmStatistics && frmStatistics->isVisible(); },
      .setScorePadVisible =
          [](bool shown) {
            if (frmStatistics) frmStatistics->setVisible(shown);
          },
      .sendRules =
          [](const TGameRules& rules) {
            if (IsNetworkHost()) NSHSendRulesMessage(gNetGame, kNSpAllPlayers, rules);
          },
      .pollNetwork = PollNetwork,
      .sendMyPlayerProfile = SendMyProfile,
      .setLobbySound = SetLobbySound,
      .setDisplayResolution =
          [](int& width, int& height) { TfrmGameHelpers::SetDisplayResolution(width, height); },
      .playWave =
          [](std::span<const std::uint8_t> wave) {
            if (gSoundEffects) PlayWaveOnFreeChannel(wave, kPanCentre);
          },
      .showMessage = ShowProgramMessage,
      .layoutChat =
          [](bool floating) {
            if (frmmain) frmmain->LayoutChat(floating);
          },
  };
}

}  // namespace

bool gHiddenPictureShown = false;

void ConnectSubsystems() {
  // The scene and the puppets join each other; the rest is what they ask of the application.
  ConnectPuppetsToScene(frmLocation, frmPlayers);
  ConnectPlugInsToScene(frmLocation, frmPlugIns);
  gSceneHooks = ProgramSceneHooks();
  gPuppetHooks = ProgramPuppetHooks();
  gBubbleHooks = ProgramBubbleHooks();
  gPlugInHooks = ProgramPlugInHooks();
  gMovieHooks = ProgramMovieHooks();
  gAboutHooks = ProgramAboutHooks();
  gGlimletHooks = ProgramGlimletHooks();
  gDialogHooks = ProgramDialogHooks();
  ConnectNetworkGame();
}

void CreateWindows() {
  if (!frmStatistics) frmStatistics = new TfrmStatistics;
  if (!frmLocation) frmLocation = new TfrmLocation;
  CreateNetCommon();
  if (!frmPlayers) frmPlayers = new TfrmPlayers;
  if (!frmGameHelpers) frmGameHelpers = new TfrmGameHelpers;
  if (!frmBubble) frmBubble = new TfrmBubble;
  if (!bubLeft) bubLeft = new TfrmBubble;
  if (!bubCenter) bubCenter = new TfrmBubble;
  if (!bubRight) bubRight = new TfrmBubble;
  if (!frmPlugIns) frmPlugIns = new TfrmPlugIns;
  ConnectSubsystems();
}

void CreateProgramWindows() {
  StartTestHooks();
  if (!frmmain) frmmain = new Tfrmmain;
  CreateWindows();
  CreateDialogs(frmmain);
}

void StartSound() {
  if (frmmain) InitDirectSound(frmmain);
}

void StopSoundsForExit(bool exitSound) {
  StopAllSounds();
  if (!exitSound) return;
  // The location's own good-bye when it has one: it is still loaded at this point.
  PlaySoundOnChannel0(int(kExitWave));
  if (frmGameHelpers) frmGameHelpers->WaitTicks(10);
}

void ReleaseSound() { ReleaseDirectSound(); }
