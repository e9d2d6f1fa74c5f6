// SPDX-License-Identifier: MIT
// The plug-in catalog and finder: lookups by stem, name and file, batches, network players'
// puppets, and names from other machines that must not open anything outside their folders.
#include <algorithm>

#include "netgame/NetPictures.h"
#include "tests/scene/PuppetFixture.h"

namespace {

TEST_F(PuppetTest, CatalogListsWhatTheDialogsShow) {
  const auto& all = PluginCatalog().PlayerFiles();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all.front().file, "plaBroken.dll");  // name order, the hidden FilePla
  // only plug-ins with a display name are offered, with their names beside them
  const auto files = PluginCatalog().ListedPlayerFiles();
  const auto names = PluginCatalog().ListedPlayerNames();
  ASSERT_EQ(files.size(), names.size());
  EXPECT_EQ(std::count(files.begin(), files.end(), "plaShadow4ce.dll"), 0);
  EXPECT_EQ(std::count(files.begin(), files.end(), "plaPlain.dll"), 0);
  EXPECT_EQ(
      names[std::size_t(std::find(files.begin(), files.end(), "plaFixture.dll") - files.begin())],
      "Fixture Fella");
}

// A lookup made before the catalog knows its folder, or before a plug-in arrived, is not held
// against the plug-in at the next scan.
TEST_F(PuppetTest, ALookupThatFoundNothingIsForgottenAtTheNextScan) {
  TPluginCatalog catalog;
  EXPECT_FALSE(catalog.Scanned());
  EXPECT_EQ(catalog.Module("plaFixture.dll"), nullptr);
  catalog.Scan(program_.string(), data_.string());
  EXPECT_NE(catalog.Module("plaFixture.dll"), nullptr);
  EXPECT_EQ(catalog.Module("plaLate.dll"), nullptr);
  fs::copy_file(program_ / "plaFixture.dll", program_ / "plaLate.dll");
  catalog.Scan(program_.string(), data_.string());
  EXPECT_NE(catalog.Module("plaLate.dll"), nullptr);
}

TEST_F(PuppetTest, FinderLooksUpStemNameAndFile) {
  struct Case {
    const char* name;
    bool found;
    const char* result;
  };
  const Case cases[] = {
      {"PLAFIXTURE.DLL", true, "plaFixture.dll"},      // a file, in any case
      {"Fixture", true, "plaFixture.dll"},             // a stem
      {"fixture fella", true, "plaFixture.dll"},       // a display name
      {"plaShadow4ce.dll", true, "plaShadow4ce.dll"},  // unlisted but present
      {"Glimlet Gal", true, "plaGlimlet_Gal.dll"},     // blanks become underscores
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = c.name;
    EXPECT_EQ(frmPlugIns->FindPuppetPlugInByName(name), c.found);
    EXPECT_EQ(name, c.result);
  }
  const auto listed = PluginCatalog().ListedPlayerFiles();
  std::string unknown = "Nobody At All";
  EXPECT_FALSE(frmPlugIns->FindPuppetPlugInByName(unknown));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), unknown), 1);  // a random listed one
}

TEST_F(PuppetTest, SameFileReloadsNothingAndBatchesRedrawOnce) {
  int redraws = 0, loads = 0;
  gPlugInHooks.redrawTable = [&] { ++redraws; };
  gLocationSwitchHooks.loadBackground = [&] { ++loads; };
  EXPECT_TRUE(frmPlugIns->ChangePuppetPlugIn(2, "Fixture"));
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(frmPlugIns->ChangePuppetPlugIn(2, "plaFixture.dll"));
  EXPECT_EQ(redraws, 1);  // the seat's current file: nothing
  frmPlugIns->BeginPlugInUpdate();
  frmPlugIns->ChangePuppetPlugIn(2, "plaPlain.dll");
  frmPlugIns->ChangePuppetPlugIn(3, "plaFixture.dll");
  frmPlugIns->ChangePuppetPlugIn(4, "plaFixture.dll");
  EXPECT_EQ(redraws, 1);
  frmPlugIns->EndPlugInUpdate();
  EXPECT_EQ(redraws, 2);
  frmPlugIns->EndPlugInUpdate();  // one too many changes nothing
  EXPECT_EQ(gPlugInUpdateDepth, 0);
  frmPlugIns->ChangePuppetPlugIn(2, "plaFixture.dll");
  EXPECT_EQ(redraws, 3);
  EXPECT_EQ(loads, 2);
}

