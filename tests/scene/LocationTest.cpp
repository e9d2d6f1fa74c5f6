// SPDX-License-Identifier: MIT
// Loading location plug-ins: rectangles, views, names, menus, start-up resolution, damage.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "tests/scene/SceneTestSupport.h"

using fixture::FixtureViewColour;

// Loads small fixture plug-ins into the location object and checks what it takes from them:
// rectangles, the run of views, names, menu entries and sounds. Most tests call Load, which
// corrects the view, composes the background and updates the menus, and then read the object's
// fields or pixels of the picture. Messages, traces, width changes and terminations are recorded
// by the test fixture, so error paths can be followed to their end. A failed load must leave the
// earlier location working, and a few tests depend on the order of two loads.
TEST(ParseLocationRect, OrderIsTopLeftBottomRight) {
  TRect r{};
  ASSERT_TRUE(ParseLocationRect("10,20,30,40", r));
  // The text lists top, left, bottom, right, while TRect lists left, top, right, bottom:
  // 10,20,30,40 becomes {20, 10, 40, 30}.
  EXPECT_EQ(r, (TRect{20, 10, 40, 30}));
  // Blanks around a number and a minus sign are accepted, and a right edge smaller than the left
  // is passed on unchanged.
  ASSERT_TRUE(ParseLocationRect(" -1, 1000 ,0,0", r));
  EXPECT_EQ(r, (TRect{1000, -1, 0, 0}));
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "a,2,3,4", "1,,3,4", "1,2,3,4x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseLocationRect(bad, r));
  }
}

TEST_F(SceneTest, MissingRectangleIsReportedOncePerLocationAndId) {
  Load("locFix_Room.dll");
  // Painting asks for the same rectangle again and again, so only the first failure for an id
  // gives a message; each failure returns an empty rectangle.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(location->GetLocationRect(999), (TRect{0, 0, 0, 0}));
  location->GetLocationRect(998);
  EXPECT_EQ(messages, (std::vector<std::string>{"Error loading location rectangle id 999.",
                                                "Error loading location rectangle id 998."}));
  // Loading again, even the same file, forgets which ids were reported, so 999 gives a third
  // message.
  Load("locFix_Room.dll");
  location->GetLocationRect(999);
  EXPECT_EQ(messages.size(), 3u);
  TRect r{};
  // This lookup tells its caller by the return value and gives no message, which suits optional
  // rectangles.
  EXPECT_FALSE(location->FindLocationRect(997, r));
  EXPECT_EQ(messages.size(), 3u);
}

TEST_F(SceneTest, ViewsAreTheUnbrokenRunWithRandomForTwoOrMore) {
  QMenu views;
  location->SetViewMenu(&views);
  Load("locFix_Room.dll");
  // Views are counted from 151 up to the first gap. 153 is absent, so the run ends at 152.
  EXPECT_EQ(location->LastViewId(), 152);  // 154 is never used
  QStringList captions;
  for (QAction* a : views.actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"First View", "View 152", "Random"}));
  EXPECT_TRUE(views.isEnabled());
  EXPECT_TRUE(views.actions()[0]->isChecked());

  views.actions()[1]->trigger();
  EXPECT_EQ(location->ViewId, 152);
  const TRect at = location->GetLocationRect(kLocViewRect);
  EXPECT_EQ(Pixel(at.left, at.top), FixtureViewColour(152));
  EXPECT_TRUE(views.actions()[1]->isChecked());

  Load("locSingle.dll");
  EXPECT_EQ(views.actions().size(), 1);
  // -1 asks for a random view. With a single view the draw can only give 151, though the menu
  // offers no "Random" entry.
  location->ViewId = -1;
  for (int k = 0; k < 3; ++k) {
    location->ComposeBackground();
    EXPECT_EQ(Pixel(at.left, at.top), FixtureViewColour(151));
  }

  Load("fixViewless.dll");
  EXPECT_TRUE(views.actions().isEmpty());
  EXPECT_FALSE(views.isEnabled());
  EXPECT_EQ(location->ViewId, 0);
}

