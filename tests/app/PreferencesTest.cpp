// SPDX-License-Identifier: MIT
// The Preferences dialog: sliders to stored values and back, length limits, the OK button, the
// full-screen note, the chat-bubble preference, the custom picture and the puppet greeting.
#include "app/Preferences.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DialogHooks.h"
#include "app/Settings.h"
#include "scene/Glimlets.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "tests/app/DialogTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Drives a TfrmSettings without a user: tests set the settings globals, call FormShow to load them
// into the widgets, change the widgets, then call okClick or cancelClick and read the globals
// again. FormShow comes before okClick, which stores whatever the widgets then hold. Recording
// hooks turn notes, requested resolutions and greetings into fixture members that the tests can
// check. Globals, hooks and the plug-in catalogue outlive a single test, so SetUp and TearDown put
// them back to a known state.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTestApp();
    SetRole(TRole::Solo);
    ResetSettingsGlobals();
    // Scanned before the dialog is built, because tests look up entries in PlaFile before FormShow
    // has run.
    PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), fs::temp_directory_path().string());
    if (!frmPlayers) frmPlayers = new TfrmPlayers;
    gDialogHooks = StandaloneDialogHooks();
    gDialogHooks.showMessage = [this](const std::string& text) { notes.push_back(text); };
    gDialogHooks.playWave = [this](std::span<const std::uint8_t>) { ++greetings; };
    // The size comes in by reference: the request is recorded first, then overwritten with 1280 by
    // 1024 as the resolution obtained. Swapping these steps would record the answer instead of the
    // request.
    gDialogHooks.setDisplayResolution = [this](int& w, int& h) {
      asked.push_back({w, h});
      w = 1280, h = 1024;
    };
    dialog = std::make_unique<TfrmSettings>();
  }
  void TearDown() override {
    // The dialog goes first, while its hooks still exist. The hooks are then replaced because
    // their lambdas hold a pointer to this fixture, which is about to be destroyed.
    dialog.reset();
    gDialogHooks = StandaloneDialogHooks();
    gGlimletHooks = StandaloneGlimletHooks();
  }
  void ShowAndOk() {
    dialog->FormShow();
    dialog->okClick();
  }
  // Gives the menu index of a plug-in puppet. CE puppets fill the first entries, so with one CE
  // puppet the file at PlaFile[2] is entry 3. A missing file gives -1, which callers must rule out
  // before selecting it.
  int EntryOf(const std::string& file) const {
    for (std::size_t i = 0; i < dialog->PlaFile.size(); ++i)
      if (dialog->PlaFile[i] == file) return int(dialog->CEFile.size() + i);
    return -1;
  }

  std::unique_ptr<TfrmSettings> dialog;
  std::vector<std::string> notes;
  std::vector<std::pair<int, int>> asked;
  int greetings = 0;
};

TEST(PreferenceSliders, BubbleDurationBothWays) {
  const int ticks[] = {170, 220, 270, 320, 470};
  for (int position = 0; position < 5; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(BubbleDurationTicks(position), ticks[position]);
    EXPECT_EQ(BubbleDurationPosition(ticks[position]), position);
  }
  // The steps are 50 ticks up to 320, then 150 to the last position. 370 matches no position and
  // goes up to 4, not back to 3.
  EXPECT_EQ(BubbleDurationPosition(370), 4);
  EXPECT_EQ(BubbleDurationPosition(0), 0);  // a damaged setting still lands on the slider
  EXPECT_EQ(BubbleDurationPosition(32000), 4);
}

TEST_F(PreferencesTest, SlidersAndBoxesReachTheGlobals) {
  gGameSpeed = 2;
  gBubbleDuration = 470;
  dialog->FormShow();
  EXPECT_EQ(dialog->SettingsDelaySlider->value(), 2);
  EXPECT_EQ(dialog->NetworkChatBubbleDurationSlider->value(), 4);
  // The slider runs opposite to the stored speed, which is 4 minus the position: 4 stores 0 and 0
  // stores 4. The middle value 2 used above is the same both ways, so both ends are tried.
  dialog->SettingsDelaySlider->setValue(4);  // Fastest
  dialog->NetworkChatBubbleDurationSlider->setValue(1);
  dialog->SettingsClickClears->setChecked(!gWaitForClick);
  // Worked out before okClick, which overwrites gWaitForClick. A ticked box stores 1, without
  // inversion.
  const std::uint8_t wait = !gWaitForClick;
  dialog->okClick();
  EXPECT_EQ(gGameSpeed, 0);
  EXPECT_EQ(gBubbleDuration, 220);
  EXPECT_EQ(gWaitForClick, wait);
  dialog->FormShow();
  dialog->SettingsDelaySlider->setValue(0);  // Slowest
  dialog->okClick();
  EXPECT_EQ(gGameSpeed, 4);
  EXPECT_EQ(dialog->result(), 2);
}

