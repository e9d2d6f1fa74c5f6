// SPDX-License-Identifier: MIT
// Every setting's value name, default and range, and the order of the load and the save.
#include "app/Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/StoredPassword.h"
#include "engine/Cards.h"
#include "engine/Tables.h"
#include "scene/Glimlets.h"

// Holds the settings as globals and moves them between memory and a TSettingsStore.
// LoadSettingsFrom reads the game key, then the puppet key, then the playlist, replacing missing
// or out-of-range values with defaults and placing windows through the host as it goes.
// SaveSettingsTo writes the same keys back and ends with the store's own Save. Rules and levels
// are loaded into the gSaved copies and copied from there into the live ones; the save reads the
// gSaved copies only. The initial values here, the fallbacks in the readers and
// ResetSettingsGlobals repeat the same defaults and must be changed together.
std::uint8_t gFirstRun = 1;
std::int32_t gSoloWon = 0;
std::int32_t gSoloLost = 0;
std::int32_t gSoloPlayed = 0;
std::int32_t gStreakLength = 0;
std::uint8_t gStreakIsWin = 0;
std::uint8_t gShowNilAnimation = 1;
std::uint8_t gFullScreen = 1;
std::uint8_t gWaitForClick = 1;
std::uint8_t gFlashScore = 1;
std::uint8_t gTelepathy = 0;
std::uint8_t gSoundEffects = 1;
std::uint8_t gTalkingPuppets = 1;
std::uint8_t gTutor = 0;
std::uint8_t gShowMessages = 1;
std::int16_t gLocationExtra = 3;
std::uint8_t gPlayMusic = 1;
std::uint8_t gSetting122 = 0;
std::uint8_t gBubbleSounds = 1;
std::uint8_t gChatWindowShown = 0;
std::uint8_t gShowChatBubbles = 1;
std::uint8_t gShowChatBubblesPref = 1;
std::int16_t gBubbleDuration = 270;
std::uint8_t gHideLobbyWhenHosting = 0;
std::uint8_t gClearScorePad = 0;
std::int16_t gGameSpeed = 2;
char gPlayerName[32] = "YourName";
char gLobbyPassword[32] = "";
std::uint8_t gRememberLobbyPassword = 0;
char gPlayerInitials[16] = "ABC";
std::uint8_t gPersonaCustomized = 0;
char gPlayerPuppetFile[256] = "plaRodoVudir.dll";
std::uint8_t gPlayMovie = 1;
std::uint8_t gHostChangesLocation = 1;
std::int16_t gMusicVolume = 5;
std::uint8_t gShowRulesToJoiner = 1;
std::uint8_t gShowCustomPuppets = 1;
std::vector<std::string> gPlaylist;