TEST_F(SceneTest, ViewIdIsCorrectedOnEveryLoad) {
  // An id inside the run is kept and one outside it falls back to 151. -1 survives in a location
  // with several views, and a location without views turns every value into 0.
  struct Case {
    std::int16_t before;
    const char* file;
    std::int16_t after;
  } const cases[] = {
      {160, "locFix_Room.dll", 151}, {152, "locFix_Room.dll", 152}, {150, "locFix_Room.dll", 151},
      {-1, "locFix_Room.dll", -1},   {0, "locFix_Room.dll", 151},   {152, "locSingle.dll", 151},
      {152, "fixViewless.dll", 0},   {-1, "fixViewless.dll", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " from " + std::to_string(c.before));
    location->ViewId = c.before;
    Load(c.file);
    EXPECT_EQ(location->ViewId, c.after);
  }
}

TEST_F(SceneTest, RandomViewIsDrawnFromTheRunAtEveryComposition) {
  // A fixed seed makes the draws repeat from run to run, so the test cannot fail by chance.
  SeedRandom(7);
  location->ViewId = -1;
  Load("locFix_Room.dll");
  const TRect at = location->GetLocationRect(kLocViewRect);
  std::set<std::uint32_t> seen;
  for (int k = 0; k < 40; ++k) {
    location->ComposeBackground();
    seen.insert(Pixel(at.left, at.top));
  }
  // Equality of the sets checks both sides: each view of the run turned up, and nothing outside
  // it, such as 154, was drawn.
  EXPECT_EQ(seen, (std::set<std::uint32_t>{FixtureViewColour(151), FixtureViewColour(152)}));
}

TEST_F(SceneTest, DisplayNames) {
  char name[256];
  struct Case {
    const char* file;
    const char* shown;
  } const cases[] = {
      {"locFix_Room.dll", "Fix Room"},       // from the file name, blanks for underscores
      {"fixViewless.dll", "Viewless Hall"},  // not "loc...": its string 50501
  };
  for (const Case& c : cases) {
    Load(c.file);
    location->GetLocationDisplayName(name);
    EXPECT_STREQ(name, c.shown);
  }
}

TEST_F(SceneTest, LocationMenuListsLocFilesWithTheirCaptions) {
  QMenu menu;
  location->BuildLocationMenu(&menu);
  QStringList captions;
  for (QAction* a : menu.actions()) captions << a->text();
  // fixViewless.dll does not match loc*.dll; locSingle has no display name string.
  EXPECT_EQ(captions, (QStringList{"Fixture Room", "Single"}));
  // The check mark follows a load made outside the menu too, not only a click on an entry.
  Load("locSingle.dll");
  EXPECT_FALSE(menu.actions()[0]->isChecked());
  EXPECT_TRUE(menu.actions()[1]->isChecked());
  menu.actions()[0]->trigger();
  EXPECT_STREQ(location->LocationFileName, "locFix_Room.dll");
  EXPECT_TRUE(menu.actions()[0]->isChecked());
  EXPECT_FALSE(menu.actions()[1]->isChecked());
}

TEST_F(SceneTest, ClientWidthFollowsTheFirstLocationOnly) {
  Load("locFix_Room.dll");
  Load("fixViewless.dll");
  // Two loads leave one recorded width: the window keeps the first location's width, while the
  // picture takes the size of the second.
  EXPECT_EQ(clientWidths, (std::vector<int>{fixture::kTableW}));
  EXPECT_EQ(location->ScenePicture.width, fixture::kWideTableW);
}

