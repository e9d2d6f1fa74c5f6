// SPDX-License-Identifier: MIT
#include "app/DialogHooks.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "app/Scorepad.h"
#include "app/Settings.h"
#include "scene/SoundEffects.h"

// Supplies the table of calls through which the dialogs reach the rest of the program, thin
// functions that forward to it, and the placing of windows. gDialogHooks starts out with the
// stand-alone table, where there is no main window, the network hooks do nothing and the Score Pad
// hooks act on frmStatistics if it exists. The forwarders look into gDialogHooks on each call, so
// a replaced table takes effect at once. MainWindowArea and CentreWindowOn ask for the main window
// the same way and must cope with null.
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
        // Changes no display mode: whatever size is asked for, the primary screen's is reported,
        // and without a screen the arguments stay as passed.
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

QRect MainWindowArea() {
  if (QWidget* main = DialogMainWindow(); main && main->isVisible()) return main->frameGeometry();
  QScreen* screen = QGuiApplication::primaryScreen();
  // The fixed rectangle serves only when Qt reports no screen at all.
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void CentreWindowOn(QWidget* window, const QRect& area) {
  // Its size comes from its layout, which is first applied when it shows.
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  // Before its first show a window has no frame yet: take the main window's frame margins.
  QSize frame = window->frameGeometry().size();
  if (!window->testAttribute(Qt::WA_WState_Created) || frame == window->size()) {
    // A full-screen main window has no frame to measure. Otherwise a frame of 816 x 639 around 800
    // x 600 adds 16 x 39 to the window's size.
    const QWidget* main = DialogMainWindow();
    if (main && main->isVisible() && !main->isFullScreen())
      frame = window->size() + (main->frameGeometry().size() - main->size());
  }
  // move() places the frame's corner, so the frame's size is what gets centred: 400 x 300 in an
  // area of 1000 x 800 at the origin goes to 300, 250.
  QPoint at(area.left() + (area.width() - frame.width()) / 2,
            area.top() + (area.height() - frame.height()) / 2);
  // Null when the area's centre lies on no screen.
  QScreen* screen = QGuiApplication::screenAt(area.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp does not allow; a window
    // too large for the screen then sits at its top left.
    const QRect free = screen->availableGeometry();
    at.setX(
        std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())));
    at.setY(
        std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height())));
  }
  window->move(at);
}