namespace {

// Value names of the two keys.
enum TSettingName : int {
  // These numbers, written in decimal, are the stored names. Changing one makes existing stores
  // lose that value and read the default.
  kFirstRun = 150,
  kGameTo = 102,
  kHandicap = 109,
  kLeadStyle = 11002,
  kPassCountNil = 106,
  kPassCountBlindNil = 107,
  kSandbags = 124,
  kSandbagsCount = 11005,
  kSandbagsPenalty = 11006,
  kTenForTwo = 11001,
  kAllowBlindNil = 125,
  kAllowDoubleNil = 15101,
  kPenalizeDoubleNil = 20001,
  kSkillSeat2 = 112,
  kSkillSeat3 = 114,
  kSkillSeat4 = 113,
  kStyleSeat2 = 130,
  kStyleSeat3 = 131,
  kStyleSeat4 = 132,
  kSoloWon = 11007,
  kSoloLost = 11008,
  kSoloPlayed = 11009,
  kStreakLength = 11010,
  kStreakIsWin = 11011,
  kShowNilAnimation = 16101,
  kPlugInSeat2 = 400,
  kPlugInSeat3 = 401,
  kPlugInSeat4 = 402,
  kLocationFile = 399,
  kLocationView = 403,
  kFullScreen = 123,
  kWaitForClick = 110,
  kFlashScore = 134,
  kTelepathy = 127,
  kScorePadShown = 104,
  kScorePadPlace = 133,
  kMainWindowPlace = 504,
  kSoundEffects = 115,
  kTalkingPuppets = 116,
  kTutor = 117,
  kDemonstration = 118,
  kShowMessages = 108,
  kLocationExtra = 119,
  kPlayMusic = 121,
  kSetting122 = 122,
  kBubbleSounds = 20010,
  kChatWindowShown = 20012,
  kShowChatBubbles = 20011,
  kBubbleDuration = 20014,
  kHideLobbyWhenHosting = 501,
  kClearScorePad = 11004,
  kGameSpeed = 20008,
  kPlayerName = 20002,
  kLobbyPassword = 20006,
  kPlayerInitials = 20003,
  kPersonaCustomized = 20005,
  kPlayerPuppetFile = 20004,
  kPlayMovie = 21000,
  kHostChangesLocation = 20015,
  kMusicVolume = 21002,
  kShowRulesToJoiner = 20009,
  kShowCustomPuppets = 20017,
  kPlaylistPlaying = 21005,
  kPersonaGender = 20018,
  kGlimletFirst = 22000,  // 22000 and the five values from 22001 on
};

std::string Name(int value) { return std::to_string(value); }

// The custom-picture values belong to the custom picture puppet; until it reads them they are
// carried through unchanged so nothing the user set is lost.
std::vector<TSettingValue> gGlimletValues;

// The values carried through untouched when frmGlimlets does not exist: the six from kGlimletFirst
// on and the persona's gender.
std::vector<int> GlimletNames() {
  return {kGlimletFirst,     kGlimletFirst + 1, kGlimletFirst + 2, kGlimletFirst + 3,
          kGlimletFirst + 4, kGlimletFirst + 5, kPersonaGender};
}

std::uint8_t Flag(const TSettingsKey& key, int name, bool fallback) {
  return ReadBoolDefault(key, Name(name).c_str(), fallback) ? 1 : 0;
}

int Number(const TSettingsKey& key, int name, int fallback) {
  return ReadIntegerDefault(key, Name(name).c_str(), fallback);
}

// A number outside lo..hi is damage: the default stands.
int Ranged(const TSettingsKey& key, int name, int fallback, int lo, int hi) {
  const int value = Number(key, name, fallback);
  return value < lo || value > hi ? fallback : value;
}

// The range check comes before the cast, so a stored 256 gives the fallback instead of wrapping to
// 0.
std::uint8_t Byte(const TSettingsKey& key, int name, int fallback) {
  return static_cast<std::uint8_t>(Ranged(key, name, fallback, 0, 255));
}

void ReadText(const TSettingsKey& key, int name, const char* fallback, char* field,
              std::size_t capacity) {
  CopyToField(ReadStringDefault(key, Name(name).c_str(), fallback), field, capacity);
}

// "%d,%d[,%d]": false unless every number is there.
bool ParseNumbers(const std::string& text, int* numbers, int count) {
  int n = 0;
  if (count == 2) n = std::sscanf(text.c_str(), "%d,%d", &numbers[0], &numbers[1]);
  if (count == 3) n = std::sscanf(text.c_str(), "%d,%d,%d", &numbers[0], &numbers[1], &numbers[2]);
  return n == count;
}

// Does not need the key to exist, since each read brings its own fallback.
void ReadGameKey(TSettingsKey& key) {
  gFirstRun = Flag(key, kFirstRun, true);
  TGameRules& rules = gSavedGameRules;
  rules.gameTo = Number(key, kGameTo, kDefaultGameRules.gameTo);
  rules.handicap = Number(key, kHandicap, kDefaultGameRules.handicap);
  rules.leadStyle = Byte(key, kLeadStyle, kDefaultGameRules.leadStyle);
  rules.passCountNil = Number(key, kPassCountNil, kDefaultGameRules.passCountNil);
  rules.passCountBlindNil = Number(key, kPassCountBlindNil, kDefaultGameRules.passCountBlindNil);
  rules.sandbags = Flag(key, kSandbags, kDefaultGameRules.sandbags);
  rules.sandbagsCount = Number(key, kSandbagsCount, kDefaultGameRules.sandbagsCount);
  rules.sandbagsPenalty = Number(key, kSandbagsPenalty, kDefaultGameRules.sandbagsPenalty);
  rules.tenForTwo = Flag(key, kTenForTwo, kDefaultGameRules.tenForTwo);
  rules.allowBlindNilBids = Flag(key, kAllowBlindNil, kDefaultGameRules.allowBlindNilBids);
  rules.allowBothPartnersToBidNil =
      Flag(key, kAllowDoubleNil, kDefaultGameRules.allowBothPartnersToBidNil);
  rules.penalizeDoubleNilFailures =
      Flag(key, kPenalizeDoubleNil, kDefaultGameRules.penalizeDoubleNilFailures);
  // Runs once every field is filled, so it sees the complete set of rules.
  SanitizeRules(rules);

  // Only seats 2 to 4 are stored; seat 1 keeps the levels it already has.
  TSeatLevels& levels = gSavedSeatLevels;
  levels.skill[2] = Byte(key, kSkillSeat2, 3);
  levels.skill[3] = Byte(key, kSkillSeat3, 3);
  levels.skill[4] = Byte(key, kSkillSeat4, 3);
  levels.style[2] = Byte(key, kStyleSeat2, 2);
  levels.style[3] = Byte(key, kStyleSeat3, 2);
  levels.style[4] = Byte(key, kStyleSeat4, 2);
  SanitizeLevels(levels);

  // A negative count is taken as 0.
  gSoloWon = std::max(0, Number(key, kSoloWon, 0));
  gSoloLost = std::max(0, Number(key, kSoloLost, 0));
  gSoloPlayed = std::max(0, Number(key, kSoloPlayed, 0));
  gStreakLength = std::max(0, Number(key, kStreakLength, 0));
  gStreakIsWin = Flag(key, kStreakIsWin, false);
  gShowNilAnimation = Flag(key, kShowNilAnimation, true);
}

// Besides filling globals this shows the Score Pad and moves the main window, so the host's
// windows must be ready when it is called.
void ReadPuppetKey(TSettingsKey& key, TSettingsStore& store, TSettingsHost& host) {
  gWaitForClick = Flag(key, kWaitForClick, true);
  gFlashScore = Flag(key, kFlashScore, true);
  gTelepathy = Flag(key, kTelepathy, false);
  if (ReadBoolDefault(key, Name(kScorePadShown).c_str(), false)) {
    int place[3] = {50, 50, 300};
    // A partly parsed place may have changed some of the three numbers, so all are set again.
    if (!ParseNumbers(ReadStringDefault(key, Name(kScorePadPlace).c_str(), "50,50,300"), place, 3))
      place[0] = 50, place[1] = 50, place[2] = 300;
    host.ShowScorePadAt(place[0], place[1], place[2]);
  }

  int screenWidth = 0, screenHeight = 0, width = 0, height = 0;
  host.ScreenSize(screenWidth, screenHeight);
  host.MainWindowSize(width, height);
  // Places are stored top first, then left, which is why index 0 is compared with the height and
  // index 1 with the width.
  int place[2] = {0, 0};
  const bool stored =
      key.ValueExists(Name(kMainWindowPlace)) &&
      ParseNumbers(ReadStringDefault(key, Name(kMainWindowPlace).c_str(), ""), place, 2);
  // Off the screen in any direction counts as lost: the window is centred instead.
  if (!stored || place[0] > screenHeight || place[1] > screenWidth || place[0] < 0 ||
      place[1] + width < 0) {
    // On a 1024 by 768 screen an 800 by 600 window gets top 384 - 300 = 84 and left 512 - 400 =
    // 112.
    place[0] = screenHeight / 2 - height / 2;
    place[1] = screenWidth / 2 - width / 2;
  }
  host.MoveMainWindow(place[0], place[1]);

  gSoundEffects = Flag(key, kSoundEffects, true);
  gTalkingPuppets = Flag(key, kTalkingPuppets, true);
  gTutor = Flag(key, kTutor, false);
  // The save writes this flag, but a load always starts with the demonstration off.
  gDemonstration = 0;
  gShowMessages = Flag(key, kShowMessages, true);
  gLocationExtra = static_cast<std::int16_t>(Ranged(key, kLocationExtra, 3, -32768, 32767));
  gPlayMusic = Flag(key, kPlayMusic, true);
  gSetting122 = Flag(key, kSetting122, false);
  gBubbleSounds = Flag(key, kBubbleSounds, true);
  gChatWindowShown = Flag(key, kChatWindowShown, false);
  // The stored choice counts only if the chat window was shown; otherwise bubbles are on.
  // gChatWindowShown must therefore be read first.
  gShowChatBubbles = gChatWindowShown ? Flag(key, kShowChatBubbles, true) : 1;
  gShowChatBubblesPref = gShowChatBubbles;
  // Out of range means the default, not the nearest limit: 500 becomes 270, not 470.
  gBubbleDuration = static_cast<std::int16_t>(Ranged(key, kBubbleDuration, 270, 170, 470));
  gHideLobbyWhenHosting = Flag(key, kHideLobbyWhenHosting, false);
  gClearScorePad = Flag(key, kClearScorePad, false);
  gGameSpeed = static_cast<std::int16_t>(Ranged(key, kGameSpeed, 2, 0, 4));
  ReadText(key, kPlayerName, "YourName", gPlayerName, sizeof gPlayerName);

  // The field and the flag are cleared first, so a password that is missing or cannot be unsealed
  // leaves an empty field and nothing marked as remembered. The key path comes from the store's
  // path and must be derived the same way here and in the save.
  std::string stored_password;
  gLobbyPassword[0] = '\0';
  gRememberLobbyPassword = 0;
  if (key.ReadString(Name(kLobbyPassword), stored_password) && !stored_password.empty()) {
    std::string password;
    if (UnprotectPassword(stored_password, PasswordKeyPath(store.Path()), password)) {
      CopyToField(password, gLobbyPassword, sizeof gLobbyPassword);
      gRememberLobbyPassword = 1;
    }
    std::fill(password.begin(), password.end(), '\0');
  }

  ReadText(key, kPlayerInitials, "ABC", gPlayerInitials, sizeof gPlayerInitials);
  gPersonaCustomized = Flag(key, kPersonaCustomized, false);
  gPlayMovie = Flag(key, kPlayMovie, true);
  gHostChangesLocation = Flag(key, kHostChangesLocation, true);
  gMusicVolume = static_cast<std::int16_t>(Ranged(key, kMusicVolume, 5, -1, 9));
  gShowRulesToJoiner = Flag(key, kShowRulesToJoiner, true);
  gShowCustomPuppets = Flag(key, kShowCustomPuppets, true);

  // Whole stored values are kept, not converted ones, so the save can put them back as they were.
  // Clearing first stops a second load from piling up duplicates.
  gGlimletValues.clear();
  for (int name : GlimletNames())
    if (const TSettingValue* value = store.Find(kPuppetKey, Name(name)))
      gGlimletValues.push_back(*value);
  if (frmGlimlets) frmGlimlets->LoadGlimletSettings(key);
}

// The playlist's value names in numeric order: "10" after "9", whatever order they were stored in.
std::vector<std::string> PlaylistNames(const TSettingsKey& key) {
  std::vector<std::pair<long, std::string>> numbered;
  for (const std::string& name : key.ValueNames()) {
    char* end = nullptr;
    const long n = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && *end == '\0' && n >= 0) numbered.emplace_back(n, name);
  }
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (auto& [n, name] : numbered) names.push_back(std::move(name));
  return names;
}

}  // namespace

