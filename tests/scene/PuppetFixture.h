// SPDX-License-Identifier: MIT
// A program folder of fixture player plug-ins for the puppet tests, scanned into the catalog.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "netgame/NetPlayers.h"
#include "scene/Glimlets.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "scene/PuppetConnections.h"

namespace fs = std::filesystem;

// Builds a throwaway program folder and data folder for each test, fills the first with copies of
// the fixture plug-ins, sets the global hooks and game state to known values, and only then scans
// the folders and creates the two forms. Other code reaches the forms through the globals
// frmPlayers and frmPlugIns, while the fixture keeps ownership. A test that adds files later has
// to call Rescan, as MakeCEFolder does, to have the folders read again.
class PuppetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("puppets-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run must go first, because copy_file throws when its target already
    // exists.
    fs::remove_all(root_);
    program_ = root_ / "program";
    data_ = root_ / "data";
    fs::create_directories(program_);
    fs::create_directories(data_);
    const fs::path fixtures = PUPPET_FIXTURES;
    // the fixture stands in for both custom-picture bases and the placeholder too
    for (auto [from, to] : {std::pair{"plaFixture.dll", "plaFixture.dll"},
                            {"plaPlain.dll", "plaPlain.dll"},
                            {"plaBroken.dll", "plaBroken.dll"},
                            {"plaFixture.dll", "plaGlimlet_Guy.dll"},
                            {"plaFixture.dll", "plaGlimlet_Gal.dll"},
                            {"plaPlain.dll", "plaShadow4ce.dll"}})
      fs::copy_file(fixtures / from, program_ / to);
    messages.clear();
    gPuppetHooks = StandalonePuppetHooks();
    gPuppetHooks.showMessage = [this](const std::string& m) { messages.push_back(m); };
    gPlugInHooks = StandalonePlugInHooks();
    gPuppetSceneHooks = StandalonePuppetSceneHooks();
    gLocationSwitchHooks = StandaloneLocationSwitchHooks();
    gPersonaGender = 1;
    gPlugInUpdateDepth = 0;
    gGameMode = MakeGameMode("solo");
    gGamePhase = 20;
    gNetPlayerCount = 0;
    gMyNetPlayerIndex = 0;
    SeedRandom(1);
    Rescan();
    players_ = std::make_unique<TfrmPlayers>();
    frmPlayers = players_.get();
    plugins_ = std::make_unique<TfrmPlugIns>();
    frmPlugIns = plugins_.get();
  }
  void TearDown() override {
    // The forms themselves are destroyed with the fixture object, after TearDown, so the globals
    // are cleared while they still point at live forms.
    frmPlayers = nullptr;
    frmPlugIns = nullptr;
    SetMillisecondClock({});
    fs::remove_all(root_);
  }
  void Rescan() { PluginCatalog().Scan(program_.string(), data_.string()); }
  // An installed CE folder holding the given image files, each of the given size.
  fs::path MakeCEFolder(const std::string& name, const std::vector<std::pair<int, int>>& files) {
    const fs::path dir = data_ / "Plug Ins" / name;
    fs::create_directories(dir);
    for (auto [id, size] : files) {
      // The pair {101, 3} becomes 101.jpg holding "xxx": the name and the size are real, the
      // content is no picture. A size of 0 gives an empty file.
      std::FILE* f = std::fopen((dir / (std::to_string(id) + ".jpg")).c_str(), "wb");
      for (int i = 0; i < size; ++i) std::fputc('x', f);
      std::fclose(f);
    }
    Rescan();
    return dir;
  }

  fs::path root_, program_, data_;
  std::vector<std::string> messages;
  std::unique_ptr<TfrmPlayers> players_;
  std::unique_ptr<TfrmPlugIns> plugins_;
};

inline TRect R(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
