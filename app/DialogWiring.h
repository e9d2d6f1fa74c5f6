// SPDX-License-Identifier: MIT
// Creates the menu dialogs, the boss screen, the About box, the custom picture form and the movie
// form at start-up (the movie plays then), and binds their hooks to the program's windows.
#pragma once

class QWidget;

// Creates frmgamerules, frmSongs (which may play the opening movie), frmOpponents, frmSettings,
// frmBoss, frmGlimlets and frmAboutImage, in that order; then ConnectDialogs.
void CreateDialogs(QWidget* mainWindow);
// Binds the hooks; also takes files dropped on the main window as custom pictures.
void ConnectDialogs(QWidget* mainWindow);
void ShowAboutBox(QWidget* parent);
// At exit: stops the media layer and gives the gamma ramps back.
void ReleaseDialogs();