// Seats other than 2 to 4 have no default and get an empty name.
std::string DefaultSeatPlugInFile(int seat) {
  static const char* const kDefaults[] = {"", "", "plaKing_Talmo.dll", "plaZira.dll",
                                          "plaRodoVudir.dll"};
  return seat >= 2 && seat <= 4 ? kDefaults[seat] : "";
}

// Resets memory only: the store is not touched, nor are the live gGameRules and gSeatLevels.
void ResetSettingsGlobals() {
  gFirstRun = 1;
  gSavedGameRules = kDefaultGameRules;
  // Seat 1's levels are not in the store, so they are carried over the reset. A skill of 0 counts
  // as not set, and then both defaults stand.
  const std::uint8_t ownSkill = gSavedSeatLevels.skill[1], ownStyle = gSavedSeatLevels.style[1];
  gSavedSeatLevels = kDefaultSeatLevels;
  if (ownSkill) gSavedSeatLevels.skill[1] = ownSkill, gSavedSeatLevels.style[1] = ownStyle;
  gSoloWon = gSoloLost = gSoloPlayed = gStreakLength = 0;
  gStreakIsWin = 0;
  gShowNilAnimation = 1;
  gFullScreen = 1;
  gWaitForClick = gFlashScore = 1;
  gTelepathy = 0;
  gSoundEffects = gTalkingPuppets = 1;
  gTutor = 0;
  gShowMessages = 1;
  gLocationExtra = 3;
  gPlayMusic = 1;
  gSetting122 = 0;
  gBubbleSounds = 1;
  gChatWindowShown = 0;
  gShowChatBubbles = gShowChatBubblesPref = 1;
  gBubbleDuration = 270;
  gHideLobbyWhenHosting = gClearScorePad = 0;
  gGameSpeed = 2;
  CopyToField("YourName", gPlayerName, sizeof gPlayerName);
  std::memset(gLobbyPassword, 0, sizeof gLobbyPassword);
  gRememberLobbyPassword = 0;
  CopyToField("ABC", gPlayerInitials, sizeof gPlayerInitials);
  gPersonaCustomized = 0;
  CopyToField("plaRodoVudir.dll", gPlayerPuppetFile, sizeof gPlayerPuppetFile);
  gPlayMovie = gHostChangesLocation = 1;
  gMusicVolume = 5;
  gShowRulesToJoiner = gShowCustomPuppets = 1;
  gPlaylist.clear();
  gGlimletValues.clear();
}

