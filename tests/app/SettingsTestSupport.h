// SPDX-License-Identifier: MIT
// A settings host for tests: the windows and the music holder of a fresh start, doing nothing,
// so a test overrides only what it watches.
#pragma once

#include "app/Settings.h"

class TSettingsHostDefaults : public TSettingsHost {
 public:
  bool AskFullScreen() override { return false; }
  void DesktopSize(int& width, int& height) override { width = 1024, height = 768; }
  void EnterFullScreen() override {}
  void ShowScorePadAt(int, int, int) override {}
  bool ScorePadShown() override { return false; }
  void ScorePadPlace(int& top, int& left, int& height) override {
    top = 50, left = 50, height = 300;
  }
  void ScreenSize(int& width, int& height) override { width = 1024, height = 768; }
  void MainWindowSize(int& width, int& height) override { width = 626, height = 464; }
  void MainWindowPlace(int& top, int& left) override { top = 100, left = 100; }
  void MoveMainWindow(int, int) override {}
  std::string SeatPlugInFile(int seat) override { return DefaultSeatPlugInFile(seat); }
  std::string LocationFile() override { return kDefaultLocationFile; }
  int LocationView() override { return 151; }
  void SetMusicVolumeStep(int) override {}
  int CheckedMusicVolume() override { return 5; }
  bool IsPlaylistPlaying() override { return false; }
  int UserGameSpeed() override { return gGameSpeed; }
  void LoadDefaultSongs() override {}
};
