// SPDX-License-Identifier: MIT
// The icon and banner cache through the lobby client in process: which icons are asked for by
// what the cache holds, pictures stored and shown, banners offered, loaded and clicked, and
// hostile ids, lengths and sizes that write nothing.
#include <QLabel>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "lobby/LobbyImages.h"
#include "lobby/LobbySettings.h"
#include "platform/pictures/ImageFiles.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;
namespace fs = std::filesystem;

namespace lobbytest {
namespace {

std::vector<std::uint8_t> SolidJpeg(int width, int height, std::uint32_t colour) {
  TPicture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(std::size_t(width) * height, colour);
  std::vector<std::uint8_t> jpeg;
  EncodeJpeg(p, 95, jpeg);
  return jpeg;
}

constexpr std::uint32_t kRed = 0xFFD02020, kGreen = 0xFF20B040, kBlue = 0xFF2040D0;

// Near enough after a JPEG's round trip.
bool Near(QColor c, std::uint32_t expected) {
  const QColor e = QColor::fromRgb(expected);
  return std::abs(c.red() - e.red()) < 24 && std::abs(c.green() - e.green()) < 24 &&
         std::abs(c.blue() - e.blue()) < 24;
}
QColor Middle(const QPixmap& p) { return p.toImage().pixelColor(p.width() / 2, p.height() / 2); }

class LobbyImagesTest : public LobbyClientTest {
 protected:
  fs::path Icons() { return folder_ / "data" / "Online" / "Icons"; }
  fs::path Banners() { return folder_ / "data" / "Online" / "Banners"; }
  void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
  }
  std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Everything the client sent so far has reached the server.
  void Sync() {
    const int before = server.Count(kLobbyKeepAliveMessage);
    Core().SendKeepAlive();
    ASSERT_TRUE(Until([&] { return server.Count(kLobbyKeepAliveMessage) > before; }));
  }
  std::vector<std::int16_t> Requested(std::int32_t what) {
    std::vector<std::int16_t> ids;
    for (const Received& r : server.Log()) {
      std::int16_t id = 0;
      if (r.what == what &&
          ReadImageRequest(reinterpret_cast<const NSpMessageHeader*>(r.bytes.data()), &id))
        ids.push_back(id);
    }
    return ids;
  }
  std::vector<std::string> CacheFiles() {
    std::vector<std::string> files;
    if (fs::exists(folder_ / "data"))
      for (const auto& e : fs::recursive_directory_iterator(folder_ / "data"))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), folder_ / "data").string());
    std::sort(files.begin(), files.end());
    return files;
  }
  QColor RowIcon() {
    return Middle(frmMainServer->gQSvPlayerListHandle->topLevelItem(0)->icon(0).pixmap(16, 16));
  }
};

TEST_F(LobbyImagesTest, AnIconIsAskedForOnlyWhenTheCacheHasNoneOrAnOlderOne) {
  struct Case {
    const char* what;
    bool file;               // a stored picture (red) beside its version
    bool damaged;            // ...that is not a JPEG
    std::uint32_t stored;    // "IA-4" (0: none)
    std::uint32_t announced; // the server's version, with a green picture
    bool requested;
    std::uint32_t shown;     // the colour shown in the end
  };
  const Case cases[] = {
      {"no file", false, false, 0, 1, true, kGreen},
      {"a version stored but no file", false, false, 2, 2, true, kGreen},
      {"the same version", true, false, 2, 2, false, kRed},
      {"a higher version", true, false, 2, 3, true, kGreen},
      {"a lower version", true, false, 3, 2, false, kRed},
      {"a damaged file", true, true, 2, 2, true, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_ / "data");
    TLobbySettings settings(*store_);
    settings.WriteVersionSetting("IA", 4, c.stored);
    if (c.file)
      Write(Icons() / "4.jpg",
            c.damaged ? std::vector<std::uint8_t>(300, 0x5A) : SolidJpeg(16, 16, kRed));
    TestLobbyServer::Options o;
    o.icons[4] = Picture{c.announced, SolidJpeg(16, 16, kGreen), ""};
    StartServer(o);
    fs::remove(folder_ / "boxes");
    const std::size_t asked = Requested(kLobbyIconRequestMessage).size();
    MakeClient();
    ASSERT_TRUE(SignOnAs("Ann", "pw", false));
    ASSERT_NO_FATAL_FAILURE(Sync());
    EXPECT_EQ(Requested(kLobbyIconRequestMessage).size() - asked, c.requested ? 1u : 0u);
    if (c.requested) {
      ASSERT_TRUE(Until([&] { return Near(Middle(frmMainServer->GameIconList[0].pixmap(16, 16)), c.shown); }));
      EXPECT_EQ(Read(Icons() / "4.jpg"), o.icons[4].jpeg);
      EXPECT_EQ(TLobbySettings(*store_).ReadVersionSetting("IA", 4), c.announced);
    }
    EXPECT_TRUE(Near(Middle(frmMainServer->GameIconList[0].pixmap(16, 16)), c.shown));
    // The row already listed shows it too.
    EXPECT_TRUE(Near(RowIcon(), c.shown));
    EXPECT_EQ(Boxes(), c.damaged ? std::vector<std::string>{"An error occurred opening the file " +
                                                            (Icons() / "4.jpg").string()}
                                 : std::vector<std::string>{});
    Link().ShutDownLobby();
  }
}

