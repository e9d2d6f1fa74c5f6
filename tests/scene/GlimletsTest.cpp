// SPDX-License-Identifier: MIT
// The custom picture puppet: pictures from files, the clipboard and drops, fitted into their
// frame; the five-entry list, the choice and its settings; sounds and what is sent.
#include "scene/Glimlets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/pictures/ImageFiles.h"
#include "platform/settings/SettingsStore.h"
#include "scene/PluginCatalog.h"

namespace fs = std::filesystem;

namespace {

// These tests drive the picture form through its public calls and read the results from global
// state: the five recent entries, the raw pointer to the chosen picture, and what the hooks
// recorded. The fixture replaces the hooks with lambdas that read its own fields, so a test can
// change the puppet or the network flag halfway and the form sees it at its next call. Sounds,
// messages and sent pictures are collected in vectors instead of reaching the user. Because the
// entries, the choice and the hooks outlive a test, they are reset both before and after it. The
// hooks are in place before the form is built, and the form goes before the pictures it works on.
class GlimletsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static;
    // the application itself is made once and shared by later tests.
    static int argc = 1;
    static char name[] = "scene_media_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    // The process id and the test name keep runs in parallel from sharing a folder; leftovers
    // under the same name are cleared before use.
    folder = fs::temp_directory_path() /
             ("ruvezo-glimlets-" + std::to_string(::getpid()) + "-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (auto& entry : gRecentGlimletPictures) entry.picture.reset(), entry.path.clear();
    ChosenGlimletPicture = nullptr;
    gGlimletLoading = gGlimletQuiet = 1;
    gGlimletHooks = StandaloneGlimletHooks();
    gGlimletHooks.playerPuppetFile = [this] { return puppet; };
    gGlimletHooks.playSound = [this](int wave) { sounds.push_back(wave); };
    gGlimletHooks.showMessage = [this](const std::string& text) { messages.push_back(text); };
    gGlimletHooks.isNetworkGame = [this] { return network; };
    gGlimletHooks.sendMyGlimletToAll = [this](const QImage* p) { sent.push_back(p); };
    glimlets = std::make_unique<TfrmGlimlets>();
  }
  // The lambdas capture this fixture, so the standalone hooks must be back before it is destroyed.
  void TearDown() override {
    glimlets.reset();
    for (auto& entry : gRecentGlimletPictures) entry.picture.reset(), entry.path.clear();
    ChosenGlimletPicture = nullptr;
    gGlimletHooks = StandaloneGlimletHooks();
    fs::remove_all(folder);
  }
  // Writes a real JPEG in one flat colour through the project's own encoder and returns its full
  // path; the tests care about size and name, not content.
  std::string Jpeg(const std::string& name, int w, int h) {
    TPicture p;
    p.width = w, p.height = h;
    p.pixels.assign(std::size_t(w) * h, 0xFF336699u);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeJpeg(p, 90, bytes));
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // Gives one item per slot, with "-" for an empty one. A pasted picture has no path and would
  // show as an empty string, so the two can be told apart.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& entry : gRecentGlimletPictures)
      paths.push_back(entry.picture ? fs::path(entry.path).filename().string() : "-");
    return paths;
  }

  fs::path folder;
  std::unique_ptr<TfrmGlimlets> glimlets;
  std::string puppet = "plaGlimlet_Gal.dll";
  std::vector<int> sounds;
  std::vector<std::string> messages;
  std::vector<const QImage*> sent;
  bool network = false;
};

TEST(GlimletFit, ShrinksIntoTheFrameOnly) {
  struct Case {
    int w, h, fw, fh;
  };
  // The frame is 64 by 80. 640x480 is limited by its width (a tenth, so 64x48) and 80x200 by its
  // height (80/200 = 0.4, so 32x80). 32x32 is not enlarged and 64x80 fits exactly.
  const Case cases[] = {{640, 480, 64, 48}, {32, 32, 32, 32}, {80, 200, 32, 80}, {64, 80, 64, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const TRect r = FittedGlimletRect(c.w, c.h);
    EXPECT_EQ(r.right - r.left, c.fw);
    EXPECT_EQ(r.bottom - r.top, c.fh);
  }
}

TEST_F(GlimletsTest, FilesAreFittedAndTheNewestIsChosen) {
  ASSERT_EQ(glimlets->LoadGlimletPictureFile(Jpeg("photo.jpg", 640, 480)), 0);
  ASSERT_TRUE(gRecentGlimletPictures[0].picture);
  EXPECT_EQ(gRecentGlimletPictures[0].picture->size(), QSize(64, 48));
  // The choice is not a copy but a pointer into the entry that owns the picture, so it must change
  // whenever that entry is emptied.
  EXPECT_EQ(ChosenGlimletPicture, gRecentGlimletPictures[0].picture.get());
  // The capitals in the extension check that its case does not matter.
  ASSERT_EQ(glimlets->LoadGlimletPictureFile(Jpeg("icon.JPEG", 32, 32)), 0);
  EXPECT_EQ(gRecentGlimletPictures[0].picture->size(), QSize(32, 32));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"icon.JPEG", "photo.jpg", "-", "-", "-"}));
  EXPECT_TRUE(glimlets->PictureItems[0]->isChecked());
  EXPECT_FALSE(glimlets->PictureItems[1]->isChecked());
  EXPECT_FALSE(glimlets->PictureItems[2]->isEnabled());
}

