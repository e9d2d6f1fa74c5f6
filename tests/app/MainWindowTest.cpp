// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QApplication>

#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "resources/ProgramResources.h"

// Checks the main window's caption and the version text, pointing the shared gResourceModule at
// the program's resources before reading them and clearing it afterwards.
TEST(MainWindow, CaptionIsTheTitleAndTheVersion) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name};
  // Qt needs the application object before any widget is constructed.
  QApplication application(argc, argv);
  gResourceModule = ProgramResourceModule();
  Tfrmmain window;
  EXPECT_EQ(window.windowTitle().toStdString(), "Talmo's Ruvezo 1.0");
  EXPECT_EQ(FormatProgramVersion(), std::string("Talmo's Ruvezo ") + ProgramVersion());
  gResourceModule = nullptr;
}

TEST(ProgramVersion, TextShowsTheBuildOnlyWhenThereIsOne) {
  struct VersionCase {
    std::uint32_t version;
    const char* text;
  };
  // The low byte prints before the dot and the next one after it, so 0x0302 gives 2.3; a top byte
  // of 5 adds c5, zero adds nothing.
  constexpr VersionCase kCases[] = {
      {0x00800001u, "1.0"}, {0x05800001u, "1.0c5"}, {0x00000302u, "2.3"}, {0, "0.0"}};
  for (const VersionCase& c : kCases) EXPECT_EQ(FormatVersion(c.version), c.text) << c.text;
  gResourceModule = ProgramResourceModule();
  EXPECT_EQ(GetProgramVersion(), 0x00800001u);  // "0x01,0x00,0x80,0x00"
  gResourceModule = nullptr;
  // With no resource module set, the version reads as zero.
  EXPECT_EQ(GetProgramVersion(), 0u);
}
