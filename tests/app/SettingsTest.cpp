// SPDX-License-Identifier: MIT
// The settings load and save against a temporary store and a stand-in for the windows.
#include "app/Settings.h"
#include "tests/app/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/StoredPassword.h"
#include "engine/Tables.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the windows during a load or save. A test sets the answers and sizes before the
// call and reads the counters and recorded places after it.
class FakeHost : public TSettingsHostDefaults {
 public:
  bool AskFullScreen() override {
    ++asked;
    return answer;
  }
  void DesktopSize(int& w, int& h) override { w = desktopWidth, h = desktopHeight; }
  void EnterFullScreen() override { ++fullScreenEntered; }
  void ShowScorePadAt(int top, int left, int height) override {
    scorePad = {top, left, height};
    // Remembered so that ScorePadShown agrees with what the load did.
    scorePadShown = true;
  }
  bool ScorePadShown() override { return scorePadShown; }
  void ScreenSize(int& w, int& h) override { w = screenWidth, h = screenHeight; }
  void MoveMainWindow(int top, int left) override { placed = {top, left}; }
  void MainWindowPlace(int& top, int& left) override { top = placed[0], left = placed[1]; }
  void LoadDefaultSongs() override { ++defaultSongs; }
  // A negative userSpeed means no override, because 0 is itself a speed. The live speed is then
  // returned.
  int UserGameSpeed() override { return userSpeed >= 0 ? userSpeed : gGameSpeed; }

  bool answer = false;
  int asked = 0, fullScreenEntered = 0, defaultSongs = 0, userSpeed = -1;
  int desktopWidth = 1024, desktopHeight = 768, screenWidth = 1024, screenHeight = 768;
  bool scorePadShown = false;
  // placed starts with two elements so MainWindowPlace can index it before any move. scorePad
  // starts empty, so a call that never came cannot match an expected place.
  std::vector<int> scorePad, placed{0, 0};
};

// Gives each test its own settings file. Load and Edit create store_, while Save and Commit use it
// unchecked, so one of the first two must run before them.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates parallel runs and the test name separates tests within one run.
    folder_ = fs::temp_directory_path() /
              ("ruvezo-app-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    path_ = (folder_ / "settings").string();
    // The settings are globals and keep the previous test's values unless reset here.
    ResetSettingsGlobals();
    gDemonstration = 0;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Loads from the file as a fresh start does.
  void Load(FakeHost& host) {
    // A new store drops uncommitted edits, so the values come from disk. Loading also succeeds
    // when the file does not exist yet, as the fresh-start test relies on.
    store_ = std::make_unique<TSettingsStore>(path_);
    ASSERT_TRUE(store_->Load());
    // Without this reset, a value the load failed to set could pass because it was left over from
    // before.
    ResetSettingsGlobals();
    LoadSettingsFrom(*store_, host);
  }
  void Save(FakeHost& host) {
    std::string error;
    ASSERT_TRUE(SaveSettingsTo(*store_, host, &error)) << error;
  }
  // Writes values straight into the file, as another version or a damaged file might.
  TSettingsKey Edit(const char* keyName) {
    // An open store is reused, so edits to several keys gather until one Commit. A key obtained
    // before a Load belongs to the replaced store, which is why tests call Edit again afterwards.
    if (!store_) {
      store_ = std::make_unique<TSettingsStore>(path_);
      store_->Load();
    }
    TSettingsKey key(*store_);
    key.Open(keyName, true);
    return key;
  }
  void Commit() { ASSERT_TRUE(store_->Save()); }
  std::string FileText() {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  fs::path folder_;
  std::string path_;
  std::unique_ptr<TSettingsStore> store_;
};

}  // namespace

