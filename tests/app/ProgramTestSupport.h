// SPDX-License-Identifier: MIT
// The program as it starts, offscreen: every window made and every hook bound by the program's
// own start-up, the main window shown and active, with a settings file and a data folder of the
// test's own (a second run: no full-screen question, no first-run offer). Every message box is
// read and closed as soon as it shows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "resources/ProgramResources.h"

class ProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "program_tests";
    static char* argv[] = {name};
    if (!QApplication::instance()) new QApplication(argc, argv);
    gResourceModule = ProgramResourceModule();
  }

  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ruvezo-program-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "settings") << SettingsText();
    ::setenv("RUVEZO_SETTINGS", (folder_ / "settings").c_str(), 1);
    ::setenv("RUVEZO_DATA", (folder_ / "data").c_str(), 1);
    ::setenv("RUVEZO_SOUND", "silent", 1);
    SeedRandom(20261218);
    boxCloser_ = new QTimer;
    boxCloser_->setInterval(10);
    QObject::connect(boxCloser_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes_.push_back(box->text().toStdString());
        box->close();
      }
    });
    boxCloser_->start();
  }
  void TearDown() override {
    if (frmmain) {
      gSoundEffects = 0;  // no exit sound to wait for
      frmmain->close();
      delete frmmain;
      frmmain = nullptr;
    }
    delete boxCloser_;
    std::filesystem::remove_all(folder_);
  }

  // What the settings file holds before the start (no opening movie); a test may add to it.
  virtual std::string SettingsText() {
    return "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
           "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n"
           "\"21000\"=dword:00000000\n";
  }

  // The entry point's start-up, up to the main window shown and active.
  void Start() {
    CreateProgramWindows();
    frmmain->show();
    frmmain->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmmain));
    ASSERT_FALSE(frmmain->FirstShow);
  }

  // Lets the event loop run until done() holds, for at most the bound.
  static bool WaitFor(const std::function<bool()>& done,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      QTest::qWait(5);
    }
    return true;
  }

  std::filesystem::path folder_;
  std::vector<std::string> boxes_;  // the texts of the message boxes shown, in order
  QTimer* boxCloser_ = nullptr;
};

// The program with its user's seat played by the autoplay, each hand reported and every box
// answered and recorded by the test hooks, in the test's own folder; a test may set more hooks.
class AutoplayProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Hook("RUVEZO_TEST_AUTOPLAY", "1");
    Hook("RUVEZO_TEST_REPORT", (folder_ / "report").string());
    Hook("RUVEZO_TEST_BOXES", (folder_ / "boxes").string());
  }
  void TearDown() override {
    for (const char* name : hooks_) ::unsetenv(name);
    ProgramTest::TearDown();
  }
  void Hook(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
    hooks_.push_back(name);
  }
  // The lines a hook wrote into the test's folder: "report", "boxes", "table".
  std::vector<std::string> Lines(const char* file = "report") const {
    std::ifstream in(folder_ / file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::vector<const char*> hooks_;
};
