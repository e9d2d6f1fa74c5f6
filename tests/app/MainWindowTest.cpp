// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>

#include "app/Main.h"
#include "app/Version.h"

TEST(MainWindow, CaptionIsTheProgramTitle) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name};
  QApplication application(argc, argv);
  Tfrmmain window;
  EXPECT_EQ(window.windowTitle().toStdString(), "Talmo's Ruvezo");
  EXPECT_EQ(FormatProgramVersion(), std::string("Talmo's Ruvezo ") + ProgramVersion());
}