class NetPuppetTest : public PuppetTest {
 protected:
  void SetUp() override {
    PuppetTest::SetUp();
    gGameMode = MakeGameMode("netg");
    for (int i = 0; i < 4; ++i) InitNetPlayer(i);
    gNetPlayerCount = 4;
    gMyNetPlayerIndex = 0;
  }
  bool Show(int seat, const std::string& puppet, std::int32_t id = 77) {
    const int player = NetPlayerIndexOfPosition(seat);
    SetNetPlayerPuppet(player, puppet.c_str());
    for (int side = 0; side < 3; ++side) SetNetPlayerPuppetId(player, side, id);
    bool ce = false;
    return frmPlugIns->ChangePuppetPlugInByNetPlayer(std::uint8_t(seat), std::int16_t(player), ce);
  }
  const std::string& Shown(int seat) { return frmPlayers->GetPuppetPlugInName(seat); }
};

TEST_F(NetPuppetTest, CachedCEPuppetsAndTheirVersions) {
  const fs::path cached = data_ / "Plug Ins" / "Cache" / "CE Bob" / "Across" / "CE 77";
  fs::create_directories(cached);
  {
    std::FILE* f = std::fopen((cached / "6000.jpg").c_str(), "wb");
    std::fclose(f);
  }
  EXPECT_TRUE(Show(3, "CE Bob"));
  EXPECT_EQ(Shown(3), "Plug Ins\\Cache\\CE Bob\\Across\\CE 77");
  // a new version is looked up under its own id and shows the stand-in until it arrives
  EXPECT_FALSE(Show(3, "CE Bob", 78));
  EXPECT_EQ(Shown(3), "plaShadow4ce.dll");
  EXPECT_EQ(NetPlayerPuppetMissing(2), 1);
  // an installed folder wins over the cache
  MakeCEFolder("CE Bob", {});
  EXPECT_TRUE(Show(3, "Plug Ins\\CE Bob"));
  EXPECT_EQ(Shown(3), "Plug Ins\\CE Bob");
}

TEST_F(NetPuppetTest, ChangedGenderReloadsTheSameFolder) {
  MakeCEFolder("CE Ann", {});
  const int player = NetPlayerIndexOfPosition(2);
  SetNetPlayerPuppetKind(player, 2);
  ASSERT_TRUE(Show(2, "CE Ann"));
  EXPECT_EQ(frmPlayers->GetSeatPuppetGender(2), 2);
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->ResourceModule,
            PluginCatalog().Module("plaGlimlet_Guy.dll"));
  SetNetPlayerPuppetKind(player, 1);
  ASSERT_TRUE(Show(2, "CE Ann"));
  EXPECT_EQ(frmPlayers->GetSeatPuppetGender(2), 1);
  EXPECT_EQ(frmPlayers->GetPuppetRecord(2)->ResourceModule,
            PluginCatalog().Module("plaGlimlet_Gal.dll"));
}