TEST_F(SettingsTest, FreshStartRunsOnDefaultsAndAsksAboutFullScreenOnce) {
  FakeHost host;
  Load(host);
  EXPECT_EQ(gFirstRun, 1);
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(gFullScreen, 0);  // answered No
  // by value: a packed record's 32-bit fields may be misaligned
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 500);
  EXPECT_EQ(gGameRules.leadStyle, 2);
  EXPECT_EQ(gSeatLevels.skill[2], 3);
  EXPECT_EQ(gGameSpeed, 2);
  EXPECT_EQ(gBubbleDuration, 270);
  EXPECT_STREQ(gPlayerName, "YourName");
  EXPECT_EQ(host.defaultSongs, 1);
  // Centred on a 1024 by 768 screen with the 626 by 464 window: top 384 - 232 = 152, left 512 -
  // 313 = 199.
  EXPECT_EQ(host.placed, (std::vector<int>{768 / 2 - 464 / 2, 1024 / 2 - 626 / 2}));
  EXPECT_FALSE(store_->KeyExists(kGameKey));  // the load creates no key but the playlist's
  Save(host);

  TSettingsKey key(*store_);
  ASSERT_TRUE(key.Open(kGameKey, false));
  // Starts as true so that the false below can only come from the stored value.
  bool firstRun = true;
  EXPECT_TRUE(key.ReadBool("150", firstRun));
  EXPECT_FALSE(firstRun);
  EXPECT_EQ(ReadStringDefault(key, "400", ""), "plaKing_Talmo.dll");
  EXPECT_EQ(ReadStringDefault(key, "399", ""), "locTitanic.dll");
  EXPECT_EQ(ReadIntegerDefault(key, "403", 0), 151);
  EXPECT_EQ(ReadIntegerDefault(key, "11005", 0), 10);
  // The seat-level names are not in seat order: seat 3's skill is "114", seat 4's "113".
  EXPECT_EQ(key.ValueNames()[1], "112");
  EXPECT_EQ(key.ValueNames()[2], "113");
  ASSERT_TRUE(key.Open(kPuppetKey, false));
  EXPECT_FALSE(ReadBoolDefault(key, "123", true));
  EXPECT_FALSE(key.ValueExists("20006"));  // no password chosen, nothing stored

  // A new host has zeroed counters, so asked counts the second load alone.
  FakeHost second;
  Load(second);
  EXPECT_EQ(second.asked, 0);  // "123" now exists
  EXPECT_EQ(gFirstRun, 0);
  EXPECT_EQ(gFullScreen, 0);
}

TEST_F(SettingsTest, DesktopOfFullScreenSizeIsNotAsked) {
  struct DesktopCase {
    int width, height, asked;
  };
  // One matching dimension is enough to skip the question: 800x1024 matches by width, 1280x600 by
  // height. Those cases enter full screen unasked, and 1280x1024 gets there through the Yes
  // answer.
  constexpr DesktopCase kCases[] = {{800, 600, 0}, {800, 1024, 0}, {1280, 600, 0}, {1280, 1024, 1}};
  for (const DesktopCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    FakeHost host;
    host.desktopWidth = c.width;
    host.desktopHeight = c.height;
    host.answer = true;
    // Nothing is saved between cases, so an answer from one never silences the question in the
    // next.
    Load(host);
    EXPECT_EQ(host.asked, c.asked);
    EXPECT_EQ(gFullScreen, 1);
    EXPECT_EQ(host.fullScreenEntered, 1);
  }
}

TEST_F(SettingsTest, SeatLevelsGoToTheirSeatsDespiteTheNameOrder) {
  TSettingsKey key = Edit(kGameKey);
  // The three skills differ so that a swap shows: read in numeric name order, seat 3 would get 4
  // and seat 4 would get 2.
  key.WriteInteger("112", 1);  // seat 2 skill
  key.WriteInteger("114", 2);  // seat 3 skill
  key.WriteInteger("113", 4);  // seat 4 skill
  key.WriteInteger("130", 1);
  key.WriteInteger("131", 3);
  key.WriteInteger("132", 2);
  // Handicaps can be negative, so the sign has to survive both the write and the read.
  key.WriteInteger("109", -50);
  Commit();
  FakeHost host;
  Load(host);
  EXPECT_EQ(gSeatLevels.skill[2], 1);
  EXPECT_EQ(gSeatLevels.skill[3], 2);
  EXPECT_EQ(gSeatLevels.skill[4], 4);
  EXPECT_EQ(gSeatLevels.style[3], 3);
  EXPECT_EQ(int{gGameRules.handicap}, -50);
  Save(host);
  FakeHost again;
  Load(again);
  // The first load was checked through the live values, this one through the saved copies. A load
  // must fill both.
  EXPECT_EQ(gSavedSeatLevels.skill[3], 2);
  EXPECT_EQ(gSavedSeatLevels.skill[4], 4);
  EXPECT_EQ(int{gSavedGameRules.handicap}, -50);
}

