// SPDX-License-Identifier: MIT
// The dialogs inside the program: one file dropped on the main window becomes a custom picture,
// and rules set in the dialog come back from the settings.
#include "app/DialogWiring.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "app/DialogHooks.h"
#include "app/Gamerules.h"
#include "app/Settings.h"
#include "engine/Tables.h"
#include "scene/Glimlets.h"
#include "tests/app/DialogTestSupport.h"
#include "tests/app/SettingsTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Tests the dialogs as wired to the program: files dropped on a window, rules saved and loaded
// again, and where the About box is placed. The first two work through global hooks and settings,
// which they reset, and through files in the temporary folder that they remove at the end. The
// placement test needs no window, as it runs a table of rectangles through one function.
TEST(DialogWiring, OneDroppedFileBecomesTheCustomPictureAndSeveralAreRefused) {
  DialogTestApp();
  QWidget window;
  ConnectDialogs(&window);
  std::vector<std::string> messages;
  // Set after ConnectDialogs so that this version is the one in force; it collects the messages
  // for the checks below.
  gGlimletHooks.showMessage = [&](const std::string& text) { messages.push_back(text); };
  gGlimletHooks.playerPuppetFile = [] { return std::string("plaZira.dll"); };
  if (!frmGlimlets) frmGlimlets = new TfrmGlimlets;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("ruvezo-dialog-drop-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path good = folder / "me.bmp", bad = folder / "broken.jpg";
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(QString::fromStdString(good.string()), "BMP"));
  std::ofstream(bad) << "not a picture";
  window.show();
  auto dropFiles = [&](const std::vector<fs::path>& files) {
    QList<QUrl> urls;
    for (const fs::path& file : files)
      urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    QMimeData mime;
    mime.setUrls(urls);
    // A drop is preceded by a drag enter, which the window must accept. sendEvent delivers both
    // before it returns, so the mime data can live on the stack.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
  };

  // Two good files at once: refused, nothing read.
  dropFiles({good, good});
  EXPECT_EQ(messages, std::vector<std::string>{"Please drop only one image file at a time."});
  EXPECT_FALSE(gRecentGlimletPictures[0].picture);

  messages.clear();
  dropFiles({good});
  // An assertion, because the picture is dereferenced below; on failure it prints how many
  // messages came instead.
  ASSERT_TRUE(gRecentGlimletPictures[0].picture) << messages.size();
  EXPECT_EQ(gRecentGlimletPictures[0].path, good.string());
  // The 200 x 100 picture is scaled to 64 wide with its proportions kept: 100 * 64 / 200 = 32.
  EXPECT_EQ(gRecentGlimletPictures[0].picture->size(), QSize(64, 32));
  EXPECT_TRUE(messages.empty());

  dropFiles({bad});
  EXPECT_EQ(messages, std::vector<std::string>{"An error occurred opening the file."});
  // The broken file must neither replace the first entry nor add a second one.
  EXPECT_EQ(gRecentGlimletPictures[0].path, good.string());
  EXPECT_FALSE(gRecentGlimletPictures[1].picture);
  // The hooks capture this test's local variables, so they must not outlive it.
  gGlimletHooks = StandaloneGlimletHooks();
  gDialogHooks = StandaloneDialogHooks();
  fs::remove_all(folder);
}

// The rules go from the dialog to the globals, into a file and back. The globals are reset in
// between, so the final values can only have come from the file.
TEST(DialogWiring, RulesFromTheDialogComeBackFromTheSettings) {
  DialogTestApp();
  SetRole(TRole::Solo);
  ResetSettingsGlobals();
  gDialogHooks = StandaloneDialogHooks();
  Tfrmgamerules dialog;
  dialog.Rules = gSavedGameRules;
  dialog.FormShow();
  // The indexes are positions in the lists, not values: 4 comes back as 2000 and 12 as 25.
  dialog.gameTo->setCurrentIndex(4);
  dialog.sandbagsCount->setCurrentIndex(12);
  dialog.leadStyle->setCurrentIndex(0);
  dialog.Button2Click();

  const fs::path file =
      fs::temp_directory_path() / ("ruvezo-dialog-rules-settings-" + std::to_string(::getpid()));
  fs::remove(file);
  TSettingsHostDefaults host;
  {
    // The inner block ends this store before a second one reads the same file.
    TSettingsStore store(file.string());
    ASSERT_TRUE(SaveSettingsTo(store, host));
  }
  ResetSettingsGlobals();
  // by value: a packed record's 32-bit fields may be misaligned
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 500);
  TSettingsStore store(file.string());
  ASSERT_TRUE(store.Load());
  LoadSettingsFrom(store, host);
  EXPECT_EQ(int{gSavedGameRules.gameTo}, 2000);
  EXPECT_EQ(int{gSavedGameRules.sandbagsCount}, 25);
  EXPECT_EQ(gSavedGameRules.leadStyle, kLeadDealersLeft);
  fs::remove(file);
}

}  // namespace

namespace {

// An empty ownerFrame means there is no owner. The title bar's height is ownerClient's top less
// ownerFrame's top.
struct PlaceCase {
  const char* what;
  QRect screen, ownerFrame, ownerClient;
  QPoint expected;
};

// The About box is 621 x 421; an owner's title bar is the strip of its frame above its client.
const PlaceCase kPlaceCases[] = {
    {"no owner yet: centred", {0, 0, 1024, 768}, {}, {}, {201, 173}},
    {"owner whose title bar is clear of the centre",
     {0, 0, 1024, 768},
     {202, 147, 620, 460},
     {203, 166, 618, 440},
     {201, 173}},
    {"title bar across the centre: below it",
     {0, 0, 1024, 768},
     {100, 180, 640, 480},
     {101, 200, 638, 459},
     {201, 200}},
    {"no room below the title bar: above it",
     {0, 0, 1024, 768},
     {100, 500, 640, 480},
     {101, 520, 638, 459},
     {201, 79}},
    {"a second screen to the right", {1024, 0, 1280, 1024}, {}, {}, {1353, 301}},
    {"a screen smaller than the box: its top left corner", {0, 0, 600, 400}, {}, {}, {0, 0}},
};

}  // namespace

// Centring on 1024 x 768 gives (1024 - 621) / 2 = 201 and (768 - 421) / 2 = 173. A title bar from
// 180 to 200 would cross that box, so it moves down to 200. With the bar from 500 to 520 the box
// would end at 941, past the screen, so it goes above, at 500 - 421 = 79.
TEST(DialogWiring, AboutBoxIsCentredOnTheScreenAndClearOfTheTitleBar) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.what);
    const QPoint at = AboutBoxPlace(QSize(621, 421), c.screen, c.ownerFrame, c.ownerClient);
    EXPECT_EQ(at, c.expected);
    const QRect box(at, QSize(621, 421));
    // A screen smaller than the box can't contain it; there only the expected corner is checked.
    if (c.screen.width() >= 621 && c.screen.height() >= 421) {
      EXPECT_TRUE(c.screen.contains(box));
    }
    if (!c.ownerFrame.isEmpty()) {
      EXPECT_FALSE(
          box.intersects(QRect(c.ownerFrame.left(), c.ownerFrame.top(), c.ownerFrame.width(),
                               c.ownerClient.top() - c.ownerFrame.top())));
    }
  }
}