TEST_F(NetPuppetTest, HostileNamesOpenNothingOutsideTheirFolders) {
  // a plug-in and a CE folder just outside the folders the program may read
  fs::copy_file(program_ / "plaFixture.dll", root_ / "plaOutside.dll");
  fs::create_directories(root_ / "CE Evil");
  fs::create_directories(data_ / "Plug Ins" / "Cache");
  fs::create_directories(data_ / "Evil" / "Across" / "CE 77");
  {
    std::FILE* f = std::fopen((data_ / "Evil" / "Across" / "CE 77" / "6000.jpg").c_str(), "wb");
    std::fclose(f);
  }
  const std::string plugIns[] = {"../plaOutside.dll", "..\\plaOutside.dll", "/etc/passwd",
                                 (root_ / "plaOutside.dll").string()};
  const auto listed = PluginCatalog().ListedPlayerFiles();
  for (const std::string& name : plugIns) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Show(4, name));  // a plug-in cannot be fetched: a listed substitute
    EXPECT_EQ(std::count(listed.begin(), listed.end(), Shown(4)), 1);
    EXPECT_EQ(NetPlayerPuppetMissing(NetPlayerIndexOfPosition(4)), 1);
  }
  const char* folders[] = {"CE ..\\..\\Evil", "CE ../../Evil", "..\\CE Evil",
                           "CE Evil\\..\\..", "CE a:b",        "CE \x01"};
  for (const char* name : folders) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Show(3, name));
    EXPECT_EQ(Shown(3), "plaShadow4ce.dll");
  }
  EXPECT_EQ(PluginCatalog().PathOf("Plug Ins\\Cache\\..\\..\\Evil"), "");
  EXPECT_EQ(TPluginCatalog::CacheIdentifier("CE ../x", "Left", 1), "");
  EXPECT_FALSE(IsValidCEName("CE " + std::string(29, 'a')));
  EXPECT_TRUE(IsValidCEName("CE O'Neil-Jr. 2_b"));
}

TEST_F(NetPuppetTest, TheCEImageCacheIsMadeOnlyForExactCENamesAndOnlyInsideIt) {
  const int player = NetPlayerIndexOfPosition(2);
  SetNetPlayerPuppet(player, "CE Bob");
  SetNetPlayerPuppetId(player, 0, 4711);
  EXPECT_EQ(MakeCEPuppetCachePath(2, std::int16_t(player)),
            (data_ / "Plug Ins" / "Cache" / "CE Bob" / "Left" / "CE 4711").string());
  EXPECT_EQ(MakeCEPuppetCachePath(1, 0), "");  // the own seat has no cache
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      names.push_back(fs::relative(e.path(), root_).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  const std::string absolute = (root_ / "CE x").string();
  const char* hostile[] = {"CE ../x",        "CE ..\\..\\x", "..\\CE x",   absolute.c_str(),
                           "Plug Ins\\CE Bob", "CE \x01x",       "CE x\ny",    "CE a:b",
                           "CE ..",           "CE ",             "CE  /x"};
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    SetNetPlayerPuppet(player, name);
    EXPECT_EQ(MakeCEPuppetCachePath(2, std::int16_t(player)), "");
    EXPECT_EQ(listing(), before);
  }
}

