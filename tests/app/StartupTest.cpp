// SPDX-License-Identifier: MIT
// Whatever the user's files hand the program at start-up (a remembered picture, damaged or
// missing plug-ins, a damaged settings file) it reports and goes on to the table; a request to
// end during the start-up's questions ends it as a close of the main window does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>
#include <csignal>

#include "app/EndRequests.h"
#include "app/Opponents.h"
#include "platform/pictures/ImageFiles.h"
#include "platform/settings/SettingsStore.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "tests/app/ProgramTestSupport.h"
#include "tests/platform/pictures/JpegBomb.h"

namespace fs = std::filesystem;

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The program's folder is one of the test's own, holding the build's plug-ins and whatever damaged
// ones a case adds, so that no other test sees them.
class Startup : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    built_ = std::getenv("RUVEZO_PLUGIN_DIR");
    program_ = folder_ / "program";
    fs::create_directories(program_);
    for (const auto& entry : fs::directory_iterator(built_))
      fs::create_symlink(entry.path(), program_ / entry.path().filename());
    ::setenv("RUVEZO_PLUGIN_DIR", program_.c_str(), 1);
  }
  void TearDown() override {
    ProgramTest::TearDown();
    ::setenv("RUVEZO_PLUGIN_DIR", built_.c_str(), 1);
  }

  std::string SettingsText() override { return ProgramTest::SettingsText() + puppetKey_; }

  void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A copy of one of the build's plug-ins, cut to a third: it no longer opens.
  void PutDamagedCopy(const char* of, const char* as) {
    std::ifstream in(built_ + "/" + of, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    bytes.resize(bytes.size() / 3);
    fs::remove(program_ / as);
    WriteFile(program_ / as, bytes);
  }
  // What the settings file holds after the program has ended.
  std::string Saved(const char* key, const char* name) {
    TSettingsStore store((folder_ / "settings").string());
    store.Load();
    TSettingsKey k(store);
    std::string text;
    if (k.Open(key, false) && !k.ReadString(name, text)) {
      std::int32_t number = 0;
      if (k.ReadInteger(name, number)) text = std::to_string(number);
    }
    return text;
  }
  // The game key's seat and location lines, each ending in a line feed.
  void RememberInGameKey(const std::string& lines) {
    const std::string settings = folder_ / "settings";
    std::string text = SettingsText();
    text.insert(text.find("[Software\\Quillvane\\Glimlets"), lines);
    std::ofstream(settings) << text;
  }
  void AtTheTable() {
    EXPECT_TRUE(frmmain->isVisible());
    EXPECT_STREQ(frmLocation->StatusBoxText, "Click here to begin");
    EXPECT_NE(frmLocation->LocationModule, nullptr);
    for (int seat = 2; seat <= 4; ++seat)
      EXPECT_NE(frmPlayers->GetPuppetRecord(seat)->PlugInModule, nullptr) << seat;
  }

  std::string built_;
  fs::path program_;
  std::string puppetKey_;  // more values of the puppet key
};

TEST_F(Startup, ARememberedPictureReachesTheTable) {
  TPicture face;
  face.width = 40;
  face.height = 50;
  face.pixels.assign(40 * 50, 0xFF336699u);
  std::vector<std::uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(face, 90, jpeg));
  const fs::path picture = folder_ / "me.jpg";
  WriteFile(picture, jpeg);
  puppetKey_ = "\"22001\"=string:\"" + picture.string() + "\"\n\"22000\"=dword:00000000\n";
  std::ofstream(folder_ / "settings") << SettingsText();
  Start();
  AtTheTable();
  EXPECT_THAT(boxes_, ::testing::IsEmpty());
  ASSERT_TRUE(gRecentGlimletPictures[0].picture);
  EXPECT_EQ(gRecentGlimletPictures[0].path, picture.string());
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(4), "plaRodoVudir.dll");
}

