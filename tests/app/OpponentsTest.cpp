// SPDX-License-Identifier: MIT
// The Puppets dialog in solo play: lists from the catalog, greetings once per change, the levels
// written at OK only; and a joiner's read-only seats.
#include "app/Opponents.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/DialogHooks.h"
#include "engine/Tables.h"
#include "scene/Players.h"
#include "scene/PluginCatalog.h"
#include "scene/Plugins.h"
#include "tests/app/DialogTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Drives the Puppets dialog directly, without clicking through its window. Each test gets a new
// dialog over reset global levels, fills it with FormShow, changes the combo boxes, then calls the
// OK or Cancel handler and checks the globals. A counter behind the wave hook stands in for
// audible greetings.
class OpponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTestApp();
    SetRole(TRole::Solo);
    PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), fs::temp_directory_path().string());
    // Created once and not deleted in TearDown, so later tests in the same process share these
    // forms, unlike the dialog.
    if (!frmPlayers) frmPlayers = new TfrmPlayers;
    if (!frmPlugIns) frmPlugIns = new TfrmPlugIns;
    // Both the saved and the live levels are globals, so they are reset here to keep one test's OK
    // from reaching the next.
    gSavedSeatLevels = gSeatLevels = kDefaultSeatLevels;
    gDialogHooks = StandaloneDialogHooks();
    gDialogHooks.playWave = [this](std::span<const std::uint8_t>) { ++greetings; };
    dialog = std::make_unique<TfrmOpponents>();
    dialog->Levels = &gSavedSeatLevels;
  }
  void TearDown() override {
    // The dialog goes first, while its hooks are still in place; the hooks are then replaced
    // because the wave hook holds a pointer to this fixture.
    dialog.reset();
    SetRole(TRole::Solo);
    gDialogHooks = StandaloneDialogHooks();
  }
  // Finds the file's position in PlaFile, which runs parallel to the Name entries, selects it and
  // calls the change handler itself. A missing file fails the test but returns only from this
  // helper.
  void Choose(int side, const std::string& file) {
    const auto& files = dialog->PlaFile[side];
    const auto at = std::find(files.begin(), files.end(), file);
    ASSERT_NE(at, files.end()) << file;
    dialog->Name[side]->setCurrentIndex(int(at - files.begin()));
    dialog->NameChange(side);
  }
  std::unique_ptr<TfrmOpponents> dialog;
  int greetings = 0;
};

TEST_F(OpponentsTest, ListsComeFromTheCatalog) {
  dialog->FormShow();
  const auto names = PluginCatalog().ListedPlayerNames();
  for (int side = 0; side < 3; ++side) {
    ASSERT_EQ(dialog->Name[side]->count(), int(names.size()));
    EXPECT_EQ(dialog->PlaFile[side], PluginCatalog().ListedPlayerFiles());
    EXPECT_TRUE(dialog->Name[side]->isEnabled());
    EXPECT_EQ(dialog->Skill[side]->count(), 4);
    EXPECT_EQ(dialog->Style[side]->count(), 3);
  }
  EXPECT_EQ(dialog->Location->count(), int(PluginCatalog().LocationFiles().size()));
}

TEST_F(OpponentsTest, ChangingASeatGreetsOnceAndOkWritesItsLevels) {
  dialog->FormShow();
  Choose(0, "plaZira.dll");
  EXPECT_EQ(greetings, 1);
  Choose(0, "plaZira.dll");  // the same entry again
  EXPECT_EQ(greetings, 1);
  Choose(2, "plaKing_Talmo.dll");
  EXPECT_EQ(greetings, 2);
  dialog->Skill[0]->setCurrentIndex(0);  // Stupid!
  dialog->Style[0]->setCurrentIndex(2);  // Aggressive
  dialog->Skill[2]->setCurrentIndex(3);  // Expert
  dialog->Style[2]->setCurrentIndex(0);  // Conservative
  dialog->OkButtonClick();
  EXPECT_EQ(dialog->result(), 1);
  // Side n writes seat n + 2, and a skill is its list position plus one: side 0 at position 0
  // gives skill[2] = 1, side 2 at position 3 gives skill[4] = 4.
  EXPECT_EQ(gSavedSeatLevels.skill[2], 1);
  EXPECT_EQ(gSavedSeatLevels.style[2], 3);
  EXPECT_EQ(gSavedSeatLevels.skill[4], 4);
  EXPECT_EQ(gSavedSeatLevels.style[4], 1);
  // OK brings the live levels into line with the saved ones, byte for byte.
  EXPECT_EQ(std::memcmp(&gSeatLevels, &gSavedSeatLevels, sizeof gSeatLevels), 0);
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(2), "plaZira.dll");
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(4), "plaKing_Talmo.dll");
}

TEST_F(OpponentsTest, CancelChangesNothing) {
  dialog->FormShow();
  dialog->Skill[1]->setCurrentIndex(0);
  dialog->CancelButtonClick();
  EXPECT_EQ(dialog->result(), 2);
  // Side 1 is seat 3, which still holds the default from SetUp.
  EXPECT_EQ(gSavedSeatLevels.skill[3], kDefaultSeatLevels.skill[3]);
}

TEST_F(OpponentsTest, StylePositions) {
  EXPECT_EQ(StyleOfPosition(0), 1);
  EXPECT_EQ(StyleOfPosition(1), 2);
  EXPECT_EQ(StyleOfPosition(2), 3);
  // A combo box with nothing selected has index -1, which yields the middle style.
  EXPECT_EQ(StyleOfPosition(-1), 2);
}

TEST_F(OpponentsTest, JoinerSeatsAreReadOnly) {
  SetRole(TRole::Joiner);
  dialog->Levels = &gSeatLevels;
  dialog->FormShow();
  for (int side = 0; side < 3; ++side) {
    EXPECT_FALSE(dialog->Name[side]->isEnabled());
    EXPECT_FALSE(dialog->Skill[side]->isEnabled());
    ASSERT_EQ(dialog->Name[side]->count(), 1);
    // No player table yet: every seat reads as empty.
    EXPECT_EQ(dialog->Name[side]->itemText(0), "None");
    EXPECT_EQ(dialog->Skill[side]->currentText(), "Human");
    EXPECT_EQ(dialog->Style[side]->currentText(), "Human");
  }
  EXPECT_TRUE(dialog->Location->isEnabled());
  // Snapshot taken after FormShow, so the comparison covers only what OK does.
  const TSeatLevels before = gSeatLevels;
  dialog->OkButtonClick();
  EXPECT_EQ(greetings, 0);
  EXPECT_EQ(std::memcmp(&gSeatLevels, &before, sizeof before), 0);
}

}  // namespace
