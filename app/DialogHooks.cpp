// SPDX-License-Identifier: MIT
#include "app/DialogHooks.h"

#include "app/Scorepad.h"

TDialogHooks gDialogHooks;

void DialogShowHelp(int topic) {
  if (gDialogHooks.showHelp) gDialogHooks.showHelp(topic);
}

std::string DialogFormatVersion() {
  return gDialogHooks.formatVersion ? gDialogHooks.formatVersion() : std::string("1.0");
}

QWidget* DialogMainWindow() {
  return gDialogHooks.mainWindow ? gDialogHooks.mainWindow() : nullptr;
}

void DialogUpdateScorePad() {
  if (gDialogHooks.updateScorePad)
    gDialogHooks.updateScorePad();
  else if (frmStatistics)
    frmStatistics->UpdateScorePad();
}

bool DialogScorePadVisible() {
  if (gDialogHooks.scorePadVisible) return gDialogHooks.scorePadVisible();
  return frmStatistics && frmStatistics->isVisible();
}

void DialogSetScorePadVisible(bool shown) {
  if (gDialogHooks.setScorePadVisible)
    gDialogHooks.setScorePadVisible(shown);
  else if (frmStatistics)
    frmStatistics->setVisible(shown);
}
