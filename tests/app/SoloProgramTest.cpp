// SPDX-License-Identifier: MIT
// The solo game as the running program gives it to a player, offscreen on a 1024 x 768 screen
// whose windows have frames: what the program's own start-up binds reaches the table, the
// speakers and the user's boxes, and the table's windows keep their place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/Preferences.h"
#include "app/Scorepad.h"
#include "app/TableSurface.h"
#include "platform/settings/SettingsStore.h"
#include "scene/Formbubble.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/SceneHooks.h"
#include "scene/SoundEffects.h"
#include "tests/app/FakeWaveModule.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

constexpr std::uint32_t kBlue = 0xFF0000FFu;  // the tutor's frame

// Every card of seat 1 in its slot, shown: trick play has begun.
void DealTheUsersHand() {
  // Slot 0 gets card 13 and slot 12 gets card 25: thirteen different cards in a row. The game
  // phase is not touched here, so a test that needs one sets gGamePhase itself.
  for (int slot = 0; slot < 13; ++slot) gHands[1][slot] = TCard(13 + slot);
  frmLocation->SetAllHandSlotsVisible(true);
}

// Some pixel of the band just inside the slot's left edge shows the tutor's blue frame.
bool FramedInBlue(int slot) {
  // Five columns are read at half the slot's height, from left - 2 to left + 2, so the frame may
  // sit a pixel or two to either side of the edge. The colour must match exactly; a blended blue
  // does not count.
  const TRect r = frmLocation->HandSlotRect(slot);
  const TPicture& scene = frmLocation->ScenePicture;
  for (int x = r.left - 2; x <= r.left + 2; ++x)
    if (scene.At(x, (r.top + r.bottom) / 2) == kBlue) return true;
  return false;
}

// A clip is recognised by its length in frames, with 0 for an empty channel. Two waves of the same
// length could not be told apart this way.
std::size_t ChannelFrames(int channel) {
  return gSoundChannels[std::size_t(channel)]
             ? gSoundChannels[std::size_t(channel)]->Clip().Frames()
             : 0;
}

// For sounds whose channel is not fixed. Unlike a direct look at ChannelFrames, the channel must
// also be playing at this moment.
bool SomeChannelHolds(std::size_t frames) {
  for (int channel = 0; channel < 5; ++channel)
    if (SoundChannelIsPlaying(channel) && ChannelFrames(channel) == frames) return true;
  return false;
}

// The timer's steps are run by hand, so nothing of the flow moves meanwhile.
class SoloProgram : public ProgramTest {
 protected:
  // The timer can only be stopped once Start has run, since frmmain is used straight afterwards.
  // Tests that need the game to move on call TimerGameStep or TimerHoverStep themselves.
  void StartStill() {
    Start();
    frmmain->Timer1->stop();
    gSoundEffects = 1;
  }
};

TEST_F(SoloProgram, TheTutorsFrameOutlivesAWholeTableRedraw) {
  StartStill();
  gGamePhase = 30;
  DealTheUsersHand();
  // Only the slot number is set and HighlightHandCard is not called, so the blue frame has to come
  // from RedrawTable itself.
  gTutorCardSlot = 4;
  frmLocation->RedrawTable();
  EXPECT_TRUE(FramedInBlue(4));
  EXPECT_FALSE(FramedInBlue(5));
}

TEST_F(SoloProgram, TutorOffTakesTheFrameAndTheSuggestionAway) {
  StartStill();
  gGamePhase = 30;
  gTutor = 1;
  gTrickLeader = 2;
  DealTheUsersHand();
  frmLocation->RedrawTable();
  // The slot is set after the redraw, and the frame is then drawn by HighlightHandCard. The ASSERT
  // below proves it is there, so its absence at the end is the work of the menu item.
  gTutorCardSlot = 4;
  frmLocation->HighlightHandCard(4);
  frmLocation->ShowStatusText(" May I suggest:");
  ASSERT_TRUE(FramedInBlue(4));
  frmmain->Tutor1->trigger();
  EXPECT_FALSE(gTutor);
  EXPECT_FALSE(frmmain->Tutor1->isChecked());
  EXPECT_FALSE(frmLocation->IsStatusTextShown());
  EXPECT_EQ(gTutorCardSlot, -1);
  EXPECT_FALSE(FramedInBlue(4));
  EXPECT_EQ(frmmain->Flow->TurnText, " Your turn...");
}

