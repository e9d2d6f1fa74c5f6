// SPDX-License-Identifier: MIT
// Creates the menu dialogs, the boss screen, the About box, the custom picture form and the movie
// form at start-up (the movie plays then); their hooks are bound with the other subsystems'.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Creates frmgamerules, frmSongs (which may play the opening movie), frmOpponents, frmSettings,
// frmBoss, frmGlimlets and frmAboutImage, in that order; then ConnectDialogs.
void CreateDialogs(QWidget* mainWindow);
// Takes files dropped on the main window as custom pictures.
void ConnectDialogs(QWidget* mainWindow);
void ShowAboutBox(QWidget* parent);
// Where the About box goes: centred on the screen's free area, moved off the owner's title bar
// (below it when there is room, else above), and kept within that area. An owner not yet shown
// passes empty rectangles.
QPoint AboutBoxPlace(const QSize& box, const QRect& screen, const QRect& ownerFrame,
                     const QRect& ownerClient);
// At exit: stops the media layer and gives the gamma ramps back.
void ReleaseDialogs();
