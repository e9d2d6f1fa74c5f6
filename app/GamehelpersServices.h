// SPDX-License-Identifier: MIT
// What the services form's program services use and give: the version (free functions, since
// the caption needs them before the form exists), help topics, folder kinds, the sibling
// programs, the player summary record, the start-up wiring and the settings store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Utilities.h"

class QImage;
class QUrl;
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
// Opens a page or mail address with the desktop's own program; when none can be started, a
// message box names the page, so the command never silently does nothing. True when opened.
bool OpenPage(const QUrl& url);

// --- Folders, by four-character kind ("APPL", "PLUG", ...), relative to the program's folder
// for what it ships and to the user's data folder for what it writes.
std::uint32_t FolderKind(const char (&letters)[5]);
// The program's own folder (plug-ins and help beside the executable); RUVEZO_PLUGIN_DIR overrides.
std::string ProgramFolder();
// Where the program writes (RUVEZO_DATA, else the user's data folder).
std::string DataFolder();

// --- Quit and Switch To
// Rows 1..4; row 2 is this program.
const char* SiblingProgramFile(int row);
const char* SiblingProgramTitle(int row);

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

// --- The subsystems' hooks into the application, every table built whole (Wiring.cpp).
void ConnectSubsystems();
// The network game's services: the program's own, installed by ConnectSubsystems.
void ConnectNetworkGame();
// The windows other than the main one, in their fixed order; those already made are kept. Then
// ConnectSubsystems, before any dialog or movie needs a hook.
void CreateWindows();
// The main window, then every other window in the fixed order with every hook bound, as the
// program starts (the entry point, and the tests that run the program as it starts).
void CreateProgramWindows();
// A message box with the program's title over the main window; text in the program's 8-bit
// encoding.
void ShowProgramMessage(const std::string& text);
// The sound player: started with the main window, stopped (with the exit sound unless
// switching programs) and released at its close.
void StartSound();
void StopSoundsForExit(bool exitSound);
void ReleaseSound();
extern bool gHiddenPictureShown;

// --- Settings against the real windows
TSettingsStore& SettingsStore();
