// SPDX-License-Identifier: MIT
#include "app/DialogHooks.h"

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