// The fallback covers every failed read, as in the two readers below.
int ReadIntegerDefault(const TSettingsKey& key, const char* name, int fallback) {
  std::int32_t value = 0;
  return key.ReadInteger(name, value) ? value : fallback;
}

bool ReadBoolDefault(const TSettingsKey& key, const char* name, bool fallback) {
  bool value = false;
  return key.ReadBool(name, value) ? value : fallback;
}

std::string ReadStringDefault(const TSettingsKey& key, const char* name,
                              const std::string& fallback) {
  std::string value;
  if (!key.ReadString(name, value)) return fallback;
  // Longer text is cut to 255 characters before any field's own limit applies.
  if (value.size() > 255) value.resize(255);
  return value;
}

// Cuts the text to leave room for the terminator and fills the rest with zeros, so no tail of an
// older, longer value stays behind. In the 16-byte initials field a text of 20 characters keeps
// 15.
void CopyToField(const std::string& text, char* field, std::size_t capacity) {
  // Without this test capacity - 1 would wrap to a huge number.
  if (capacity == 0) return;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, capacity - n);
}

// The order matters: the full-screen choice is settled before ReadPuppetKey asks for the screen
// and window sizes, and the music volume is read before it is passed to the host.
void LoadSettingsFrom(TSettingsStore& store, TSettingsHost& host) {
  TSettingsKey key(store);
  key.Open(kGameKey, false);  // a missing key reads as every default
  ReadGameKey(key);
  // The live rules and levels start as copies; from here on they may differ from the saved ones.
  gGameRules = gSavedGameRules;
  gSeatLevels = gSavedSeatLevels;
  key.Close();

  key.Open(kPuppetKey, false);
  gFullScreen = Flag(key, kFullScreen, true);
  int desktopWidth = 0, desktopHeight = 0;
  host.DesktopSize(desktopWidth, desktopHeight);
  // The user is asked only if no choice is stored and the desktop differs from 800 in width and
  // from 600 in height. At 1024 by 768 the question comes up; at 800 by 600 it does not and full
  // screen stays on.
  if (desktopWidth != 800 && desktopHeight != 600 && !key.ValueExists(Name(kFullScreen)))
    gFullScreen = host.AskFullScreen() ? 1 : 0;
  if (gFullScreen) host.EnterFullScreen();
  ReadPuppetKey(key, store, host);
  key.Close();

  host.SetMusicVolumeStep(gMusicVolume);

  gPlaylist.clear();
  key.Open(kPlaylistKey, true);
  const std::vector<std::string> names = PlaylistNames(key);
  for (const std::string& name : names) {
    std::string path;
    // Entries with an empty path are dropped.
    if (key.ReadString(name, path) && !path.empty()) gPlaylist.push_back(path);
  }
  // Tests the names, not the resulting list: the default songs come only when the key holds no
  // numbered entry. A playlist saved empty therefore brings them back at the next load.
  if (names.empty()) host.LoadDefaultSongs();
}

