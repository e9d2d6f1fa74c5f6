// SPDX-License-Identifier: MIT
// The social side of a network table in the program as it starts: chat through the window's chat
// area and the floating chat window, the puppets' reactions, the histories' bounds, custom
// pictures sent and drawn, and CE puppets fetched into the cache, a hostile name writing nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

#include "app/ChatPalette.h"
#include "app/GameFlow.h"
#include "app/Preferences.h"
#include "app/TableSurface.h"
#include "app/Gamehelpers.h"
#include "netgame/NetCommon.h"
#include "netgame/NetGameServices.h"
#include "netgame/NetPictures.h"
#include "scene/Formbubble.h"
#include "scene/Glimlets.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "tests/app/NetworkProgramTestSupport.h"
#include "tests/netgame/CEPuppetFixture.h"
#include "tests/netgame/CEPuppetOwner.h"

using namespace netprogram;
namespace fs = std::filesystem;

namespace {

class NetSocialProgramTest : public NetworkProgramTest {
 protected:
  void Send(TPeerMessage m) {
    PeerHeader(m)->to = 1;
    ASSERT_EQ(NSpMessage_Send(joiner.ref, PeerHeader(m), kNSpSendFlag_Registered), 0);
  }
  std::string LastChatTo(const nsptest::Peer& peer) {
    std::string text;
    for (const nsptest::Msg& m : peer.log)
      if (m.what == kChatMessage) {
        EXPECT_TRUE(
            ReadChatMessage(reinterpret_cast<const NSpMessageHeader*>(m.bytes.data()), &text));
      }
    return text;
  }
  static QString LastLine(const QPlainTextEdit* history) {
    return history->document()->lastBlock().text();
  }
};

}  // namespace

// A custom picture saved by an earlier run is read while the settings are, before the plug-ins
// are found: the program still starts, with the picture chosen.
class SavedPictureProgramTest : public ProgramTest {
 protected:
  std::string SettingsText() override {
    cefixture::WriteAll(folder_ / "me.jpg", cefixture::Jpeg(40, 50, 0x3060C0));
    return ProgramTest::SettingsText() + "\"22001\"=string:\"" + (folder_ / "me.jpg").string() +
           "\"\n\"22000\"=dword:00000000\n";
  }
};

TEST_F(SavedPictureProgramTest, TheProgramStartsWithItsSavedCustomPicture) {
  Start();
  ASSERT_NE(ChosenGlimletPicture, nullptr);
  EXPECT_EQ(ChosenGlimletPicture->size(), QSize(40, 50));
  EXPECT_FALSE(frmPlayers->GetPuppetPlugInName(4).empty());
}

TEST_F(NetSocialProgramTest, ChatTravelsBothWaysAndThePuppetReacts) {
  HostAndJoin();
  ASSERT_TRUE(frmmain->ChatText->isEnabled());  // a network game lays the chat area out
  ASSERT_FALSE(frmChatPalette->isVisible());
  char host[64];
  GetNetPlayerName(0, host, sizeof host);

  frmmain->ChatText->setText("hello");
  frmmain->HappyButton->click();
  ASSERT_TRUE(Until([&] { return joiner.Count(kChatMessage) == 1; }));
  EXPECT_EQ(LastChatTo(joiner), "hello:)");
  EXPECT_TRUE(frmmain->ChatText->text().isEmpty());
  EXPECT_EQ(LastLine(frmmain->ChatHistory), QString("<%1> hello:)").arg(host));
  EXPECT_EQ(LastLine(frmChatPalette->ChatHistory), LastLine(frmmain->ChatHistory));
  frmmain->ChatText->setText("well played");
  QTest::keyClick(frmmain->ChatText, Qt::Key_Return);
  ASSERT_TRUE(Until([&] { return joiner.Count(kChatMessage) == 2; }));
  EXPECT_EQ(LastChatTo(joiner), "well played");

  // The joiner's smile makes his puppet at seat 2 look pleased; his line is plain text under
  // the name the table knows him by.
  Send(BuildChatMessage(1, ":)"));
  ASSERT_TRUE(Until([&] { return frmPlayers->GetExpression(2) == 1; }));
  EXPECT_EQ(LastLine(frmmain->ChatHistory), "<Jo> :)");
  Send(BuildChatMessage(1, "<Host> I resign\r\n\x07"));
  ASSERT_TRUE(Until([&] { return LastLine(frmmain->ChatHistory) == "<Jo> <Host> I resign"; }));
  EXPECT_EQ(LastLine(frmChatPalette->ChatHistory), "<Jo> <Host> I resign");
}

