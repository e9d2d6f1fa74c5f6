// SPDX-License-Identifier: MIT
// The About box: its picture and version, and the pokes answered only at the hour's minute.
#include "scene/AboutImage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <vector>

#include "engine/Tables.h"
#include "resources/ProgramResources.h"

namespace {

class AboutImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static because the application object keeps referring to them after this function has
    // returned.
    static int argc = 1;
    static char name[] = "scene_media_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    // The outcome of the first poke outlives the box it was made in, so without this reset one
    // test would decide the next.
    TfrmAboutImage::ResetPokes();
    gAboutHooks = StandaloneAboutHooks();
    // The hook reads the clock at each call, so a test can move the time while a box is open. It
    // captures the fixture, which is why TearDown puts the standalone hooks back before the
    // fixture goes away.
    gAboutHooks.now = [this] { return clock; };
    gAboutHooks.playSoundOnChannel0 = [this](int wave) { sounds.push_back(wave); };
    gAboutHooks.formatVersion = [] { return std::string("1.0c5"); };
  }
  void TearDown() override { gAboutHooks = StandaloneAboutHooks(); }
  QDateTime At(int hour, int minute) {
    return QDateTime(QDate(2026, 12, 18), QTime(hour, minute, 30));
  }

  QDateTime clock;
  std::vector<int> sounds;
};

TEST_F(AboutImageTest, ShowsTheProgramPictureAndVersion) {
  gResourceModule = ProgramResourceModule();
  TfrmAboutImage about;
  about.FormShow();
  EXPECT_EQ(about.Version->text().toStdString(), "Version 1.0c5");
  ASSERT_FALSE(about.Image1->pixmap().isNull());
  EXPECT_EQ(about.Image1->pixmap().size(), QSize(620, 420));
}

TEST_F(AboutImageTest, PokedAtTenPastTenItAnswersEightTimes) {
  // The pokes are answered when the minute equals the hour, here 10:10.
  clock = At(10, 10);
  TfrmAboutImage about;
  about.FormShow();
  about.Image1Click();
  EXPECT_EQ(about.Version->text().toStdString(), "Ow! Why'd you poke me like that?");
  // The moment of the first poke decides, not the time of the later ones.
  clock = At(10, 11);
  // Seven more pokes make eight. Clicks on the picture and on the version text advance the same
  // count, and each plays sound 9136; the ninth closes the box silently.
  for (int i = 1; i < 8; ++i) about.VersionClick();
  EXPECT_EQ(about.Version->text().toStdString(), "Medic!");
  EXPECT_EQ(sounds, std::vector<int>(8, 9136));
  EXPECT_EQ(about.result(), QDialog::Rejected);  // still open
  about.Image1Click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
  EXPECT_EQ(sounds.size(), 8u);
}

TEST_F(AboutImageTest, AnyOtherFirstPokeClosesForTheWholeRun) {
  clock = At(10, 11);
  TfrmAboutImage about;
  about.Image1Click();
  EXPECT_EQ(about.result(), QDialog::Accepted);
  // 11:11 would be answered if it were the first poke, but the one at 10:11 has already settled
  // the matter, even for a new box.
  clock = At(11, 11);
  TfrmAboutImage again;
  again.FormShow();
  again.Image1Click();
  EXPECT_EQ(again.result(), QDialog::Accepted);
  EXPECT_TRUE(sounds.empty());
}

}  // namespace