TEST_F(GlimletsTest, BadFilesGiveTheirMessageAndChangeNothing) {
  glimlets->LoadGlimletPictureFile(Jpeg("good.jpg", 40, 40));
  const std::string png = (folder / "shot.png").string();
  std::ofstream(png) << "png";
  const std::string damaged = (folder / "bad.jpg").string();
  // The file starts with the JPEG marker bytes, so a look at the signature alone would accept it;
  // only decoding shows that it is damaged.
  std::ofstream(damaged) << "\xFF\xD8\xFF garbage";
  const std::string renamed = (folder / "photo.bmp").string();
  std::ofstream(renamed) << "BM not really";
  EXPECT_EQ(glimlets->LoadGlimletPictureFile(png), -1);
  EXPECT_EQ(glimlets->LoadGlimletPictureFile(damaged), -1);
  EXPECT_EQ(glimlets->LoadGlimletPictureFile(renamed), -1);
  EXPECT_EQ(glimlets->LoadGlimletPictureFile((folder / "missing.jpg").string()), -1);
  // Only the extension .png gives the unsupported type message. A wrong content and a missing file
  // share the other one.
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Unsupported image file type.  Only BMP and JPEG files may be used for "
                "Glimlet images.",
                "An error occurred opening the file.", "An error occurred opening the file.",
                "An error occurred opening the file."}));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"good.jpg", "-", "-", "-", "-"}));
}

TEST_F(GlimletsTest, SixthDropsTheOldestAndRemovalMovesTheRestUp) {
  for (int i = 1; i <= 6; ++i)
    glimlets->LoadGlimletPictureFile(Jpeg(std::to_string(i) + ".jpg", 10, 10));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"6.jpg", "5.jpg", "4.jpg", "3.jpg", "2.jpg"}));
  // Index 2 is 4.jpg. Removing it moves 3.jpg and 2.jpg up one slot, empties the last and leaves
  // nothing chosen, rather than choosing a neighbour.
  glimlets->SelectGlimletPicture(2);
  glimlets->RemoveChosenGlimletPicture();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"6.jpg", "5.jpg", "3.jpg", "2.jpg", "-"}));
  EXPECT_EQ(ChosenGlimletPicture, nullptr);
}

TEST_F(GlimletsTest, PasteNeedsAGlimletAndAPicture) {
  // LoadGlimletSettings leaves this flag at 0 too, so the pastes below run as they would after
  // start-up.
  gGlimletLoading = 0;
  gGlimletHooks.clipboardImage = [] { return QImage(); };
  // The clipboard is empty here as well, yet the message is about the puppet: that check comes
  // first.
  puppet = "plaZira.dll";
  glimlets->PasteGlimletPicture();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("only be pasted when your puppet is set"), std::string::npos);
  puppet = "plaGlimlet_Guy.dll";
  glimlets->PasteGlimletPicture();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[1].find("when there is a picture on the clipboard"), std::string::npos);

  QImage shot(300, 300, QImage::Format_RGB32);
  shot.fill(Qt::red);
  gGlimletHooks.clipboardImage = [&] { return shot; };
  glimlets->PasteGlimletPicture();  // the first change after start-up is silent
  glimlets->PasteGlimletPicture();
  // Four pastes give three sounds: 9140 for each of the two refusals, nothing for the first
  // picture taken, and 9141 for the second.
  EXPECT_EQ(sounds, (std::vector<int>{9140, 9140, 9141}));
  EXPECT_EQ(gRecentGlimletPictures[0].picture->size(), QSize(64, 64));
  // A pasted picture has no file name to show, so its menu entry gets a fixed caption.
  EXPECT_EQ(gRecentGlimletPictures[0].path, "");
  EXPECT_EQ(glimlets->PictureItems[0]->text().toStdString(), "Pasted Image");
}

TEST_F(GlimletsTest, DropWorksWithoutAGlimletButTheFileDialogDoesNot) {
  puppet = "plaZira.dll";
  int asked = 0;
  gGlimletHooks.chooseFiles = [&] {
    ++asked;
    // An empty list stands for a dialog closed without a choice.
    return QStringList();
  };
  glimlets->SetGlimletFromFile();
  // The puppet is checked before the dialog opens, so the user is not asked for a file that would
  // then be refused.
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(glimlets->LoadGlimletPictureFile(Jpeg("dropped.jpg", 20, 20)), 0);
  EXPECT_FALSE(glimlets->PictureItems[0]->isEnabled());  // listed, but not for this puppet
  puppet = "plaGlimlet_Gal.dll";
  const std::string chosen = Jpeg("chosen.jpg", 20, 20);
  gGlimletHooks.chooseFiles = [&] { return QStringList{QString::fromStdString(chosen)}; };
  glimlets->SetGlimletFromFile();
  EXPECT_EQ(Paths()[0], "chosen.jpg");
}