TEST_F(NetSocialProgramTest, APressOnAPlayersPuppetShowsHisNamesKindAndRecentChat) {
  HostAndJoin();
  Send(BuildChatMessage(1, "hello\tthere"));
  Send(BuildChatMessage(1, "good luck"));
  ASSERT_TRUE(Until([&] { return LastLine(frmmain->ChatHistory) == "<Jo> good luck"; }));
  // The offscreen platform lets the talk bubble take the activation a real display keeps, and
  // the main window counts as active beside the bubbles it owns: wait for the window itself.
  frmmain->activateWindow();
  ASSERT_TRUE(Until([] { return QApplication::activeWindow() == frmmain; }));
  // The bubble stays while the button is held: what it shows is read then, and the button let go.
  QString shown;
  bool visible = false;
  QTimer::singleShot(300, [&] {
    visible = frmBubble->isVisible();
    shown = frmBubble->Contents1->text();
    QTest::mouseRelease(frmmain->Table(), Qt::LeftButton);
  });
  const TRect hot = frmPlayers->PuppetHotRect(2);
  QTest::mousePress(frmmain->Table(), Qt::LeftButton, {},
                    QPoint((hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2));
  ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
  EXPECT_TRUE(visible);
  EXPECT_EQ(shown, "Jo (aka JO), Human.\n\nPrevious chat:\ngood luck\nhellothere");
}

TEST_F(NetSocialProgramTest, EachHistoryKeepsAThousandLinesAndAScrolledBackViewStays) {
  HostAndJoin();
  for (int i = 0; i < 1005; ++i) NetServices().AddChatLine("line " + std::to_string(i), 1);
  for (const QPlainTextEdit* history : {frmmain->ChatHistory, frmChatPalette->ChatHistory}) {
    EXPECT_EQ(history->document()->blockCount(), kMaxChatHistoryLines);
    EXPECT_EQ(history->document()->firstBlock().text(), "line 5");
    EXPECT_EQ(LastLine(history), "line 1004");
  }
  frmmain->ChatHistory->verticalScrollBar()->setValue(10);
  NetServices().AddChatLine("one more", 1);
  EXPECT_EQ(frmmain->ChatHistory->verticalScrollBar()->value(), 10);
  EXPECT_EQ(frmmain->ChatHistory->document()->blockCount(), kMaxChatHistoryLines);
}

TEST_F(NetSocialProgramTest, TheFloatingChatWindowStandsInForTheChatArea) {
  HostAndJoin();
  gChatWindowShown = 1;
  frmmain->Flow->StartNetGame();
  ASSERT_TRUE(frmChatPalette->isVisible());
  EXPECT_FALSE(frmmain->ChatText->isEnabled());
  frmChatPalette->ChatText->setText("from the window");
  frmChatPalette->Send->click();
  ASSERT_TRUE(Until([&] { return joiner.Count(kChatMessage) == 1; }));
  EXPECT_EQ(LastChatTo(joiner), "from the window");
  // Closing it brings the chat area back, and the next game uses the area.
  frmChatPalette->close();
  EXPECT_FALSE(frmChatPalette->isVisible());
  EXPECT_EQ(gChatWindowShown, 0);
  EXPECT_TRUE(frmmain->ChatText->isEnabled());
  // The window goes with the network game.
  frmmain->ShowChatWindow1Click();
  ASSERT_TRUE(frmChatPalette->isVisible());
  frmmain->LeaveGame1->trigger();
  EXPECT_FALSE(frmChatPalette->isVisible());
}

TEST_F(NetSocialProgramTest, ThePreferencesPutTheChatWhereTheUserWantsIt) {
  HostAndJoin();
  // As the dialog shows itself and takes OK (the test's box answerer would cancel it).
  auto okPreferences = [] {
    frmSettings->FormCreate();
    frmSettings->FormShow();
    frmSettings->okClick();
  };
  gChatWindowShown = 1;
  okPreferences();
  EXPECT_TRUE(frmChatPalette->isVisible());
  EXPECT_FALSE(frmmain->ChatText->isEnabled());
  gChatWindowShown = 0;
  okPreferences();
  EXPECT_FALSE(frmChatPalette->isVisible());
  EXPECT_TRUE(frmmain->ChatText->isEnabled());
}

TEST_F(NetSocialProgramTest, CustomPicturesTravelAndAreDrawnIntoTheFrame) {
  HostAndJoin("Glimlet Guy");
  ASSERT_TRUE(frmPlayers->SeatUsesGlimlet(2));
  // The joiner's picture is drawn into its frame; its "none" takes it away again.
  const std::uint32_t blue = 0x2050E0;
  Send(BuildGlimletImageMessage(1, cefixture::Jpeg(40, 50, blue)));
  ASSERT_TRUE(Until([&] { return GetGlimletPicture(2) != nullptr; }));
  const TRect frame = frmPlayers->GlimletFrameRect(2);
  const std::uint32_t drawn = frmLocation->ScenePicture.At((frame.left + frame.right) / 2,
                                                           (frame.top + frame.bottom) / 2);
  auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 12) return false;
    return true;
  };
  EXPECT_TRUE(near(drawn, blue)) << std::hex << drawn;
  Send(BuildGlimletImageMessage(1, {}));
  ASSERT_TRUE(Until([&] { return GetGlimletPicture(2) == nullptr; }));
  EXPECT_FALSE(near(frmLocation->ScenePicture.At((frame.left + frame.right) / 2,
                                                 (frame.top + frame.bottom) / 2),
                    blue));

  // The user's own chosen picture goes to the other players as it changes.
  QImage mine(30, 40, QImage::Format_RGB888);
  mine.fill(QColor(200, 30, 30));
  frmGlimlets->PushGlimletPicture(std::make_unique<QImage>(mine), "mine.jpg");
  ASSERT_TRUE(Until([&] { return joiner.Count(kGlimletImageMessage) == 1; }));
  TGlimletImage got;
  ASSERT_TRUE(ReadGlimletImageMessage(
      reinterpret_cast<const NSpMessageHeader*>(joiner.Find(kGlimletImageMessage)->bytes.data()),
      &got));
  ASSERT_TRUE(got.hasPicture);
  TPicture decoded;
  ASSERT_TRUE(DecodeJpeg(got.jpeg, decoded, nullptr, true));
  EXPECT_EQ(decoded.width, 30);
  EXPECT_EQ(decoded.height, 40);
  frmGlimlets->RemoveChosenGlimletPicture();
  ASSERT_TRUE(Until([&] { return joiner.Count(kGlimletImageMessage) == 2; }));
}