TEST_F(SoloProgram, PassedCardsComeOneByOneWithTheCardSound) {
  StartStill();
  // With speed 2 each wait is 5 x 2 = 10 ticks, and three cards give the 30 ticks expected below.
  gGameSpeed = 2;
  gGamePhase = 25;
  const TCard cards[3] = {1, 2, 3};
  const std::uint64_t before = TickCount60();
  frmLocation->ShowPassCards(cards, 3, true);
  // Three waits of 5 x the game speed ticks, the card sound on channel 0 after each card.
  EXPECT_GE(TickCount60() - before, 30u);
  EXPECT_EQ(ChannelFrames(0), FramesOf(gResourceModule->Wave(9129)));
}

TEST_F(SoloProgram, ABubbleRingsWhenBubbleSoundsAreOn) {
  StartStill();
  gGamePhase = 30;
  gBubbleSounds = 1;
  frmPlayers->Say(3, "Nice one.");
  EXPECT_TRUE(SomeChannelHolds(FramesOf(gResourceModule->Wave(9136))));
}

TEST_F(SoloProgram, APuppetsPictureThatWillNotReadIsReportedInABox) {
  StartStill();
  const std::string broken = (folder_ / "broken.jpg").string();
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the loader opens the file.
  std::ofstream(broken) << "not a picture";
  EXPECT_FALSE(TfrmPlayers::LoadBitmapFromFile(broken));
  EXPECT_THAT(boxes_, ::testing::Contains("An error occurred opening the file " + broken));
}

TEST_F(SoloProgram, TheClientAreaTakesTheFirstLocationsWidth) {
  StartStill();
  gSceneHooks.setClientWidth(700);
  EXPECT_EQ(frmmain->Table()->width(), 700);
  EXPECT_EQ(frmmain->centralWidget()->width(), 700);
}