// Returns the result of the store's Save and passes error on to it. The single writes before it
// are not checked.
bool SaveSettingsTo(TSettingsStore& store, TSettingsHost& host, std::string* error) {
  const bool scorePadShown = host.ScorePadShown();
  TSettingsKey key(store);
  auto flag = [&](int name, bool value) { key.WriteBool(Name(name), value); };
  auto number = [&](int name, int value) { key.WriteInteger(Name(name), value); };
  auto text = [&](int name, const std::string& value) { key.WriteString(Name(name), value); };

  key.Open(kGameKey, true);
  const TGameRules& rules = gSavedGameRules;
  const TSeatLevels& levels = gSavedSeatLevels;
  // Any save ends the first run for the next load; gFirstRun itself keeps its value in this
  // session.
  flag(kFirstRun, false);
  number(kSkillSeat2, levels.skill[2]);
  number(kSkillSeat4, levels.skill[4]);
  number(kSkillSeat3, levels.skill[3]);
  number(kStyleSeat2, levels.style[2]);
  number(kStyleSeat3, levels.style[3]);
  number(kStyleSeat4, levels.style[4]);
  number(kGameTo, rules.gameTo);
  number(kHandicap, rules.handicap);
  number(kSoloWon, gSoloWon);
  number(kSoloLost, gSoloLost);
  number(kSoloPlayed, gSoloPlayed);
  number(kStreakLength, gStreakLength);
  flag(kStreakIsWin, gStreakIsWin);
  flag(kShowNilAnimation, gShowNilAnimation);
  // Plug-in and location files come from the host, which knows what is in use now; no global here
  // holds them.
  text(kPlugInSeat2, host.SeatPlugInFile(2));
  text(kPlugInSeat3, host.SeatPlugInFile(3));
  text(kPlugInSeat4, host.SeatPlugInFile(4));
  text(kLocationFile, host.LocationFile());
  number(kLocationView, host.LocationView());
  flag(kSandbags, rules.sandbags);
  flag(kAllowBlindNil, rules.allowBlindNilBids);
  flag(kAllowDoubleNil, rules.allowBothPartnersToBidNil);
  flag(kPenalizeDoubleNil, rules.penalizeDoubleNilFailures);
  number(kPassCountNil, rules.passCountNil);
  number(kPassCountBlindNil, rules.passCountBlindNil);
  number(kSandbagsCount, rules.sandbagsCount);
  number(kSandbagsPenalty, rules.sandbagsPenalty);
  flag(kTenForTwo, rules.tenForTwo);
  number(kLeadStyle, rules.leadStyle);
  key.Close();

  key.Open(kPuppetKey, true);
  flag(kWaitForClick, gWaitForClick);
  flag(kFlashScore, gFlashScore);
  flag(kTelepathy, gTelepathy);
  flag(kScorePadShown, scorePadShown);
  char buffer[64];
  // top and left are used again for the main window, so each place must be formatted before the
  // next host call.
  int top = 0, left = 0, height = 0;
  host.ScorePadPlace(top, left, height);
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d", top, left, height);
  text(kScorePadPlace, buffer);
  host.MainWindowPlace(top, left);
  std::snprintf(buffer, sizeof buffer, "%d,%d", top, left);
  text(kMainWindowPlace, buffer);
  flag(kSoundEffects, gSoundEffects);
  flag(kTalkingPuppets, gTalkingPuppets);
  flag(kTutor, gTutor);
  flag(kDemonstration, gDemonstration);
  flag(kShowMessages, gShowMessages);
  number(kLocationExtra, gLocationExtra);
  flag(kPlayMusic, gPlayMusic);
  flag(kSetting122, gSetting122);
  flag(kBubbleSounds, gBubbleSounds);
  flag(kShowChatBubbles, gShowChatBubbles);
  flag(kChatWindowShown, gChatWindowShown);
  number(kBubbleDuration, gBubbleDuration);
  flag(kHideLobbyWhenHosting, gHideLobbyWhenHosting);
  flag(kFullScreen, gFullScreen);
  flag(kClearScorePad, gClearScorePad);
  // Taken from the host, not from gGameSpeed, and held to 0..4, the range the load accepts. A 5
  // written as it is would read back as the default 2.
  number(kGameSpeed, std::clamp(host.UserGameSpeed(), 0, 4));
  text(kPlayerName, gPlayerName);
  // Kept only when the user asked for it, and then sealed; never in clear.
  std::string sealed;
  // No wish to remember, an empty password and a failed sealing all leave sealed empty, and then
  // any older stored password is deleted as well.
  if (gRememberLobbyPassword && gLobbyPassword[0])
    sealed = ProtectPassword(gLobbyPassword, PasswordKeyPath(store.Path()));
  if (sealed.empty())
    key.DeleteValue(Name(kLobbyPassword));
  else
    text(kLobbyPassword, sealed);
  text(kPlayerInitials, gPlayerInitials);
  flag(kPersonaCustomized, gPersonaCustomized);
  text(kPlayerPuppetFile, gPlayerPuppetFile);
  flag(kPlayMovie, gPlayMovie);
  flag(kHostChangesLocation, gHostChangesLocation);
  flag(kShowRulesToJoiner, gShowRulesToJoiner);
  flag(kShowCustomPuppets, gShowCustomPuppets);
  // An existing frmGlimlets writes its own values. Without it, those kept by the last load go back
  // unchanged.
  if (frmGlimlets)
    frmGlimlets->SaveGlimletSettings(key);
  else
    for (const TSettingValue& value : gGlimletValues) store.Put(kPuppetKey, value);
  flag(kPlaylistPlaying, host.IsPlaylistPlaying());
  number(kMusicVolume, host.CheckedMusicVolume());
  key.Close();

  // The whole key is dropped first. If five songs were stored and three remain, entries 3 and 4
  // would otherwise survive and return at the next load.
  store.DeleteKey(kPlaylistKey);
  key.Open(kPlaylistKey, true);
  // Songs are named 0, 1, 2 and so on, and PlaylistNames sorts by that number to restore their
  // order.
  for (std::size_t i = 0; i < gPlaylist.size(); ++i) text(static_cast<int>(i), gPlaylist[i]);
  key.Close();

  return store.Save(error);
}
