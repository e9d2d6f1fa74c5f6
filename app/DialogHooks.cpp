// SPDX-License-Identifier: MIT
#include "app/DialogHooks.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "app/Scorepad.h"
#include "app/Settings.h"
#include "scene/SoundEffects.h"

TDialogHooks StandaloneDialogHooks() {
  return {
      .showHelp = Standalone([](int) {}),
      .formatVersion = Standalone([] { return std::string("1.0"); }),
      .mainWindow = Standalone([]() -> QWidget* { return nullptr; }),
      .updateMenus = Standalone([] {}),
      .redrawTable = Standalone([] {}),
      .updateScorePad = Standalone([] {
        if (frmStatistics) frmStatistics->UpdateScorePad();
      }),
      .scorePadVisible = Standalone([] { return frmStatistics && frmStatistics->isVisible(); }),
      .setScorePadVisible = Standalone([](bool shown) {
        if (frmStatistics) frmStatistics->setVisible(shown);
      }),
      .sendRules = Standalone([](const TGameRules&) {}),
      .pollNetwork = Standalone([] {}),
      .sendMyPlayerProfile = Standalone([] {}),
      .setLobbySound = Standalone([](bool) {}),
      .setDisplayResolution = Standalone([](int& width, int& height) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
          width = screen->size().width();
          height = screen->size().height();
        }
      }),
      .playWave = Standalone([](std::span<const std::uint8_t> wave) {
        if (gSoundEffects) PlayWaveOnFreeChannel(wave, kPanCentre);
      }),
      .showMessage = Standalone([](const std::string& text) {
        QMessageBox::information(DialogMainWindow(), QStringLiteral("Talmo's Ruvezo"),
                                 QString::fromStdString(text));
      }),
      .layoutChat = Standalone([](bool) {}),
  };
}
TDialogHooks gDialogHooks = StandaloneDialogHooks();

void DialogShowHelp(int topic) { gDialogHooks.showHelp(topic); }
std::string DialogFormatVersion() { return gDialogHooks.formatVersion(); }
QWidget* DialogMainWindow() { return gDialogHooks.mainWindow(); }
void DialogUpdateScorePad() { gDialogHooks.updateScorePad(); }
bool DialogScorePadVisible() { return gDialogHooks.scorePadVisible(); }
void DialogSetScorePadVisible(bool shown) { gDialogHooks.setScorePadVisible(shown); }