TEST_F(NetPuppetTest, AReceivedPictureIsShrunkIntoTheFrameAndCentred) {
  const int player = NetPlayerIndexOfPosition(2);
  SetNetPlayerID(player, 5);
  ASSERT_TRUE(Show(2, "plaGlimlet_Guy.dll"));
  ASSERT_TRUE(frmPlayers->SeatUsesGlimlet(2));
  ClearGlimletPictures();
  AddGlimletPictureKey(5);
  struct Drawn {
    TPicture picture;
    TRect dst;
  };
  std::vector<Drawn> drawn;
  gPuppetSceneHooks.drawMasked = [&](const TPicture& p, const TMask&, bool, const TRect& dst,
                                     const TRect&) { drawn.push_back({p, dst}); };
  gPuppetHooks.drawGlimletPicture = [](TSeat seat) { frmPlayers->DrawGlimletPicture(seat); };
  const TRect frame = frmPlayers->GlimletFrameRect(2);
  ASSERT_EQ(frame.right - frame.left, 70);
  ASSERT_EQ(frame.bottom - frame.top, 82);
  // The frame colour is stored as red + 256 x green + 65536 x blue; the fixture's is red.
  ASSERT_EQ(frmPlayers->GetPuppetRecord(2)->FrameColor, 255u);
  const std::uint32_t border = 0xFFFF0000u;
  struct Case {
    int width, height;
    TRect inside;  // where the picture lies in the frame
  };
  const Case cases[] = {
      {200, 100, {0, 23, 70, 58}},  // shrunk to 70 x 35, centred vertically
      {32, 40, {19, 21, 51, 61}},   // never enlarged, centred
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto picture = std::make_unique<TPicture>();
    picture->width = c.width;
    picture->height = c.height;
    picture->pixels.assign(std::size_t(c.width * c.height), 0xFF2080C0u);
    SetGlimletPicture(2, std::move(picture));
    drawn.clear();
    frmPlayers->DrawGlimletPicture(2);
    ASSERT_EQ(drawn.size(), 1u);
    const TPicture& p = drawn[0].picture;
    EXPECT_EQ(drawn[0].dst, frame);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool in = x >= c.inside.left && x < c.inside.right && y >= c.inside.top &&
                        y < c.inside.bottom;
        ASSERT_EQ(p.At(x, y), in ? 0xFF2080C0u : border) << x << "," << y;
      }
  }
  // While the puppet talks its body is drawn without the picture over it.
  drawn.clear();
  frmPlayers->GetPuppetRecord(2)->Talking = 1;
  frmPlayers->DrawPuppetBody(2);
  EXPECT_EQ(drawn.size(), 1u);
  frmPlayers->GetPuppetRecord(2)->Talking = 0;
  frmPlayers->DrawPuppetBody(2);
  EXPECT_EQ(drawn.size(), 3u);
  // A computer player at that seat shows no picture, and no one at the own seat does.
  SetNetPlayerSkill(player, 2);
  EXPECT_FALSE(frmPlayers->SeatUsesGlimlet(2));
  drawn.clear();
  frmPlayers->DrawGlimletPicture(2);
  EXPECT_TRUE(drawn.empty());
  EXPECT_FALSE(frmPlayers->SeatUsesGlimlet(1));
  ClearGlimletPictures();
}

TEST_F(PuppetTest, IdentifierQuestions) {
  EXPECT_EQ(GetPuppetDisplayName("plaKing_Talmo.dll"), "King Talmo");
  EXPECT_EQ(GetGenderByPuppetName("plaKing_Talmo.dll"), 2);
  EXPECT_EQ(GetGenderByPuppetName("plaZira.dll"), 1);
  EXPECT_EQ(GetPuppetGender("plaFixture.dll"), 1);  // "female"
  std::string initials = "kept";
  GetPuppetInitials("plaMissing.dll", initials);
  EXPECT_EQ(initials, "kept");
  GetPuppetInitials("plaFixture.dll", initials);
  EXPECT_EQ(initials, "FX");
  EXPECT_EQ(TfrmPlugIns::PositionIndex(3), 1);
  EXPECT_EQ(TfrmPlugIns::PositionIndex(9), 0);
}

TEST_F(PuppetTest, StartUpResolution) {
  std::string name = "plaGone.dll";
  frmPlayers->ResolvePuppetPlugIn(name, "plaAlsoGone.dll", false);
  EXPECT_EQ(name, "plaBroken.dll");  // the first listed file, unchecked
  name = "plaFixture.dll";
  frmPlayers->ResolvePuppetPlugIn(name, nullptr, false);
  EXPECT_EQ(name, "plaFixture.dll");
  MakeCEFolder("CE Bob", {});
  name = "Plug Ins\\CE Bob";
  frmPlayers->ResolvePuppetPlugIn(name, "plaFixture.dll", false);
  EXPECT_EQ(name, "plaFixture.dll");  // folders not allowed
  name = "Plug Ins\\CE Bob";
  frmPlayers->ResolvePuppetPlugIn(name, nullptr, true);
  EXPECT_EQ(name, "Plug Ins\\CE Bob");
}

}  // namespace