TEST_F(SoloProgram, AClickAfterTheFirstTrickTakesTheScoreFigureOffTheTable) {
  StartStill();
  gTrickNumber = 3;
  frmLocation->ShowScorePad(1, 120, 80);
  // Without this check the 0 at the end could be the state from before the click, and the test
  // would pass for nothing.
  ASSERT_EQ(frmLocation->GetScorePadPlace(), 1);
  QTest::mouseClick(frmmain->Table(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(frmLocation->GetScorePadPlace(), 0);
}

TEST_F(SoloProgram, AClickThatEndsAnAutoFinishRefreshesTheScorePad) {
  StartStill();
  gGamePhase = 30;
  gAutoFinish = 1;
  gDemonstration = 1;
  frmStatistics->SetTeamScore(0, 77);
  QTest::mouseClick(frmmain->Table(), Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_FALSE(gDemonstration);
  EXPECT_EQ(frmStatistics->ScoreUs->text(), "77");
}

TEST_F(SoloProgram, ANewSoloGameReplacesThePlaceholderAndKeepsRealPuppets) {
  StartStill();
  // The side seats are compared with whatever the start-up put there, so the names are read before
  // the new game and no plug-in name is fixed here.
  const std::string left = frmPlayers->GetPuppetPlugInName(2);
  const std::string right = frmPlayers->GetPuppetPlugInName(4);
  ASSERT_FALSE(frmPlayers->LoadPuppetPlugIn(3, "plaShadow4ce.dll"));
  frmmain->Flow->NewSoloGame();
  EXPECT_NE(frmPlayers->GetPuppetPlugInName(3), "plaShadow4ce.dll");
  // An empty name would also differ from the placeholder's, so the seat is checked for really
  // holding something.
  EXPECT_FALSE(frmPlayers->GetPuppetPlugInName(3).empty());
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(2), left);
  EXPECT_EQ(frmPlayers->GetPuppetPlugInName(4), right);
}

TEST_F(SoloProgram, TheKeepAliveAndTheGoodbyeComeFromTheLocationFirst) {
  StartStill();
  const auto bubble = gResourceModule->Wave(9136);
  TFakeModule sounds(frmLocation->LocationFileName);
  // Both numbers get the same bytes, so one frame count recognises either sound as coming from
  // this fake location.
  sounds.waves[9666] = sounds.waves[9133] = std::vector<std::uint8_t>(bubble.begin(), bubble.end());
  frmLocation->WaveModule = &sounds;
  // Forgotten after the module is swapped, so that a sound kept from before cannot stand in for
  // the fake module's.
  frmGameHelpers->ForgetCachedSounds();
  frmGameHelpers->PlaySound(9135);  // something plays: the keep-alive is due
  frmmain->TimerGameStep();
  EXPECT_TRUE(SomeChannelHolds(FramesOf(bubble)));
  StopSoundsForExit(true);
  EXPECT_EQ(ChannelFrames(0), FramesOf(bubble));
  StopAllSounds();
  // The fake module is a local of this test, so the location must stop pointing at it before the
  // test returns. The checks above are EXPECTs, which do not leave early, so a failed one still
  // reaches this line.
  frmLocation->WaveModule = frmLocation->LocationModule;
}

TEST_F(SoloProgram, AnIdleRemarkIsVoicedWhenThePointerLeavesUpward) {
  StartStill();
  gGamePhase = 30;
  gTalkingPuppets = 1;
  gCurrentPlayer = 1;
  gTrickLeader = 1;
  DealTheUsersHand();
  // Makes room above the window: with the frame's corner at (200, 300) the pointer goes to (300,
  // 260), above the frame but still on the screen.
  frmmain->move(200, 300);
  QCursor::setPos(frmmain->frameGeometry().topLeft() + QPoint(100, -40));
  // -1 lies outside 5060 to 5069, so a remark made during start-up cannot pass for the one
  // awaited.
  for (int seat = 2; seat <= 4; ++seat) frmPlayers->GetPuppetRecord(seat)->LastWave = -1;
  auto voiced = [] {
    for (int seat = 2; seat <= 4; ++seat) {
      const int wave = frmPlayers->GetPuppetRecord(seat)->LastWave;
      if (wave >= 5060 && wave <= 5069) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor([&] {
    frmmain->TimerGameStep();
    return voiced();
  }));
  // The remark was waited for: the puppet has stopped talking when the step returns.
  for (int seat = 2; seat <= 4; ++seat) EXPECT_FALSE(frmPlayers->IsTalking(seat));
}

TEST_F(SoloProgram, SetInThePreferencesOpensTheCustomPictureDialog) {
  Start();
  CopyToField("plaGlimlet_Gal.dll", gPlayerPuppetFile, sizeof gPlayerPuppetFile);
  const std::string picture = (folder_ / "me.bmp").string();
  QImage image(120, 90, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "BMP"));
  std::string title;
  bool shown = false;
  // Preferences, then Set..., then the file dialog: each waits in its own loop.
  QTimer::singleShot(0, [&] {
    // Queued before ShowPreferencesDialog, which does not return until the dialog closes; the
    // callbacks run from inside the dialogs' own loops.
    WaitFor([] { return QApplication::activeModalWidget() == frmSettings; });
    // Despite its name this button opens the file dialog. The click returns only when that dialog
    // has closed, so choosing the file needs a callback of its own.
    frmSettings->ClearGlimletButton->click();
  });
  QTimer::singleShot(0, [&] {
    WaitFor([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); });
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    title = dialog->windowTitle().toStdString();
    dialog->selectFile(QString::fromStdString(picture));
    // Back in the Preferences once the file dialog's own loop has ended.
    QTimer::singleShot(0, [&] {
      WaitFor([] { return QApplication::activeModalWidget() == frmSettings; });
      // Read before the cancel: a widget inside a closed dialog no longer counts as visible.
      shown = frmSettings->GlimletImage->isVisible();
      frmSettings->cancelClick();
    });
    // QFileDialog::accept is protected, so it is invoked by name.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  ShowPreferencesDialog(frmmain, 2);
  EXPECT_EQ(title, "Select your Glimlet image");
  EXPECT_TRUE(shown);
}

// --- The windows' places and sizes
// ----------------------------------------------------------------

TEST_F(SoloProgram, TheWindowOffersNoOtherSizeThanItsOwn) {
  StartStill();
  // Equal minimum and maximum sizes leave the user nothing to drag to.
  EXPECT_EQ(frmmain->minimumSize(), frmmain->maximumSize());
  EXPECT_FALSE(frmmain->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(frmmain->Table()->pos(), QPoint(0, 0));
}

class PlacedWindows : public SoloProgram {
 protected:
  // The stored places give top before left: "120,200,300" puts the score pad at x 200, y 120, and
  // "150,250" puts the table at x 250, y 150.
  std::string SettingsText() override {
    return SoloProgram::SettingsText() +
           "\"104\"=dword:00000001\n\"133\"=string:\"120,200,300\"\n\"504\"=string:\"150,250\"\n";
  }
  // Loads the file into a fresh store, so the answer is what was written to disk and not what the
  // program holds in memory. A key that cannot be opened gives an empty string.
  std::string Stored(const char* name) {
    TSettingsStore store((folder_ / "settings").string());
    EXPECT_TRUE(store.Load());
    TSettingsKey key(store);
    std::string value;
    if (key.Open("Software\\Quillvane\\Glimlets\\1.0", false)) key.ReadString(name, value);
    return value;
  }
};

TEST_F(PlacedWindows, TheScorePadAndTheTableOpenWhereTheyWereClosed) {
  StartStill();
  ASSERT_TRUE(frmStatistics->isVisible());
  // geometry() leaves the frame out and frameGeometry() includes it. Without a frame the two
  // agree, and a window that crept by its title bar's height at each run would go unnoticed.
  ASSERT_GT(frmStatistics->geometry().top(), frmStatistics->frameGeometry().top())
      << "the screen's windows have no frames: the test would prove nothing "
      << frmStatistics->geometry().top() << " " << frmStatistics->frameGeometry().top() << " "
      << frmmain->geometry().top() << " " << frmmain->frameGeometry().top();
  EXPECT_EQ(frmStatistics->geometry().topLeft(), QPoint(200, 120));
  EXPECT_EQ(frmmain->geometry().topLeft(), QPoint(250, 150));
  frmmain->close();
  // The same text as was read in: opening and closing without a move must not shift the stored
  // place.
  EXPECT_EQ(Stored("133"), "120,200,300");
  EXPECT_EQ(Stored("504"), "150,250");
}

// --- Full screen
// ------------------------------------------------------------------------------------

class FullScreenProgram : public SoloProgram {
 protected:
  std::string SettingsText() override {
    std::string text = SoloProgram::SettingsText();
    // 20 is the length of the text replaced, name, type and eight digits together. If
    // SoloProgram's settings stop containing it, find gives npos and replace throws.
    text.replace(text.find("\"123\"=dword:00000000"), 20, "\"123\"=dword:00000001");
    return text;
  }
  void SetUp() override {
    SoloProgram::SetUp();
    StartStill();
    ASSERT_TRUE(frmmain->isFullScreen());
    scale_ = frmmain->Table()->Scale();
    // At a scale of 1 table units and screen pixels are the same, and a forgotten conversion would
    // not show. A failed ASSERT in SetUp keeps the test's body from running.
    ASSERT_GT(scale_, 1.0);
  }
  double scale_ = 1;
};

TEST_F(FullScreenProgram, TheStatusBoxIsCentredOnTheTable) {
  const TRect box = frmLocation->StatusBoxRect;
  ASSERT_TRUE(frmLocation->IsStatusTextShown());
  // The box and TableWidth are both in the table's unscaled units, so scale_ plays no part; the
  // tolerance of 2 absorbs the integer halving.
  const int middle = (box.left + box.right) / 2;
  EXPECT_NEAR(middle, frmmain->Table()->TableWidth() / 2, 2);
}

TEST_F(FullScreenProgram, ABubblesTipTouchesItsPointOfTheScaledTable) {
  gGamePhase = 30;
  frmPlayers->Say(4, "Careful now.");
  ASSERT_TRUE(bubRight->isVisible());
  QPoint tip;
  // Called only for the tip, which comes back relative to the bubble's window; adding pos() makes
  // it a screen point.
  bubRight->MakeBubbleRegion(nullptr, tip, 0);
  const TPuppetPoint anchor = frmPlayers->BubbleAnchor(4);
  // The anchor is in table units, so it is scaled and rounded before it is mapped to the screen.
  // At a scale of 1.25, for example, x 301 becomes 376.25 and then 376. The comparison is exact,
  // so the bubble has to round the same way.
  const QPoint expected = frmmain->Table()->mapToGlobal(
      QPoint(int(std::lround(anchor.x * scale_)), int(std::lround(anchor.y * scale_))));
  EXPECT_EQ(bubRight->pos() + tip, expected);
}

TEST_F(FullScreenProgram, TheRightHandPuppetLooksUpAtThePointer) {
  gGamePhase = 30;
  const TRect eyes = frmPlayers->PuppetEyesRect(4, 2);
  // The position is written straight into LastMessage in table units, with no real pointer moved:
  // 40 units from the right edge and 5 above the eyes.
  frmmain->LastMessage.x = frmmain->Table()->TableWidth() - 40;
  frmmain->LastMessage.y = eyes.top - 5;
  EXPECT_TRUE(WaitFor([] {
    frmmain->TimerHoverStep();
    return frmPlayers->GetPuppetRecord(4)->Eyes == 2;
  }));
}

TEST_F(FullScreenProgram, TheScorePadComesAboveTheTable) {
  frmmain->ShowScorePad1->trigger();
  EXPECT_TRUE(frmStatistics->isVisible());
  ASSERT_TRUE(frmStatistics->windowHandle());
  // The transient parent is what tells the window system to keep the pad above the full-screen
  // table. The handle is null until a native window exists, hence the ASSERT.
  EXPECT_EQ(frmStatistics->windowHandle()->transientParent(), frmmain->windowHandle());
}

TEST_F(FullScreenProgram, TheBubblesComeAboveTheTable) {
  gGamePhase = 30;
  frmPlayers->Say(4, "Careful now.");
  ASSERT_TRUE(bubRight->isVisible());
  // Only seat 4 speaks, yet all four bubbles must already have a window and the right parent.
  for (TfrmBubble* bubble : {frmBubble, bubLeft, bubCenter, bubRight}) {
    ASSERT_TRUE(bubble->windowHandle());
    EXPECT_EQ(bubble->windowHandle()->transientParent(), frmmain->windowHandle());
  }
}

// Where the table's own pixels show inside the client area: everything around them is black.
QRect PaintedTable(const QImage& client) {
  // Grows to the smallest rectangle holding every pixel that is not black. The mask drops alpha,
  // black spots within the table do no harm, and a wholly black picture gives an empty rectangle.
  QRect painted;
  for (int y = 0; y < client.height(); ++y)
    for (int x = 0; x < client.width(); ++x)
      if ((client.pixel(x, y) & 0xFFFFFFu) != 0) painted |= QRect(x, y, 1, 1);
  return painted;
}

// The table as painted sits in the middle of the screen, and a click on the middle of what shows
// of a card, found from the painted picture alone, picks that card.
TEST_F(FullScreenProgram, TheTableIsCentredAndAClickOnACardsMiddlePicksIt) {
  gGamePhase = 30;
  DealTheUsersHand();
  frmLocation->RedrawTable();
  QWidget* client = frmmain->centralWidget();
  const QRect painted = PaintedTable(client->grab().toImage());
  ASSERT_FALSE(painted.isEmpty());
  // right() is the last column inside the rectangle, hence the - 1. In a client 1024 wide, a table
  // painted from 12 to 1011 leaves 12 on the left and 1024 - 1 - 1011 = 12 on the right.
  EXPECT_NEAR(painted.left(), client->width() - 1 - painted.right(), 1);
  EXPECT_NEAR(painted.top(), client->height() - 1 - painted.bottom(), 1);
  // The scale is measured from the picture instead of taken from Scale(), so an error shared by
  // the painting and the click's conversion cannot hide itself.
  const double across = painted.width() / double(frmLocation->ScenePicture.width);
  const double down = painted.height() / double(frmLocation->ScenePicture.height);
  EXPECT_NEAR(across, down, 0.01);
  for (int slot : {0, 5, 12}) {
    SCOPED_TRACE(slot);
    const TRect r = frmLocation->HandSlotRect(slot);
    // The next card covers the rest of this one, so what shows ends at the next slot's left edge.
    // Slot 12 has no card over it and uses its own right edge.
    const int right = slot < 12 ? frmLocation->HandSlotRect(slot + 1).left : r.right;
    const QPointF middle((r.left + right) / 2.0 + 0.5, (r.top + r.bottom) / 2.0 + 0.5);
    const QPoint at = client->mapToGlobal(
        QPointF(painted.left() + middle.x() * across, painted.top() + middle.y() * down).toPoint());
    // The point goes through screen coordinates because it was found in the client area, while the
    // click needs it relative to the table's widget.
    QTest::mouseClick(frmmain->Table(), Qt::LeftButton, {}, frmmain->Table()->mapFromGlobal(at));
    EXPECT_EQ(frmmain->Flow->HandSlotAt(frmmain->LastMessage.x, frmmain->LastMessage.y), slot);
  }
}

int ChannelDistance(QRgb a, QRgb b) {
  // The largest difference of red, green and blue, leaving alpha out: (10, 20, 30) against (12,
  // 20, 29) gives 2, the most that the test below lets pass.
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// A part of the scaled table repainted alone, as a card shown or a puppet's blink is, looks as it
// does in the whole table: no seam at its edges.
TEST_F(FullScreenProgram, APartRepaintedAloneMatchesTheWholeTable) {
  gGamePhase = 30;
  DealTheUsersHand();
  frmLocation->RedrawTable();
  TTableSurface* table = frmmain->Table();
  QImage whole(table->size(), QImage::Format_RGB32);
  table->render(&whole);
  // One part inside the table at odd offsets, and two flush with opposite corners, where the
  // scaling has no neighbouring pixels on the outer side.
  for (const QRect& part : {QRect(101, 57, 90, 61), QRect(0, 0, 40, 40),
                            QRect(table->width() - 33, table->height() - 21, 33, 21)}) {
    SCOPED_TRACE(part.x());
    QImage alone = whole.copy();
    // Magenta stands out wherever the repaint leaves a pixel of the part untouched, so a gap at an
    // edge is counted as wrong.
    alone.fill(Qt::magenta);
    // render puts the region's top left corner at the given offset, so passing part.topLeft()
    // keeps the part in its own place and the same x and y can be compared in both pictures.
    table->render(&alone, part.topLeft(), QRegion(part));
    int wrong = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
      for (int x = part.left(); x <= part.right(); ++x)
        if (ChannelDistance(alone.pixel(x, y), whole.pixel(x, y)) > 2) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels off by more than rounding";
  }
}

TEST_F(FullScreenProgram, UntickingFullScreenInThePreferencesLeavesIt) {
  QTimer::singleShot(0, [] {
    WaitFor([] { return QApplication::activeModalWidget() == frmSettings; });
    frmSettings->SettingsHideDesktop->setChecked(false);
    frmSettings->okClick();
  });
  ShowPreferencesDialog(frmmain, 0);
  EXPECT_FALSE(gFullScreen);
  // The window system may take a while to leave full screen, so this is waited for, while
  // gFullScreen must be off as soon as the dialog returns.
  EXPECT_TRUE(WaitFor([] { return !frmmain->isFullScreen(); }));
  EXPECT_EQ(frmmain->Table()->Scale(), 1.0);
}

}  // namespace