// Each bad value is replaced on its own, and the results match those of a fresh start.
TEST_F(SettingsTest, DamagedValuesFallBackToSafeDefaults) {
  TSettingsKey game = Edit(kGameKey);
  game.WriteInteger("11005", 0);    // a zero bag count would loop forever
  game.WriteInteger("11002", 258);  // lead style beyond a byte
  game.WriteInteger("112", 9);      // no such skill
  game.WriteString("102", "lots");  // wrong type
  game.WriteInteger("11007", -5);   // negative statistics
  TSettingsKey puppet = Edit(kPuppetKey);
  puppet.WriteInteger("20008", 40);  // speed
  puppet.WriteInteger("20014", -1);  // bubble duration
  puppet.WriteInteger("21002", 12);  // music volume step
  puppet.WriteString("504", "garbage");
  puppet.WriteString("104", "1");  // wrong type: the Score Pad stays hidden
  Commit();
  FakeHost host;
  Load(host);
  EXPECT_EQ(int{gGameRules.sandbagsCount}, 10);
  EXPECT_EQ(gGameRules.leadStyle, 2);
  EXPECT_EQ(int{gGameRules.gameTo}, 500);
  EXPECT_EQ(gSeatLevels.skill[2], 3);
  EXPECT_EQ(gSoloWon, 0);
  // The default is used, not the nearest limit: 40 becomes 2 although 3 is also a valid speed, and
  // the bubble duration of -1 becomes 270 rather than 0.
  EXPECT_EQ(gGameSpeed, 2);
  EXPECT_EQ(gBubbleDuration, 270);
  EXPECT_EQ(gMusicVolume, 5);
  EXPECT_FALSE(host.scorePadShown);
  EXPECT_EQ(host.placed, (std::vector<int>{768 / 2 - 464 / 2, 1024 / 2 - 626 / 2}));
}

TEST_F(SettingsTest, MainWindowPlacement) {
  struct PlaceCase {
    const char* stored;
    int top, left;
  };
  const int centredTop = 768 / 2 - 464 / 2, centredLeft = 1024 / 2 - 626 / 2;
  // Stored as top, then left. Each limit is tried at its last accepted value and one beyond: 768
  // and 769 for top, 1024 and 1025 for left. One bad or absent coordinate discards both, so "40"
  // alone centres the window fully.
  const PlaceCase kCases[] = {
      {"120,40", 120, 40},
      {"768,1024", 768, 1024},  // on the edge still counts as on screen
      {"769,40", centredTop, centredLeft},
      {"40,1025", centredTop, centredLeft},
      {"-30,40", centredTop, centredLeft},  // title bar above the screen
      {"40,-700", centredTop, centredLeft},
      {"40", centredTop, centredLeft},
  };
  for (const PlaceCase& c : kCases) {
    SCOPED_TRACE(c.stored);
    // From the second case on, this edits the store the previous Load opened and overwrites the
    // same value.
    TSettingsKey key = Edit(kPuppetKey);
    key.WriteString("504", c.stored);
    Commit();
    FakeHost host;
    Load(host);
    EXPECT_EQ(host.placed, (std::vector<int>{c.top, c.left}));
  }
}

TEST_F(SettingsTest, ScorePadIsPlacedOnlyWhenItWasShown) {
  TSettingsKey key = Edit(kPuppetKey);
  // "133" holds top, left and height, while "104" says whether the pad was shown. A place without
  // the flag must not open it.
  key.WriteString("133", "10,20,330");
  Commit();
  FakeHost hidden;
  Load(hidden);
  EXPECT_FALSE(hidden.scorePadShown);
  // Only the flag is added; the place is still in the file from the first commit.
  key = Edit(kPuppetKey);
  key.WriteBool("104", true);
  Commit();
  FakeHost shown;
  Load(shown);
  EXPECT_EQ(shown.scorePad, (std::vector<int>{10, 20, 330}));
}

TEST_F(SettingsTest, LongTextsAreCutToTheirFields) {
  TSettingsKey key = Edit(kPuppetKey);
  key.WriteString("20002", std::string(80, 'n'));
  key.WriteString("20003", std::string(40, 'i'));
  Commit();
  FakeHost host;
  Load(host);
  // 80 characters become 31 and 40 become 15, leaving room for the terminating zero.
  EXPECT_EQ(std::string(gPlayerName), std::string(31, 'n'));
  EXPECT_EQ(std::string(gPlayerInitials), std::string(15, 'i'));
  key = Edit(kPuppetKey);
  // The cut affects only the globals: the load leaves all 80 characters in the store. The read has
  // its own limit of 255, which 80 stays under and the 400 below exceeds.
  EXPECT_EQ(ReadStringDefault(key, "20002", "").size(), 80u);
  key.WriteString("long", std::string(400, 'x'));
  EXPECT_EQ(ReadStringDefault(key, "long", "").size(), 255u);
}