TEST_F(PreferencesTest, NameIsCutAndEmptyInitialsDisableOk) {
  dialog->FormShow();
  dialog->NetworkPersonalNameLineEdit->setText(QString(45, 'n'));
  dialog->NetworkPersonaInitialsLineEdit->setText("ABCD");
  // The initials are already cut to three letters in the field, before OK is pressed. The
  // 45-letter name is checked only once stored, where 31 letters remain.
  EXPECT_EQ(dialog->NetworkPersonaInitialsLineEdit->text(), "ABC");
  dialog->okClick();
  EXPECT_EQ(std::string(gPlayerName), std::string(31, 'n'));
  EXPECT_EQ(std::string(gPlayerInitials), "ABC");

  dialog->FormShow();
  EXPECT_TRUE(dialog->ok->isEnabled());
  dialog->NetworkPersonaInitialsLineEdit->clear();
  EXPECT_FALSE(dialog->ok->isEnabled());
  dialog->NetworkPersonaInitialsLineEdit->setText("Z");
  // OK needs both non-empty initials and permission to change. "Z" meets the first condition, so
  // the button is now disabled by the permission alone.
  dialog->SetChangesAllowed(false);  // a joiner before the player list arrives
  EXPECT_FALSE(dialog->ok->isEnabled());
  dialog->SetChangesAllowed(true);
  EXPECT_TRUE(dialog->ok->isEnabled());
}

TEST_F(PreferencesTest, FullScreenNoteOnlyWhenNewlyTicked) {
  gFullScreen = 1;
  dialog->FormShow();  // already on: no note
  EXPECT_TRUE(dialog->SettingsHideDesktop->isChecked());
  // click() acts as a user's press and emits the clicked signal, which setChecked() would not.
  dialog->SettingsHideDesktop->click();  // off
  EXPECT_TRUE(notes.empty());
  dialog->SettingsHideDesktop->click();  // on again
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 42), "This setting will adjust your screen's res");
  dialog->okClick();
  EXPECT_EQ(gFullScreen, 1);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), std::make_pair(800, 600));
  dialog->FormShow();
  dialog->SettingsHideDesktop->click();
  dialog->okClick();
  // Unticking and confirming asks for the desktop size the dialog holds, undoing the 800 by 600
  // requested when full screen was confirmed.
  EXPECT_EQ(asked.back(), std::make_pair(dialog->DesktopWidth, dialog->DesktopHeight));
}

TEST_F(PreferencesTest, ChatBubbleBoxShowsTheUsersOwnPreference) {
  gShowChatBubbles = gShowChatBubblesPref = 1;
  dialog->FormShow();
  EXPECT_TRUE(dialog->NetworkChatShowBubbles->isChecked());
  dialog->cancelClick();
  // Bubbles off by preference: a box left ticked from before must not switch them on.
  gShowChatBubbles = gShowChatBubblesPref = 0;
  // The same dialog object is reused with its box still ticked, so FormShow has to reload the box
  // before okClick stores it.
  ShowAndOk();
  EXPECT_EQ(gShowChatBubbles, 0);
  EXPECT_EQ(gShowChatBubblesPref, 0);
}

TEST_F(PreferencesTest, CancelChangesNoGlobal) {
  gGameSpeed = 3;
  dialog->FormShow();
  // Stored speed 3 shows as position 1. Position 4 would store 0, so a value leaking through
  // Cancel would be noticed.
  dialog->SettingsDelaySlider->setValue(4);
  dialog->NetworkPersonalNameLineEdit->setText("Someone Else");
  dialog->cancelClick();
  EXPECT_EQ(gGameSpeed, 3);
  EXPECT_NE(std::string(gPlayerName), "Someone Else");
}

