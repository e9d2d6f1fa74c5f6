// SPDX-License-Identifier: MIT
// The game's settings: the globals they live in while the program runs, their load at start-up
// and their save at exit. The services form's LoadSettings/SaveSettings run these against the
// real windows; tests run them against a stand-in host and a temporary store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/SettingsStore.h"

// Keys of the store.
inline constexpr const char* kGameKey = "Software\\Quillvane\\Ruvezo\\1.0";
inline constexpr const char* kPuppetKey = "Software\\Quillvane\\Glimlets\\1.0";
inline constexpr const char* kPlaylistKey = "21003";

// clang-format off
extern std::uint8_t gFirstRun;             // first run of the program; settings load, message hook
extern std::int32_t gSoloWon;              // solo games won; game over, statistics dialog
extern std::int32_t gSoloLost;             // solo games lost
extern std::int32_t gSoloPlayed;           // solo games played
extern std::int32_t gStreakLength;         // current streak length
extern std::uint8_t gStreakIsWin;          // the current streak is of wins
extern std::uint8_t gShowNilAnimation;     // nil card-exchange animation; Preferences
extern std::uint8_t gFullScreen;           // borderless full-screen table; Preferences, display mode
extern std::uint8_t gWaitForClick;         // wait for a click after each trick; Preferences
extern std::uint8_t gFlashScore;           // score roll after each hand; Preferences
extern std::uint8_t gTelepathy;            // Telepathy; Game menu
extern std::uint8_t gSoundEffects;         // sound effects; Preferences, sound routing
extern std::uint8_t gTalkingPuppets;       // puppets speak with voice clips; Preferences
extern std::uint8_t gTutor;                // tutor; Game menu
extern std::uint8_t gShowMessages;         // informational status messages; Preferences
extern std::int16_t gLocationExtra;        // carried in the network Location message
extern std::uint8_t gPlayMusic;            // music at start-up
extern std::uint8_t gSetting122;           // read and written back; nothing else uses it
extern std::uint8_t gBubbleSounds;         // sound with talk bubbles; Preferences
extern std::uint8_t gChatWindowShown;      // the floating chat window replaces the chat area
extern std::uint8_t gShowChatBubbles;      // chat lines in bubbles (in force)
extern std::uint8_t gShowChatBubblesPref;  // chat lines in bubbles (the user's preference)
extern std::int16_t gBubbleDuration;       // talk bubble duration in ticks, 170..470
extern std::uint8_t gHideLobbyWhenHosting; // hide the lobby window before network games
extern std::uint8_t gClearScorePad;        // clear the Score Pad history at each new game
extern std::int16_t gGameSpeed;            // delay factor 0 (fastest) .. 4 (slowest)
extern char gPlayerName[32];               // network persona name
extern char gLobbyPassword[32];            // lobby password; never logged or shown
extern std::uint8_t gRememberLobbyPassword;// the user chose to keep the password between runs
extern char gPlayerInitials[16];           // persona initials
extern std::uint8_t gPersonaCustomized;    // the persona was customised once
extern char gPlayerPuppetFile[256];        // the user's own puppet (plug-in file or folder)
extern std::uint8_t gPlayMovie;            // opening movie
extern std::uint8_t gHostChangesLocation;  // the host may change the location
extern std::int16_t gMusicVolume;          // music volume step 0..9, -1 none
extern std::uint8_t gShowRulesToJoiner;    // show the rules when joining
extern std::uint8_t gShowCustomPuppets;    // show custom puppets
extern std::vector<std::string> gPlaylist; // paths of the playlist's songs, in order
// clang-format on

// Sets every global above (and the saved rules and levels) to its default.
void ResetSettingsGlobals();

// What the load and save need from the windows and the music holder. The program implements
// every member (Gamehelpers), so one added here and left out there does not compile.
class TSettingsHost {
 public:
  virtual ~TSettingsHost() = default;
  // The full-screen question; true for Yes.
  virtual bool AskFullScreen() = 0;
  // The desktop size kept by the Preferences window.
  virtual void DesktopSize(int& width, int& height) = 0;
  virtual void EnterFullScreen() = 0;
  virtual void ShowScorePadAt(int top, int left, int height) = 0;
  virtual bool ScorePadShown() = 0;
  virtual void ScorePadPlace(int& top, int& left, int& height) = 0;
  virtual void ScreenSize(int& width, int& height) = 0;
  virtual void MainWindowSize(int& width, int& height) = 0;
  virtual void MainWindowPlace(int& top, int& left) = 0;
  virtual void MoveMainWindow(int top, int left) = 0;
  // The plug-ins actually loaded, written back at exit.
  virtual std::string SeatPlugInFile(int seat) = 0;
  virtual std::string LocationFile() = 0;
  virtual int LocationView() = 0;
  virtual void SetMusicVolumeStep(int step) = 0;
  // The first checked Music Volume item, -1 when none.
  virtual int CheckedMusicVolume() = 0;
  virtual bool IsPlaylistPlaying() = 0;
  // The user's own speed: an auto-finish runs at a temporary one.
  virtual int UserGameSpeed() = 0;
  virtual void LoadDefaultSongs() = 0;
};

// The opponents' plug-ins when nothing else is known: seats 2-4.
std::string DefaultSeatPlugInFile(int seat);
inline constexpr const char* kDefaultLocationFile = "locTitanic.dll";

// Read with a default: the value when the open key holds one of the right type, else the default.
int ReadIntegerDefault(const TSettingsKey& key, const char* name, int fallback);
bool ReadBoolDefault(const TSettingsKey& key, const char* name, bool fallback);
// A longer value is cut to 255 characters.
std::string ReadStringDefault(const TSettingsKey& key, const char* name,
                              const std::string& fallback);
// Copies text into a field of capacity bytes, cut to capacity - 1 characters.
void CopyToField(const std::string& text, char* field, std::size_t capacity);

// The load at start-up; reads nothing it could not use and never creates a key except the
// playlist's.
void LoadSettingsFrom(TSettingsStore& store, TSettingsHost& host);
// The save at exit; writes the store's file. False (with *error) when the file cannot be written.
bool SaveSettingsTo(TSettingsStore& store, TSettingsHost& host, std::string* error = nullptr);
