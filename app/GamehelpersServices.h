// SPDX-License-Identifier: MIT
// Program services of the services form: version, help, folders, switching to a sibling
// program, the player summary, the menu state, the display mode, the hidden picture and the
// settings load and save against the real windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Utilities.h"

class QImage;
class TSettingsStore;

// --- Version: free functions, since the caption needs them before the services form exists.
// Bytes from the lowest: major, minor, stage, build; 0 when the version string is missing.
std::uint32_t GetProgramVersion();
// "1.0", or "1.0c5" with a build number.
std::string FormatVersion();
std::string FormatVersion(std::uint32_t version);

// --- Help: topics 1..9 open their page, any other number the contents page.
enum THelpTopic : int {
  kHelpContents = 0,
  kHelpCredits = 1,
  kHelpRules = 2,
  kHelpStrategy = 3,
  kHelpInterface = 4,
  kHelpRulesDialog = 5,
  kHelpOpponents = 6,
  kHelpPreferences = 7,
  kHelpServer = 8,
  kHelpPuppet = 9,
};
// The page file of a topic, relative to the help folder.
std::string HelpPage(int topic);
void ShowHelp(int topic);

// --- Folders, by four-character kind ("APPL", "PLUG", ...), relative to the program's folder
// for what it ships and to the user's data folder for what it writes.
std::uint32_t FolderKind(const char (&letters)[5]);
bool GetFolder(std::uint32_t kind, std::string& path);
bool GetFolderFile(std::uint32_t kind, const char* name, std::string& path);
bool FolderExists(const std::string& path, std::string& out);
// The program's own folder (plug-ins and help beside the executable); RUVEZO_PLUGIN_DIR overrides.
std::string ProgramFolder();
// Where the program writes (RUVEZO_DATA, else the user's data folder).
std::string DataFolder();

// --- Quit and Switch To
// Rows 1..4; row 2 is this program.
const char* SiblingProgramFile(int row);
const char* SiblingProgramTitle(int row);
void QuitAndSwitchTo(int row);
void SwitchToProgram(const std::string& file);
extern std::uint8_t SwitchingProgram;

// --- Player summary for the lobby
#pragma pack(push, 1)
struct TPlayerSummaryEntry {
  char name[32];
  std::int32_t score;
  std::uint8_t human;
  std::uint8_t unused;
  std::int32_t reserved[3];
};
struct TPlayerSummary {
  std::int32_t count;
  TPlayerSummaryEntry entries[4];
};
#pragma pack(pop)
static_assert(sizeof(TPlayerSummaryEntry) == 50);
static_assert(sizeof(TPlayerSummary) == 204);
std::unique_ptr<TPlayerSummary> BuildPlayerSummary();

// --- Menus, display mode, hidden picture
void UpdateMenus();
// Asks for a display size (0 x 0 only reads it); the arguments receive the size before the call.
// The desktop's own mode is never changed: 800 x 600 means the borderless full-screen table.
bool SetDisplayResolution(int& width, int& height);
bool PeekHiddenPicture();
void RefreshPlugInList();
void PictureBounds(const QImage* picture, TRect& bounds);
inline void DebugTrace(const char* /*text*/) {}

// --- The subsystems' hooks into the application, filled once at start-up.
void ConnectSubsystems();
// The windows other than the main one, in their fixed order; those already made are kept.
void CreateWindows();
// The sound player: started with the main window, stopped (with the exit sound unless
// switching programs) and released at its close.
void StartSound();
void StopSoundsForExit(bool exitSound);
void ReleaseSound();
extern bool gHiddenPictureShown;

// --- Settings against the real windows
TSettingsStore& SettingsStore();
void LoadSettings();
bool SaveSettings();