TEST_F(PreferencesTest, ChoosingAPlugInPuppetGreetsOnce) {
  const int zira = EntryOf("plaZira.dll");
  ASSERT_GE(zira, 0);
  dialog->FormShow();
  dialog->NetworkPersonaPlugInMenu->setCurrentIndex(zira);
  // The change handler is called directly after the selection. Together the two steps must play
  // the greeting once, not twice.
  dialog->NetworkPersonaPlugInMenu1Change();
  EXPECT_EQ(greetings, 1);
  EXPECT_FALSE(dialog->ClearGlimletButton->isEnabled());
  const int glimlet = EntryOf("plaGlimlet_Gal.dll");
  ASSERT_GE(glimlet, 0);
  dialog->NetworkPersonaPlugInMenu->setCurrentIndex(glimlet);
  dialog->NetworkPersonaPlugInMenu1Change();
  EXPECT_TRUE(dialog->ClearGlimletButton->isEnabled());
  dialog->okClick();
  EXPECT_EQ(std::string(gPlayerPuppetFile), "plaGlimlet_Gal.dll");
  // The base of the CE puppets is never offered.
  for (const std::string& file : dialog->PlaFile) EXPECT_FALSE(SameText(file, "plaShadow4ce.dll"));
}

TEST_F(PreferencesTest, CEPuppetsComeFirstAndDoNotGreet) {
  const fs::path data =
      fs::temp_directory_path() / ("ruvezo-preferences-data-" + std::to_string(::getpid()));
  fs::create_directories(data / "Plug Ins" / "CE Bob");
  PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), data.string());
  // The dialog was built from the catalogue scanned in SetUp, so its lists must be refilled after
  // the new scan or CE Bob would be missing.
  dialog->FillPuppetLists();
  dialog->FormShow();
  // The stored identifier keeps a backslash whatever separator the host uses, and this same text
  // ends up in gPlayerPuppetFile.
  ASSERT_EQ(dialog->CEFile, std::vector<std::string>{"Plug Ins\\CE Bob"});
  EXPECT_EQ(dialog->FileCE, std::vector<std::string>{"[CE Bob]"});
  EXPECT_EQ(dialog->NetworkPersonaPlugInMenu->itemText(0), "CE Bob");
  dialog->NetworkPersonaPlugInMenu->setCurrentIndex(0);
  dialog->NetworkPersonaPlugInMenu1Change();
  EXPECT_EQ(greetings, 0);
  dialog->okClick();
  EXPECT_EQ(std::string(gPlayerPuppetFile), "Plug Ins\\CE Bob");
  // Shown again, the stored identifier selects its entry.
  dialog->FormShow();
  EXPECT_EQ(dialog->NetworkPersonaPlugInMenu->currentIndex(), 0);
  fs::remove_all(data);
  // The catalogue is shared, so it is scanned again once the folder is gone and no longer lists CE
  // Bob.
  PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), fs::temp_directory_path().string());
}

TEST_F(PreferencesTest, SetThenCancelKeepsTheChosenPicture) {
  const fs::path photo = fs::temp_directory_path() /
                         ("ruvezo-preferences-photo-" + std::to_string(::getpid()) + ".bmp");
  {
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(photo.string()), "BMP"));
  }
  // The lambda stands in for the file chooser and holds a reference to the local photo path.
  // TearDown replaces it before another test could call it.
  gGlimletHooks.chooseFiles = [&] { return QStringList{QString::fromStdString(photo.string())}; };
  const QImage* before = ChosenGlimletPicture;
  dialog->FormShow();
  EXPECT_EQ(dialog->ClearGlimletButton->text(), "Set...");
  dialog->ClearGlimletButtonClick();
  EXPECT_EQ(dialog->ClearGlimletButton->text(), "Clear");
  // Set only notes the path and marks a load as pending. The chosen picture itself must be
  // unchanged after Cancel, and the next FormShow drops the pending mark.
  EXPECT_EQ(gPendingPicturePath, photo.string());
  EXPECT_EQ(gGlimletLoadPending, 1);
  dialog->cancelClick();
  EXPECT_EQ(ChosenGlimletPicture, before);
  dialog->FormShow();
  EXPECT_EQ(gGlimletLoadPending, 0);
  EXPECT_EQ(dialog->ClearGlimletButton->text(), "Set...");
  fs::remove(photo);
}

}  // namespace