TEST_F(Startup, APictureThatWouldTakeMinutesIsRefusedAndForgotten) {
  const fs::path bomb = folder_ / "bomb.jpg";
  WriteFile(bomb, ProgressiveJpegBomb(4096, 4096, 10000, 3));
  puppetKey_ = "\"22001\"=string:\"" + bomb.string() + "\"\n\"22000\"=dword:00000000\n";
  std::ofstream(folder_ / "settings") << SettingsText();
  Start();
  AtTheTable();
  EXPECT_THAT(boxes_, Contains("An error occurred opening the file."));
  frmmain->close();
  EXPECT_EQ(Saved("Software\\Quillvane\\Glimlets\\1.0", "22001"), "");
}

TEST_F(Startup, DamagedAndMissingPlayerPlugInsAreReportedAndReplaced) {
  PutDamagedCopy("plaZira.dll", "plaBroken.dll");
  // A whole library without a puppet's pictures.
  fs::copy_file(built_ + "/locTitanic.dll", program_ / "plaHollow.dll");
  RememberInGameKey(
      "\"400\"=string:\"plaBroken.dll\"\n\"401\"=string:\"plaHollow.dll\"\n"
      "\"402\"=string:\"plaRemoved.dll\"\n");
  Start();
  AtTheTable();
  EXPECT_THAT(boxes_, Contains("The player plugin \"plaBroken.dll\" is damaged or incomplete, so "
                               "\"plaKing_Talmo.dll\" takes its place."));
  EXPECT_THAT(boxes_, Contains("The player plugin \"plaHollow.dll\" is damaged or incomplete, so "
                               "\"plaZira.dll\" takes its place."));
  EXPECT_THAT(boxes_, Contains("The player plugin \"plaRemoved.dll\" could not be found, so "
                               "\"plaRodoVudir.dll\" takes its place."));
  EXPECT_EQ(boxes_.size(), 3u);
  frmmain->close();
  EXPECT_EQ(Saved("Software\\Quillvane\\Ruvezo\\1.0", "400"), "plaKing_Talmo.dll");
  EXPECT_EQ(Saved("Software\\Quillvane\\Ruvezo\\1.0", "401"), "plaZira.dll");
  EXPECT_EQ(Saved("Software\\Quillvane\\Ruvezo\\1.0", "402"), "plaRodoVudir.dll");
}

TEST_F(Startup, ASeatWhoseDefaultIsDamagedTooTakesTheFirstPlugInThatLoads) {
  PutDamagedCopy("plaZira.dll", "plaBroken.dll");
  PutDamagedCopy("plaKing_Talmo.dll", "plaKing_Talmo.dll");
  RememberInGameKey("\"400\"=string:\"plaBroken.dll\"\n");
  Start();
  AtTheTable();
  // In name order plaBroken and plaGlimlet_Gal come first; the damaged one is passed over.
  EXPECT_THAT(boxes_, Contains("The player plugin \"plaBroken.dll\" is damaged or incomplete, so "
                               "\"plaGlimlet_Gal.dll\" takes its place."));
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(2), "plaGlimlet_Gal.dll");
}

TEST_F(Startup, ADamagedLocationGivesWayToTheDefault) {
  PutDamagedCopy("locTitanic.dll", "locBroken.dll");
  RememberInGameKey("\"399\"=string:\"locBroken.dll\"\n");
  Start();
  AtTheTable();
  EXPECT_STREQ(frmLocation->LocationFileName, "locTitanic.dll");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_THAT(boxes_[0], HasSubstr("Error loading location plugin locBroken.dll."));
}

TEST_F(Startup, ALocationNamedByAPathIsNoLocation) {
  // The file the path names is a whole location, but no file outside the plug-in folder is read.
  fs::copy_file(built_ + "/locTitanic.dll", folder_ / "locElsewhere.dll");
  RememberInGameKey("\"399\"=string:\"" + (folder_ / "locElsewhere.dll").string() + "\"\n");
  Start();
  AtTheTable();
  EXPECT_STREQ(frmLocation->LocationFileName, "locTitanic.dll");
}