TEST_F(SceneTest, ADamagedOrMissingPlugInLeavesTheTableAsItWas) {
  Load("locFix_Room.dll");
  const TPicture before = location->BackgroundPicture;
  QTemporaryDir dir;
  QFile source(QString::fromStdString(FixtureFolder() + "/locFix_Room.dll"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  QFile damaged(dir.filePath("locBroken.dll"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // A third of the bytes gives a file that exists and starts correctly but ends too early.
  damaged.write(bytes.left(bytes.size() / 3));
  damaged.close();
  QFile::copy(source.fileName(), dir.filePath("locWhole.dll"));
  // Only later lookups use the new folder; the location already loaded stays in use.
  location->SetPlugInFolder(dir.path().toStdString());

  // True means failure for both calls.
  EXPECT_TRUE(location->SwitchLocationPlugIn("locBroken.dll"));
  EXPECT_TRUE(location->LoadLocationPlugIn("locNowhere.dll"));
  // A name is a file of the plug-in folder, never a path, however whole the file it points to.
  const std::string whole = dir.filePath("locWhole.dll").toStdString();
  // The whole copy is named by its full path, by a path that leaves the folder and returns to it,
  // and the last name is the parent folder itself. The first two would load if paths were
  // followed.
  for (const std::string& path : {whole, "../" + dir.path().split('/').last().toStdString() +
                                              "/locWhole.dll", std::string("..")})
    EXPECT_TRUE(location->LoadLocationPlugIn(path)) << path;
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0].rfind("Error loading location plugin locBroken.dll. (current directory is ",
                              0),
            0u);
  EXPECT_EQ(messages[2].rfind("Error loading location plugin " + whole + ".", 0), 0u);
  EXPECT_STREQ(location->LocationFileName, "locFix_Room.dll");
  // The old module must still be open, since rectangles are read after the failure, as the last
  // check does.
  EXPECT_NE(location->LocationModule, nullptr);
  EXPECT_EQ(location->BackgroundPicture.pixels, before.pixels);
  EXPECT_EQ(location->GetLocationRect(501), (TRect{5, 104, 15, 118}));
}

TEST_F(SceneTest, StartUpResolution) {
  // The name is both input and output: the caller's buffer is overwritten when another plug-in is
  // picked.
  char name[100] = "locFix_Room.dll";
  location->ResolveLocationPlugIn(name, "locSingle.dll");
  EXPECT_STREQ(name, "locFix_Room.dll");
  EXPECT_EQ(traces, (std::vector<std::string>{"Found plugin locFix_Room.dll"}));

  std::strcpy(name, "locGone.dll");
  location->ResolveLocationPlugIn(name, "locSingle.dll");
  EXPECT_STREQ(name, "locSingle.dll");

  // A path counts as missing, even to a location that is there.
  std::snprintf(name, sizeof name, "%s/locFix_Room.dll", FixtureFolder().c_str());
  location->ResolveLocationPlugIn(name, "locSingle.dll");
  EXPECT_STREQ(name, "locSingle.dll");

  // The order is the wanted name, then the default, then the first file that matches.
  std::strcpy(name, "locGone.dll");
  location->ResolveLocationPlugIn(name, "locAlsoGone.dll");
  EXPECT_STREQ(name, "locFix_Room.dll");  // the first loc*.dll listed
  EXPECT_EQ(terminations, 0);

  QTemporaryDir empty;
  location->SetPlugInFolder(empty.path().toStdString());
  std::strcpy(name, "locGone.dll");
  // A null default is allowed. With nothing to fall back on, the name stays as it was for the
  // message, and the termination hook is called once.
  location->ResolveLocationPlugIn(name, nullptr);
  EXPECT_STREQ(name, "locGone.dll");
  EXPECT_EQ(terminations, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "The location plugin \"locGone.dll\" could not be found.  Please make sure it exists "
            "in the installation folder, and try to start Talmo's Ruvezo again.");
}

TEST_F(SceneTest, LocationSoundsPlayCentredAndMissingOnesAreSilent) {
  std::vector<std::pair<std::size_t, int>> played;
  // Only the size is kept, since the span does not own the bytes it shows.
  gSceneHooks.playWave = [&](std::span<const std::uint8_t> wave, int pan) {
    played.push_back({wave.size(), pan});
  };
  Load("locFix_Room.dll");
  location->PlayLocationSound(0);
  location->PlayLocationSound(10);
  // Sound 0 exists in the plug-in and sound 10 does not, so two calls give one playback and no
  // message.
  ASSERT_EQ(played.size(), 1u);
  EXPECT_GT(played[0].first, 44u);
  EXPECT_EQ(played[0].second, 3);
  location->UnloadLocationPlugIn();
  location->PlayLocationSound(0);
  EXPECT_EQ(played.size(), 1u);
  EXPECT_EQ(location->WaveModule, nullptr);
}
