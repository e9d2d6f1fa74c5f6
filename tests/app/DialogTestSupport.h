// SPDX-License-Identifier: MIT
// One application object for the dialog tests, and the roles they switch between.
#pragma once

#include <QApplication>

#include "netgame/Roles.h"

inline QApplication& DialogTestApp() {
  static int argc = 1;
  static char name[] = "dialogs_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

enum class TRole { Solo, Host, Joiner };

inline void SetRole(TRole role) {
  static int fakeGame = 0;
  gNetGame = role == TRole::Solo ? nullptr : reinterpret_cast<NSpGamePrivate*>(&fakeGame);
  gIsHost = role == TRole::Host;
}