TEST_F(Startup, OneBadLineOfTheSettingsCostsOnlyItsOwnValue) {
  puppetKey_ = "\"20008\"=dword:00000004\n\"20003\"=dword:1\n\"20002\"=string:\"Ann\"\n";
  std::ofstream(folder_ / "settings") << SettingsText();
  Start();
  AtTheTable();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_THAT(boxes_[0], HasSubstr("line 8: a number is not eight hexadecimal digits"));
  EXPECT_THAT(boxes_[0], HasSubstr((folder_ / "settings.damaged").string()));
  EXPECT_EQ(gGameSpeed, 4);
  EXPECT_STREQ(gPlayerName, "Ann");
  EXPECT_STREQ(gPlayerInitials, "ABC");  // the damaged value's default
  frmmain->close();
  EXPECT_EQ(Saved("Software\\Quillvane\\Glimlets\\1.0", "20008"), "4");
  EXPECT_TRUE(TSettingsStore((folder_ / "settings").string()).Load()) << "written whole again";
}

// A request to end from outside, while one of the start-up's questions waits for an answer.
class EndDuringAQuestion : public Startup {
 protected:
  void SetUp() override {
    Startup::SetUp();
    EndOnSignals(qApp);
    boxCloser_->stop();
    // The question stays open until the signal has come and answered it.
    signaller_ = new QTimer;
    signaller_->setInterval(10);
    QObject::connect(signaller_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      if (signalled_) {
        // Still open long after the signal: closed here, so the test fails rather than hangs.
        if (std::chrono::steady_clock::now() - signalledAt_ > std::chrono::seconds(10)) {
          stuck_ = true;
          box->close();
        }
        return;
      }
      boxes_.push_back(box->text().toStdString());
      signalled_ = true;
      signalledAt_ = std::chrono::steady_clock::now();
      ::kill(::getpid(), SIGTERM);
    });
    signaller_->start();
  }
  void TearDown() override {
    delete signaller_;
    Startup::TearDown();
  }
  // Starts the program and waits until it has closed its main window of its own accord.
  void StartAndSeeItEnd() {
    CreateProgramWindows();
    frmmain->show();
    frmmain->activateWindow();
    EXPECT_TRUE(WaitFor([] { return frmmain->StartedUp() && !frmmain->isVisible(); }));
    EXPECT_TRUE(signalled_);
    EXPECT_FALSE(stuck_) << "the question was still open after the signal";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  QTimer* signaller_ = nullptr;
  bool signalled_ = false, stuck_ = false;
  std::chrono::steady_clock::time_point signalledAt_;
};

TEST_F(EndDuringAQuestion, TheFullScreenQuestionIsAnsweredNoAndTheSettingsSaved) {
  std::string text = SettingsText();
  text.erase(text.find("\"123\"=dword:00000000\n"), 21);
  std::ofstream(folder_ / "settings") << text;
  StartAndSeeItEnd();
  EXPECT_THAT(boxes_, Contains(HasSubstr("Run in full screen mode?")));
  EXPECT_EQ(Saved("Software\\Quillvane\\Glimlets\\1.0", "123"), "0");
  EXPECT_EQ(Saved("Software\\Quillvane\\Ruvezo\\1.0", "150"), "0");
}

TEST_F(EndDuringAQuestion, TheFirstRunOfferIsDeclinedAndTheSettingsSaved) {
  std::string text = SettingsText();
  text.erase(text.find("\"150\"=dword:00000000\n"), 21);
  std::ofstream(folder_ / "settings") << text;
  StartAndSeeItEnd();
  EXPECT_THAT(boxes_, Contains(HasSubstr("Because this is the first time you are playing")));
  EXPECT_EQ(Saved("Software\\Quillvane\\Ruvezo\\1.0", "150"), "0");
  EXPECT_FALSE(frmOpponents && frmOpponents->isVisible());
}

}  // namespace