TEST_F(NetSocialProgramTest, AMissingCEPuppetIsCachedAndShownAndAHostileNameWritesNothing) {
  HostAndJoin("CE Bob", 4711);
  ASSERT_TRUE(Until([&] { return joiner.Count(kPlayerWantsCEPuppetMessage) == 1; }));
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(2), "plaShadow4ce.dll");  // the stand-in meanwhile
  const auto images = cefixture::MakeCEPuppetFolder(folder_ / "owner");
  std::size_t answered = 0;
  auto owner = [&] {
    const std::vector<TCEPuppetRequest> asked = cefixture::Requests(joiner.log);
    for (; answered < asked.size(); ++answered) Send(cefixture::ChunkFor(asked[answered], images));
    return frmPlayers->GetPuppetPlugInName(2) == "Plug Ins\\Cache\\CE Bob\\Left\\CE 4711";
  };
  ASSERT_TRUE(Until(owner));
  const fs::path cache = folder_ / "data" / "Plug Ins" / "Cache" / "CE Bob" / "Left" / "CE 4711";
  for (std::uint32_t i = 0; i < 11; ++i) {
    const std::int32_t id = CEPuppetImageId(i, 0);
    EXPECT_EQ(cefixture::ReadAll(cache / (std::to_string(id) + ".jpg")), images.at(id)) << id;
  }

  // A name that would lead out of the cache is never used: nothing is asked for or written.
  const std::vector<std::string> before = cefixture::Listing(folder_ / "data");
  TPlayerProfile p;
  p.id = joiner.Id();
  std::strcpy(p.initials, "JO");
  std::strcpy(p.puppet, "CE ../../../evil");
  const int lists = joiner.Count(kPlayerListMessage);
  Send(BuildPlayerProfileMessage(1, p));
  ASSERT_TRUE(Until([&] { return joiner.Count(kPlayerListMessage) > lists; }));
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(2), "plaShadow4ce.dll");
  EXPECT_EQ(joiner.Count(kPlayerWantsCEPuppetMessage), int(answered));
  EXPECT_EQ(cefixture::Listing(folder_ / "data"), before);
  EXPECT_FALSE(fs::exists(folder_ / "evil"));
}

// The host choosing another puppet of its own from the puppet menu shows it to the others: its
// profile reaches its own table and goes out in the next player list.
TEST_F(NetSocialProgramTest, TheHostsNewPuppetReachesTheOthers) {
  HostAndJoin();
  emit frmGlimlets->GetPuppetMenu()->aboutToShow();  // as the puppet button pops it up
  QAction* guy = nullptr;
  for (QAction* a : frmGlimlets->MyPuppet1->actions())
    if (a->text().remove('&') == "Glimlet Guy") guy = a;
  ASSERT_NE(guy, nullptr);
  auto hostPuppet = [&] {
    std::string puppet;
    for (const nsptest::Msg& m : joiner.log) {
      TNetPlayerList list;
      if (m.what != kPlayerListMessage ||
          !ReadPlayerListMessage(reinterpret_cast<const NSpMessageHeader*>(m.bytes.data()),
                                 joiner.Id(), &list))
        continue;
      for (int i = 0; i < list.count; ++i)
        if (list.entries[i].id == 1) puppet = list.entries[i].puppet;
    }
    return puppet;
  };
  ASSERT_NE(hostPuppet(), "Glimlet Guy");
  guy->trigger();
  EXPECT_TRUE(Until([&] { return hostPuppet() == "Glimlet Guy"; })) << hostPuppet();
}
