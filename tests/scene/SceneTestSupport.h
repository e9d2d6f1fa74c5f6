// SPDX-License-Identifier: MIT
// Shared set-up of the scene tests: the Qt application, the fixture locations, a location
// form with recording hooks, and small picture helpers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Tables.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/PuppetConnections.h"
#include "scene/SceneHooks.h"
#include "tools/locgen/Fixture.h"

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "scene_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

inline std::string EnvOr(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}
inline std::string FixtureFolder() { return RUVEZO_SCENE_FIXTURES; }
inline std::string PluginFolder() { return RUVEZO_SCENE_PLUGINS; }
inline std::string GoldenFolder() { return RUVEZO_SCENE_GOLDEN; }

// A fresh location form whose messages, presents and sounds are recorded.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ResetGameTables();
    gSceneHooks = StandaloneSceneHooks();
    gSceneHooks.showMessage = [this](const std::string& text) { messages.push_back(text); };
    gSceneHooks.trace = [this](const std::string& text) { traces.push_back(text); };
    gSceneHooks.setClientWidth = [this](int width) { clientWidths.push_back(width); };
    gSceneHooks.terminate = [this] { ++terminations; };
    location = std::make_unique<TfrmLocation>();
    location->SetPlugInFolder(FixtureFolder());
    location->SetPresenter([this](const TRect& r) { presented.push_back(r); });
  }
  void TearDown() override {
    location.reset();
    gSceneHooks = StandaloneSceneHooks();
    gPuppetSceneHooks = StandalonePuppetSceneHooks();  // may hold the form that just went
    gPuppetHooks = StandalonePuppetHooks();
  }
  // Loads a fixture location and forgets what the load itself presented.
  void Load(const std::string& file) {
    ASSERT_FALSE(location->LoadLocationPlugIn(file))
        << file << ": " << (messages.empty() ? "" : messages.back());
    presented.clear();
  }
  std::uint32_t Pixel(int x, int y) const { return location->ScenePicture.At(x, y) | 0xFF000000u; }
  std::uint32_t Background(int x, int y) const {
    return location->BackgroundPicture.At(x, y) | 0xFF000000u;
  }
  // Every pixel of r in the scene has this colour.
  bool Filled(const TRect& r, std::uint32_t colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y) != colour) return false;
    return !RectEmpty(r);
  }
  // Every pixel of r in the scene equals the clean background.
  bool ShowsBackground(const TRect& r) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(x, y) != Background(x, y)) return false;
    return true;
  }

  std::unique_ptr<TfrmLocation> location;
  std::vector<std::string> messages, traces;
  std::vector<TRect> presented;
  std::vector<int> clientWidths;
  int terminations = 0;
};

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