TEST_F(LobbyImagesTest, AnIconThatCannotBeWrittenIsReportedAndAskedForNextTime) {
  // A folder where the file should go: the write fails.
  fs::create_directories(Icons() / "4.jpg");
  TestLobbyServer::Options o;
  o.icons[4] = Picture{5, SolidJpeg(16, 16, kGreen), ""};
  StartServer(o);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  const std::string box = "Error writing game server icon: " + (Icons() / "4.jpg").string();
  ASSERT_TRUE(Until([&] { return !Boxes().empty(); }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{box});
  EXPECT_FALSE(fs::exists(Icons() / "4.jpg"));
  EXPECT_EQ(TLobbySettings(*store_).ReadVersionSetting("IA", 4), 5u);
  Link().ShutDownLobby();
  ASSERT_TRUE(Until([&] { return server.FindByName("Ann") == 0; }));
  // The version is recorded, but with no file the icon is asked for again.
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  ASSERT_NO_FATAL_FAILURE(Sync());
  EXPECT_EQ(Requested(kLobbyIconRequestMessage), (std::vector<std::int16_t>{4, 4}));
  ASSERT_TRUE(Until([&] { return fs::exists(Icons() / "4.jpg"); }));
}

TEST_F(LobbyImagesTest, BannersAreOfferedLoadedShownAndClicked) {
  TestLobbyServer::Options o;
  o.banners[32000] = Picture{2, SolidJpeg(468, 60, kBlue), "https://banners.example/one"};
  o.banners[32001] = Picture{1, SolidJpeg(468, 60, kGreen), "https://banners.example/two"};
  o.bannerOffer = 32000;
  StartServer(o);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  QLabel* banner = frmMainServer->Banner;
  ASSERT_TRUE(Until([&] { return banner->isVisible(); }));
  EXPECT_EQ(Requested(kLobbyBannerRequestMessage), std::vector<std::int16_t>{32000});
  EXPECT_TRUE(Near(Middle(banner->pixmap()), kBlue));
  EXPECT_EQ(std::string(Core().BannerLink), "https://banners.example/one");
  EXPECT_EQ(Read(Banners() / "32000.jpg"), o.banners[32000].jpeg);
  EXPECT_EQ(TLobbySettings(*store_).ReadVersionSetting("BA", 32000), 2u);
  frmMainServer->BannerMouseMove();
  EXPECT_EQ(banner->cursor().shape(), Qt::PointingHandCursor);
  frmMainServer->BannerClick();
  EXPECT_EQ(pages_.pages, std::vector<std::string>{"https://banners.example/one"});

  // Offered again at the same version: from the cache, with the offer's link.
  const NSpPlayerID me = Core().MyRow.playerId;
  server.OfferBanner(32000, me);
  server.OfferBanner(32011, me);  // not a banner id: nothing at all
  ASSERT_NO_FATAL_FAILURE(Sync());
  Idle(std::chrono::milliseconds(100));
  EXPECT_EQ(Requested(kLobbyBannerRequestMessage), std::vector<std::int16_t>{32000});

  // A banner reply replaces the link.
  server.Send(server.ServerMessage(kLobbyBannerDataMessage, me, "32001"));
  ASSERT_TRUE(Until([&] { return std::string(Core().BannerLink) == "https://banners.example/two"; }));
  ASSERT_TRUE(Until([&] { return Near(Middle(banner->pixmap()), kGreen); }));

  // One whose file is damaged keeps what is shown, with its own link, until the new one comes.
  Write(Banners() / "32000.jpg", std::vector<std::uint8_t>(200, 0x11));
  fs::remove(folder_ / "boxes");
  server.OfferBanner(32000, me);
  // The client alone runs, so the server cannot answer yet.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (Boxes().empty() && std::chrono::steady_clock::now() < end) {
    Core().LobbyIdle();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(std::string(Core().BannerLink), "https://banners.example/two");
  EXPECT_TRUE(Near(Middle(banner->pixmap()), kGreen));
  ASSERT_TRUE(Until([&] { return Requested(kLobbyBannerRequestMessage).size() == 2; }));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"An error occurred opening the file " +
                                              (Banners() / "32000.jpg").string()});
  ASSERT_TRUE(Until([&] { return std::string(Core().BannerLink) == "https://banners.example/one"; }));
  EXPECT_EQ(Read(Banners() / "32000.jpg"), o.banners[32000].jpeg);

  // Without a link the banner is not a link.
  Core().BannerLink[0] = 0;
  pages_.pages.clear();
  frmMainServer->BannerMouseMove();
  EXPECT_EQ(banner->cursor().shape(), Qt::ArrowCursor);
  frmMainServer->BannerClick();
  EXPECT_TRUE(pages_.pages.empty());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(LobbyImagesTest, ABannerLinkOpensOnlyAsAWebPage) {
  TestLobbyServer::Options o;
  o.banners[32005] = Picture{1, SolidJpeg(468, 60, kBlue), "file:///etc/passwd"};
  o.bannerOffer = 32005;
  StartServer(o);
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  ASSERT_TRUE(Until([&] { return frmMainServer->Banner->isVisible(); }));
  frmMainServer->BannerClick();
  EXPECT_TRUE(pages_.pages.empty());
  EXPECT_EQ(messages, std::vector<std::string>{"Sorry, couldn't access URL."});
}