TEST_F(GlimletsTest, SettingsComeBackInOrderWithTheChoiceFoundByPath) {
  TSettingsStore store((folder / "settings").string());
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open("Software\\Quillvane\\Glimlets\\1.0", true));
  // Each load goes to the front, so the list is c, b, a and index 1 is b.jpg.
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    glimlets->LoadGlimletPictureFile(Jpeg(name, 8, 8));
  glimlets->SelectGlimletPicture(1);  // b
  gPersonaGender = 2;
  glimlets->SaveGlimletSettings(key);
  std::int32_t index = 0;
  ASSERT_TRUE(key.ReadInteger("22000", index));
  EXPECT_EQ(index, 1);

  // c.jpg disappears: b moves from index 1 to 0, and is still the one chosen.
  fs::remove(folder / "c.jpg");
  // Memory is wiped and the gender changed, so whatever is found after loading can only have come
  // from the store.
  for (auto& entry : gRecentGlimletPictures) entry.picture.reset(), entry.path.clear();
  ChosenGlimletPicture = nullptr;
  gPersonaGender = 1;
  glimlets->LoadGlimletSettings(key);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"b.jpg", "a.jpg", "-", "-", "-"}));
  // The saved index 1 would now mean a.jpg; matching by path finds b.jpg at index 0.
  EXPECT_EQ(ChosenGlimletPicture, gRecentGlimletPictures[0].picture.get());
  EXPECT_EQ(gPersonaGender, 2);
  EXPECT_EQ(gGlimletLoading, 0);

  // Nothing chosen: an empty entry is not taken for the choice.
  ChosenGlimletPicture = nullptr;
  // Slots 2 to 4 hold null pictures, which equal the null choice; a plain pointer search would
  // save 2 instead of -1.
  glimlets->SaveGlimletSettings(key);
  ASSERT_TRUE(key.ReadInteger("22000", index));
  EXPECT_EQ(index, -1);
  for (auto& entry : gRecentGlimletPictures) entry.picture.reset(), entry.path.clear();
  glimlets->LoadGlimletSettings(key);
  EXPECT_EQ(ChosenGlimletPicture, gRecentGlimletPictures[0].picture.get());  // the newest read
}

TEST_F(GlimletsTest, MyPuppetSubmenuChoosesAndChecksTheUsersPuppet) {
  const fs::path data = folder / "data";
  fs::create_directories(data / "Plug Ins" / "CE Bob");
  PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), data.string());
  glimlets->BuildMyPuppetMenu();
  ASSERT_EQ(glimlets->CEFile, std::vector<std::string>{"Plug Ins\\CE Bob"});
  EXPECT_EQ(glimlets->PlaFile, PluginCatalog().ListedPlayerFiles());
  const QList<QAction*> entries = glimlets->MyPuppet1->actions();
  // The folder entries come first in the submenu, followed by one entry for each listed player
  // file.
  ASSERT_EQ(entries.size(), int(1 + glimlets->PlaFile.size()));
  EXPECT_EQ(entries[0]->text(), "CE Bob");
  int profiles = 0;
  // Writes the field that playerPuppetFile reads, so the menu sees the new puppet when it updates
  // its check marks.
  gGlimletHooks.setPlayerPuppetFile = [this](const std::string& file) { puppet = file; };
  gGlimletHooks.sendMyPlayerProfile = [&] { ++profiles; };
  entries[0]->trigger();
  EXPECT_EQ(puppet, "Plug Ins\\CE Bob");
  EXPECT_EQ(profiles, 1);
  EXPECT_TRUE(entries[0]->isChecked());
  // Not a custom-picture puppet now: its pictures stay listed but cannot be picked.
  glimlets->LoadGlimletPictureFile(Jpeg("me.jpg", 8, 8));
  EXPECT_FALSE(glimlets->PictureItems[0]->isEnabled());
  // The catalog is shared by the whole process, so it is scanned again without this test's folder,
  // which is about to be deleted.
  PluginCatalog().Scan(std::getenv("RUVEZO_PLUGIN_DIR"), fs::temp_directory_path().string());
}

TEST_F(GlimletsTest, EveryChangeIsSentInANetworkGame) {
  network = true;
  glimlets->LoadGlimletPictureFile(Jpeg("one.jpg", 8, 8));
  glimlets->LoadGlimletPictureFile(Jpeg("two.jpg", 8, 8));
  glimlets->SelectGlimletPicture(1);
  glimlets->RemoveChosenGlimletPicture();
  // Two loads, one selection and one removal make four sends, the last a null picture. The
  // recorded pointers are only compared with null, because the list may have freed their pictures
  // by now.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent.back(), nullptr);
  EXPECT_NE(sent[0], nullptr);
}

}  // namespace