TEST_F(SettingsTest, PlaylistIsReadInNumericOrderAndRewrittenFromScratch) {
  TSettingsKey key = Edit(kPlaylistKey);
  // Sorted as text, "10" would come before "2". "x" is not a number and is skipped. Each value
  // equals its name, so the loaded list shows the order directly.
  for (const char* name : {"10", "2", "0", "1", "9", "x"}) key.WriteString(name, name);
  Commit();
  FakeHost host;
  Load(host);
  EXPECT_EQ(gPlaylist, (std::vector<std::string>{"0", "1", "2", "9", "10"}));
  EXPECT_EQ(host.defaultSongs, 0);
  // Shorter than the stored list, so leftover names such as "9" or "x" would show if the save only
  // overwrote. The titles are out of alphabetical order to prove that playlist order is kept.
  gPlaylist = {"b.mp3", "a.mp3"};
  Save(host);
  key = Edit(kPlaylistKey);
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(ReadStringDefault(key, "0", ""), "b.mp3");
}

TEST_F(SettingsTest, PasswordIsStoredOnlyWhenRememberedAndNeverInClear) {
  FakeHost host;
  Load(host);
  CopyToField("hunter2secret", gLobbyPassword, sizeof gLobbyPassword);
  gRememberLobbyPassword = 0;
  Save(host);
  // Even the value's name must be absent, not just its text.
  EXPECT_EQ(FileText().find("20006"), std::string::npos);

  gRememberLobbyPassword = 1;
  Save(host);
  const std::string text = FileText();
  EXPECT_NE(text.find("\"20006\""), std::string::npos);
  EXPECT_EQ(text.find("hunter2secret"), std::string::npos);
  // The key file opens the sealed password, so group and others must have no permission on it.
  const auto keyMode = fs::status(PasswordKeyPath(path_)).permissions();
  EXPECT_EQ(keyMode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  FakeHost again;
  // The load resets the globals first, so the password compared below has been through the file
  // and its key.
  Load(again);
  EXPECT_STREQ(gLobbyPassword, "hunter2secret");
  EXPECT_EQ(gRememberLobbyPassword, 1);
}

TEST_F(SettingsTest, PasswordStoredInClearIsReadAndSealedAtTheNextSave) {
  TSettingsKey key = Edit(kPuppetKey);
  key.WriteString("20006", "plainold");
  Commit();
  FakeHost host;
  Load(host);
  EXPECT_STREQ(gLobbyPassword, "plainold");
  // The test never sets the remember flag. The password is stored again because loading one turns
  // remembering on.
  Save(host);
  EXPECT_EQ(FileText().find("plainold"), std::string::npos);
  key = Edit(kPuppetKey);
  std::string stored;
  EXPECT_TRUE(key.ReadString("20006", stored));
  // The missing clear text alone would also fit a dropped password, so the value must be present
  // and in sealed form.
  EXPECT_TRUE(IsProtectedPassword(stored));
}

TEST_F(SettingsTest, SealedPasswordWithoutItsKeyIsDroppedNotShown) {
  FakeHost host;
  Load(host);
  CopyToField("s3cret", gLobbyPassword, sizeof gLobbyPassword);
  gRememberLobbyPassword = 1;
  Save(host);
  // The sealed value stays in the settings file but can no longer be opened. The load must then
  // leave the field empty and turn remembering off, so the sealed text never appears as a
  // password.
  fs::remove(PasswordKeyPath(path_));
  FakeHost again;
  Load(again);
  EXPECT_STREQ(gLobbyPassword, "");
  EXPECT_EQ(gRememberLobbyPassword, 0);
}

TEST_F(SettingsTest, SaveDuringAutoFinishKeepsTheUsersSpeed) {
  FakeHost host;
  Load(host);
  // The live speed and the user's speed now differ. A save that took the live one would bring back
  // 0 instead of 3.
  gGameSpeed = 0;  // the auto-finish's own
  host.userSpeed = 3;
  Save(host);
  FakeHost again;
  Load(again);
  EXPECT_EQ(gGameSpeed, 3);
}

TEST_F(SettingsTest, CustomPictureValuesSurviveALoadAndSave) {
  // One text, one number and one binary value, so each kind has to come through the round trip.
  TSettingsKey key = Edit(kPuppetKey);
  key.WriteString("22000", "picture.jpg");
  key.WriteInteger("20018", 2);
  key.WriteBinary("22003", {1, 2, 3});
  Commit();
  FakeHost host;
  Load(host);
  // The save writes into the store the load filled, so values it leaves alone stay there.
  Save(host);
  key = Edit(kPuppetKey);
  EXPECT_EQ(ReadStringDefault(key, "22000", ""), "picture.jpg");
  EXPECT_EQ(ReadIntegerDefault(key, "20018", 0), 2);
  EXPECT_EQ(key.KindOf("22003"), TSettingKind::Binary);
}