TEST_F(LobbyImagesTest, HostileIdsLengthsAndSizesWriteNothing) {
  StartServer();
  MakeClient();
  ASSERT_TRUE(SignOnAs("Ann", "pw", false));
  ASSERT_TRUE(Until([&] { return fs::exists(Icons() / "4.jpg"); }));
  const std::vector<std::string> before = CacheFiles();
  const NSpPlayerID me = Core().MyRow.playerId;
  const std::vector<std::uint8_t> jpeg = SolidJpeg(16, 16, kRed);
  auto to = [&](LobbyMessage m) {
    Header(m)->to = me;
    return m;
  };
  server.Send(to(BuildIconData(-1, 9, jpeg)));
  server.Send(to(BuildIconData(-32768, 9, jpeg)));
  server.Send(to(BuildBannerData(31999, "http://x.example/", 9, jpeg)));
  server.Send(to(BuildBannerData(32011, "http://x.example/", 9, jpeg)));
  server.Send(to(BuildBannerData(-1, "http://x.example/", 9, jpeg)));
  // Too big to be a picture of the lobby's.
  std::vector<std::uint8_t> big = jpeg;
  big.resize(kMaxLobbyPictureBytes + 1, 0);
  server.Send(to(BuildIconData(7, 9, big)));
  // Cut short of its fields: the id and version of an icon, the link of a banner.
  for (LobbyMessage m : {to(BuildIconData(8, 9, {})), to(BuildBannerData(32002, "x", 9, {}))}) {
    const std::size_t cut = m.size() - 3;
    m.resize(cut);
    Header(m)->messageLen = std::uint32_t(cut);
    server.Send(m);
  }
  server.Send(to(BuildText(kLobbyNoticeMessage, me, "done", TextForm::kRaw)));
  ASSERT_TRUE(Until([&] { return !Transcript().empty(); }));
  EXPECT_EQ(CacheFiles(), before);
  EXPECT_EQ(TLobbySettings(*store_).ReadVersionSetting("IA", 7), 0u);
  EXPECT_EQ(TLobbySettings(*store_).ReadVersionSetting("BA", 31999), 0u);
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // Nothing was written beside the data folder either.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "data"), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace lobbytest
