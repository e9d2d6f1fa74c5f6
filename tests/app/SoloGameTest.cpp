// SPDX-License-Identifier: MIT
// Complete solo games on the real main window: the first click, the blind-nil question, bids on
// the bid panel, a nil with its card exchange, trick play with legal and illegal clicks, the
// previous-trick view, undo of a bid and of a trick, an auto-finish, the hand results, the score
// roll and the game-over scene, until the game is won or lost. With RUVEZO_SCREENSHOTS set it
// saves pictures of the table at a few moments into that folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include <unistd.h>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Scorepad.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "engine/CardMemory.h"
#include "engine/Rules.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "platform/resources/Picture.h"
#include "resources/ProgramResources.h"
#include "scene/Location.h"
#include "scene/Players.h"
#include "scene/ScorePadFigures.h"

namespace fs = std::filesystem;

namespace {

class SoloGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "solo_game_tests";
    static char* argv[] = {name};
    app_ = new QApplication(argc, argv);
    gResourceModule = ProgramResourceModule();
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("ruvezo-solo-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A second run: no full-screen question, no first-run offer.
    std::ofstream(folder_ / "settings")
        << "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
           "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n";
    ::setenv("RUVEZO_SETTINGS", (folder_ / "settings").c_str(), 1);
    ::setenv("RUVEZO_DATA", (folder_ / "data").c_str(), 1);
    // Game time runs twenty times faster than the wall clock, so a game takes seconds.
    const auto start = std::chrono::steady_clock::now();
    SetMillisecondClock([start] {
      const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      return std::uint64_t(1'000'000 + real.count() * 20);
    });
    SeedRandom(20261218);
    window_ = new Tfrmmain;
    frmmain = window_;
    CreateWindows();
    QObject::connect(window_, &Tfrmmain::promptShown, [this](const QString& text) {
      prompts_.push_back(text.toStdString());
      // "Shall we play a game?": answer with the solo game.
      QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
          if (b->text() == "Play" || b->text() == "Solo") return b->click();
        box->close();
      });
    });
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    ASSERT_TRUE(window_->HookActive());
    window_->Timer1->setInterval(1);
    gGameSpeed = 0;
    gTalkingPuppets = 0;
    gShowMessages = 1;
    gFlashScore = 1;
    gShowNilAnimation = 1;
    gWaitForClick = 1;
    gTutor = 1;
    gGameRules = kDefaultGameRules;
    gGameRules.gameTo = 250;
    gGameRules.allowBlindNilBids = 1;
    gGameRules.passCountNil = 2;
    gGameRules.passCountBlindNil = 3;
    gGameRules.sandbags = 1;
    gGameRules.sandbagsCount = 5;
    gGameRules.tenForTwo = 1;
    gSavedGameRules = gGameRules;
    ResetSoloStats();
    const char* shots = std::getenv("RUVEZO_SCREENSHOTS");
    if (shots && *shots) {
      shots_ = shots;
      fs::create_directories(shots_);
    }
  }
  void TearDown() override {
    window_->close();
    delete window_;
    frmmain = nullptr;
    SetMillisecondClock({});
    fs::remove_all(folder_);
  }

  TGameFlow& Flow() { return *window_->Flow; }
  void Click(int x, int y) {
    QTest::mouseClick(window_->Table(), Qt::LeftButton, {}, QPoint(x, y));
  }
  void ClickRect(const TRect& r) { Click(r.left + 6, r.top + 8); }
  // A press the flow follows while the button is held: released from inside the wait.
  void PressAndRelease(const TRect& r) {
    const QPoint at(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
    QTimer::singleShot(
        30, [this, at] { QTest::mouseRelease(window_->Table(), Qt::LeftButton, {}, at); });
    QTest::mousePress(window_->Table(), Qt::LeftButton, {}, at);
  }
  void Key(int key) { QTest::keyClick(window_->Table(), Qt::Key(key)); }
  void Shot(const char* name) { ShotOf(window_, name); }
  // One window on its own, or a part of it.
  void ShotOf(QWidget* window, const std::string& name, QRect part = QRect(0, 0, -1, -1)) {
    if (shots_.empty() || taken_.count(name)) return;
    taken_.insert(name);
    window->grab(part).save(QString::fromStdString((fs::path(shots_) / name).string() + ".png"));
  }
  // Runs a modal dialog's menu command; once the dialog is up, look() is given it, then it is
  // closed.
  void WhileModal(QAction* command, const std::function<void(QWidget*)>& look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&] {
        dialog = QApplication::activeModalWidget();
        return dialog && dialog->isVisible();
      }));
      QTest::qWait(50);
      look(dialog);
      seen = true;
      dialog->close();
    });
    command->trigger();
    EXPECT_TRUE(seen);
  }
  // The window's frame centred on the main window's, or on the screen. Where the window manager
  // has not told the main window its frame, a first dialog cannot allow for its own title bar.
  void ExpectCentredOn(const QWidget* window, const QRect& area) const {
    const QPointF centre = QRectF(window->frameGeometry()).center();
    const bool frameUnknown = window_->frameGeometry() == window_->geometry() &&
                              window->frameGeometry() != window->geometry();
    const double title = window->geometry().top() - window->frameGeometry().top();
    EXPECT_NEAR(centre.x(), QRectF(area).center().x(), 1.5);
    EXPECT_NEAR(centre.y(), QRectF(area).center().y(), frameUnknown ? title / 2 + 1.5 : 1.5);
  }
  // The table pixels around some cards, a few pixels to spare.
  static QRect CardsArea(const std::vector<TRect>& cards) {
    QRect area;
    for (const TRect& r : cards) area |= QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    return area.adjusted(-8, -8, 8, 8);
  }
  static std::vector<TRect> HandSlots() {
    std::vector<TRect> cards;
    for (int slot = 0; slot < 13; ++slot)
      if (gHands[1][slot] != kNoCard) cards.push_back(frmLocation->HandSlotRect(slot));
    return cards;
  }
  static std::vector<TRect> TrickPlaces() {
    std::vector<TRect> places;
    for (TSeat seat = 1; seat <= 4; ++seat) places.push_back(frmLocation->PlayedCardRect(seat));
    return places;
  }
  int FirstSlot(bool legal) {
    for (int slot = 0; slot < 13; ++slot)
      if (gHands[1][slot] != kNoCard && IsLegalPlay(gHands[1], slot) == legal) return slot;
    return -1;
  }

  static QApplication* app_;
  fs::path folder_;
  std::string shots_;
  std::set<std::string> taken_;
  Tfrmmain* window_ = nullptr;
  std::vector<std::string> prompts_;
};

QApplication* SoloGame::app_ = nullptr;

// Every card that enters a trick must follow the led suit when its seat could.
struct PlayWatch {
  THand hands[5];
  TTrick trick = kEmptyTrick;
  int trickNumber = 0;
  int illegal = 0, cards = 0;

  void Before() {
    for (int s = 1; s <= 4; ++s) hands[s] = gHands[s];
    trickNumber = gTrickNumber;
    trick = gTricks[std::min<int>(gTrickNumber, 12)];
  }
  void After() {
    if (gTrickNumber != trickNumber || gGamePhase != kPhasePlay) return;
    const TTrick& now = gTricks[trickNumber];
    for (int s = 1; s <= 4; ++s) {
      if (trick[s] != kNoCard || now[s] == kNoCard) continue;
      ++cards;
      const TCard led = trick[gTrickLeader];
      if (s == gTrickLeader || led == kNoCard) continue;
      const int suit = CardSuit(led);
      if (CardSuit(now[s]) != suit && CountSuit(hands[s], suit) > 0) ++illegal;
    }
  }
};

}  // namespace

TEST_F(SoloGame, PlaysCompleteGamesUntilOneIsWonOrLost) {
  // The first click asks what to play; the answer starts the solo game.
  Click(300, 200);
  ASSERT_FALSE(prompts_.empty());
  EXPECT_EQ(prompts_[0], "Shall we play a game?");
  ASSERT_EQ(gGamePhase, kPhaseDeal);

  PlayWatch watch;
  std::set<TCard> played;
  int hands = 0, illegalTries = 0, handResults = 0, passes = 0;
  bool bidClicked = false, bidUndone = false, trickUndone = false, lastTrickShown = false;
  bool autoFinished = false, blindNilSaid = false, nilBid = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (gSoloPlayed == 0 || gGamePhase != kPhaseIdle) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline)
        << "phase " << int(gGamePhase) << "." << Flow().PhaseStep << " bidder "
        << int(gCurrentBidder) << " player " << int(gCurrentPlayer) << " animation "
        << int(frmGameHelpers->AnimationKind) << " panel " << frmLocation->IsBidPanelShown()
        << " trick " << gTrickNumber << " bids " << gBids[1] << "," << gBids[2] << "," << gBids[3]
        << "," << gBids[4];
    watch.Before();
    QTest::qWait(1);
    watch.After();
    // A closed message box leaves no window active on this platform, and a shown speech bubble
    // takes the activation a real display keeps; clicks need the hook. The main window counts
    // as active beside the bubbles it owns: wait for the window itself.
    if (QApplication::activeWindow() != window_ && !QApplication::activeModalWidget()) {
      window_->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window_; }));
    }
    if (gGamePhase == kPhaseDeal) played.clear();
    if (!frmGameHelpers->AnimationDone() && gGamePhase == kPhaseDeal) Shot("1-dealing");
    if (frmGameHelpers->AnimationKind == kAnimGameOver) {
      if (frmGameHelpers->AnimationFrame >= (frmGameHelpers->GameOverWon ? 302 : 352)) {
        Shot("5-game-over");
        EXPECT_EQ(gSoloPlayed, 1);
        Click(300, 200);  // the click ends the scene
      }
      continue;
    }
    if (!frmGameHelpers->AnimationDone()) continue;
    const int phase = gGamePhase, step = Flow().PhaseStep;

    if (phase == kPhaseBlindNil && step == 0) {
      // The first hand declines with a click on No, the second says Yes with the key.
      if (hands == 0) {
        ClickRect(frmLocation->BlindNilPromptRect(3));
      } else {
        Key('Y');
        blindNilSaid = gBids[1] == kBidBlindNil;
      }
    } else if (phase == kPhaseBidding && step == 0 && gCurrentBidder == 1 &&
               frmLocation->IsBidPanelShown()) {
      Shot("2-bidding");
      ShotOf(window_->Table(), "2-hand-close-up", CardsArea(HandSlots()));
      const bool nilRefused =
          (gBids[3] == 0 || gBids[3] == -1) && !gGameRules.allowBothPartnersToBidNil;
      if (!bidClicked) {
        PressAndRelease(frmLocation->BidButtonHitRect(4));
        bidClicked = gBids[1] == 4;
      } else if (hands == 2 && !nilBid && !nilRefused) {
        Key('0');
        nilBid = gBids[1] == 0;
      } else {
        const int advice = std::clamp<int>(ComputerBidPlayer1(), nilRefused ? 1 : 2, 9);
        Key('0' + advice);
      }
    } else if (phase == kPhasePlay && step == 0 && gCurrentPlayer == 1 && !bidUndone &&
               Flow().UndoCount() == 1 && gTrickNumber == 0) {
      // Undo Bid during the first trick: every bid is open again.
      TfrmGameHelpers::UpdateMenus();  // as opening the menu does
      window_->Undo1->trigger();
      bidUndone = true;
      EXPECT_EQ(gGamePhase, kPhaseBidding);
      for (TSeat s = 1; s <= 4; ++s) {
        EXPECT_EQ(gBids[s], kBidNone);
        EXPECT_EQ(gHands[s], Flow().DealtHands[s]);  // the open trick's cards are back
      }
    } else if (phase == kPhasePassing && step == 0 && frmLocation->GetPassButtonState() != 0) {
      if (CountPass(gPassSelection) < gPassCount) {
        ClickRect(frmLocation->HandSlotRect(LastCardSlot(gHands[1])));
      } else {
        Key(Qt::Key_Return);
        ++passes;
      }
    } else if (phase == kPhasePassing && step == 1) {
      Click(300, 200);
    } else if (phase == kPhasePlay && (step == 2 || step == 4)) {
      if (step == 2 && CardsInTrick(gTricks[gTrickNumber]) == 4) {
        Shot("3-mid-trick");
        ShotOf(window_->Table(), "3-trick-close-up", CardsArea(TrickPlaces()));
      }
      if (step == 4) {
        Shot("4-hand-result");
        ++handResults;
        EXPECT_NE(std::string(frmLocation->StatusBoxText).find("Click to Continue..."),
                  std::string::npos);
      }
      Click(300, 200);
    } else if (phase == kPhasePlay && step == 0 && gCurrentPlayer == 1 && !gDemonstration) {
      if (!lastTrickShown && gTrickNumber >= 2) {
        TfrmGameHelpers::UpdateMenus();
        window_->ShowLastTrick1->trigger();
        ASSERT_TRUE(frmGameHelpers->PreviousTrickShown);
        const THand hand = gHands[1];
        ClickRect(frmLocation->HandSlotRect(FirstSlot(true)));  // only ends the view
        EXPECT_FALSE(frmGameHelpers->PreviousTrickShown);
        EXPECT_EQ(gHands[1], hand);
        lastTrickShown = true;
        continue;
      }
      if (!trickUndone && gTrickNumber == 3) {
        const int before = Flow().UndoCount();
        TfrmGameHelpers::UpdateMenus();  // as opening the menu does
        window_->Undo1->trigger();
        EXPECT_EQ(Flow().UndoCount(), before - 1);
        EXPECT_EQ(gTrickNumber, 2);
        EXPECT_EQ(gCurrentPlayer, 1);
        trickUndone = true;
        continue;
      }
      if (!autoFinished && hands >= 1 && gTrickNumber == 4) {
        const TRect o = frmLocation->OrnamentRect();
        Click((o.left + o.right) / 2, (o.top + o.bottom) / 2);
        EXPECT_TRUE(gAutoFinish);
        autoFinished = true;
        continue;
      }
      const int illegal = FirstSlot(false);
      if (illegal >= 0 && illegalTries < 6) {
        const THand hand = gHands[1];
        ClickRect(frmLocation->HandSlotRect(illegal));
        EXPECT_EQ(gHands[1], hand);
        EXPECT_EQ(Flow().PhaseStep, 0);
        ++illegalTries;
        continue;
      }
      const int slot = FirstSlot(true);
      ASSERT_GE(slot, 0);
      ClickRect(frmLocation->HandSlotRect(slot));
    }

    // A hand's thirteenth trick lies complete on the table (until a click with wait-for-click
    // on): 52 distinct cards in its tricks.
    if (gGamePhase == kPhasePlay && gTrickNumber == 12 && CardsInTrick(gTricks[12]) == 4 &&
        played.empty()) {
      for (int t = 0; t < 13; ++t)
        for (TSeat s = 1; s <= 4; ++s) {
          ASSERT_NE(gTricks[t][s], kNoCard);
          EXPECT_TRUE(played.insert(gTricks[t][s]).second) << "twice: " << int(gTricks[t][s]);
        }
      EXPECT_EQ(played.size(), 52u);
      ++hands;
    }
    // Between hands the Score Pad shows the engine's totals.
    if (gGamePhase == kPhaseDeal) {
      EXPECT_EQ(frmStatistics->ScoreUs->text().toInt(), gTeamScores[0]);
      EXPECT_EQ(frmStatistics->ScoreThem->text().toInt(), gTeamScores[1]);
    }
  }

  EXPECT_EQ(watch.illegal, 0) << "cards that did not follow suit";
  EXPECT_GT(watch.cards, 0);
  EXPECT_GE(hands, 2) << "hand results " << handResults;
  EXPECT_GT(illegalTries, 0);
  EXPECT_TRUE(bidClicked);
  EXPECT_TRUE(bidUndone);
  EXPECT_TRUE(trickUndone);
  EXPECT_TRUE(lastTrickShown);
  EXPECT_TRUE(autoFinished);
  EXPECT_FALSE(gAutoFinish);
  EXPECT_TRUE(blindNilSaid || nilBid);
  EXPECT_GT(passes, 0);  // a blind nil was followed by the card exchange
  (void)handResults;
  // The game is over: one game played, its result in the statistics and on the status line.
  EXPECT_EQ(gSoloPlayed, 1);
  EXPECT_EQ(gSoloWon + gSoloLost, 1);
  EXPECT_EQ(gStreakLength, 1);
  EXPECT_EQ(frmLocation->StatusBoxText, SoloResultLine());
  // The Score Pad's history ends with the final totals, which the game reset left behind.
  ASSERT_GT(frmStatistics->ScoreHistoryCount(), 4);
  EXPECT_EQ(frmStatistics->ScoreHistoryLine(frmStatistics->ScoreHistoryCount() - 2),
            "------------------------");
  // Closing the window writes the statistics with the other settings.
  const bool won = gSoloWon == 1;
  window_->close();
  std::ifstream in(folder_ / "settings");
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"11009\"=dword:00000001"), std::string::npos) << saved;
  EXPECT_NE(saved.find(won ? "\"11007\"=dword:00000001" : "\"11008\"=dword:00000001"),
            std::string::npos);
}

// The game-over picture covers the table only where its mask does: through the rest the table
// shows as the whole-table redraw leaves it, the Score Pad and the puppets included, and what is
// repainted under the picture while it is up does not cut it.
TEST_F(SoloGame, GameOverPictureCoversOnlyWhatItsMaskCovers) {
  for (const bool won : {false, true}) {
    SCOPED_TRACE(won ? "won" : "lost");
    // Piles, a played card and the Score Pad all reach into the picture's area.
    for (TSeat seat = 1; seat <= 4; ++seat) gTricksTaken[seat] = 3;
    gTrickNumber = 0;
    gTricks[0][1] = 12;
    frmLocation->SetScorePadPlace(1);
    frmLocation->RedrawTable();
    frmGameHelpers->StartGameOver(won);
    const int id = frmGameHelpers->AnimationFrame;
    frmGameHelpers->NextStepTick = 0;
    frmGameHelpers->AnimationStep();
    ASSERT_NE(frmGameHelpers->AnimationFrame, id) << "no picture step was taken";
    // A card repainted under the picture, as the flow may do while the scene runs.
    frmLocation->ShowPlayedCard(1, 12);
    const TPicture shown = frmLocation->ScenePicture;
    // The table as the whole-table redraw layers it, each layer once over the whole scene.
    const TRect all{0, 0, shown.width, shown.height};
    const TClipRegion saved = frmLocation->PushClipRect(all);
    frmLocation->EraseRect(all);
    frmLocation->DrawTableBehindPuppets();
    for (int seat : {3, 2, 4}) frmPlayers->DrawPuppet(seat);
    frmLocation->DrawTableOverPuppets();
    frmLocation->PopClipRect(saved);
    const TPicture& table = frmLocation->ScenePicture;

    TPicture picture;
    TMask mask;
    ASSERT_TRUE(DecodeDibPicture(gResourceModule->Bitmap(std::uint32_t(id)), picture));
    ASSERT_TRUE(DecodeDibMask(gResourceModule->Bitmap(std::uint32_t(id + 25)), mask));
    const int left = (table.width - picture.width) / 2;
    ASSERT_GE(left, 0);
    // The area repainted reaches 20 rows below the picture.
    int wrong = 0;
    for (int y = 200; y < 220 + picture.height && wrong < 5; ++y)
      for (int x = left; x < left + picture.width && wrong < 5; ++x) {
        const int px = x - left, py = y - 200;
        const int m = py < picture.height ? mask.At(px, py) : 255;
        if (m != 0 && m != 255) continue;  // blended
        const std::uint32_t expected = m == 0 ? picture.At(px, py) : table.At(x, y);
        if ((shown.At(x, y) | 0xFF000000u) != (expected | 0xFF000000u)) {
          ADD_FAILURE() << "pixel " << x << "," << y << " mask " << m;
          ++wrong;
        }
      }
    frmGameHelpers->StopAnimation();
  }
  gTricks[0][1] = kNoCard;
  for (TSeat seat = 1; seat <= 4; ++seat) gTricksTaken[seat] = 0;
}

// A hand and a full trick on the table, laid out by hand with the flow held still.
void LayOutAHandAndATrick() {
  gGamePhase = kPhasePlay;
  gTrickNumber = 0;
  gTrickLeader = 2;
  for (int slot = 0; slot < 13; ++slot) gHands[1][slot] = TCard(13 + slot);
  const TCard trick[5] = {kNoCard, 3, 30, 45, 8};
  for (TSeat seat = 1; seat <= 4; ++seat) gTricks[0][seat] = trick[seat];
  for (TSeat seat = 1; seat <= 4; ++seat) gTricksTaken[seat] = TSeat(seat);
  frmLocation->SetAllHandSlotsVisible(true);
  frmLocation->RedrawTable();
}

// Full screen on the real display: the window takes the whole screen and the table its middle.
TEST_F(SoloGame, FullScreenCentresTheTableOnTheScreen) {
  window_->Timer1->stop();
  int width = 800, height = 600;
  ASSERT_TRUE(TfrmGameHelpers::SetDisplayResolution(width, height));
  ASSERT_TRUE(QTest::qWaitFor([this] {
    return window_->isFullScreen() && window_->geometry() == window_->screen()->geometry();
  }));
  LayOutAHandAndATrick();
  QTest::qWait(100);
  // Even black bands on both axes around the table.
  QWidget* client = window_->centralWidget();
  const QRect table = window_->Table()->geometry();
  EXPECT_NEAR(table.left(), client->width() - 1 - table.right(), 1);
  EXPECT_NEAR(table.top(), client->height() - 1 - table.bottom(), 1);
  Shot("6-full-screen");
  width = 1024, height = 768;
  TfrmGameHelpers::SetDisplayResolution(width, height);
  gGamePhase = kPhaseIdle;
  for (TSeat seat = 1; seat <= 4; ++seat) gTricks[0][seat] = kNoCard, gTricksTaken[seat] = 0;
  gHands[1] = kEmptyHand;
}

// Each dialog as its menu command opens it on the real display, centred where it belongs.
TEST_F(SoloGame, TheDialogsOpenCentredFromTheirMenuCommands) {
  window_->Timer1->stop();
  frmStatistics->ClearScoreHistory();
  frmStatistics->AddScoreHistoryLine(0, 0);
  for (const auto& [us, them] : {std::pair{54, -41}, {-100, 62}, {73, 31}}) {
    frmStatistics->AddScoreHistoryLine(us, them);
    frmStatistics->AddScoreHistoryRule();
    frmStatistics->AddScoreHistoryLine(us * 3, them * 3);
  }
  window_->ShowScorePad1->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frmStatistics));
  QTest::qWait(50);
  ShotOf(frmStatistics, "7-score-pad");

  gSoloPlayed = 12, gSoloWon = 7, gSoloLost = 5, gStreakLength = 2, gStreakIsWin = 1;
  WhileModal(window_->SoloStats1, [&](QWidget* dialog) {
    ExpectCentredOn(dialog, window_->screen()->geometry());
    ShotOf(dialog, "8-statistics");
  });
  WhileModal(window_->Rules1, [&](QWidget* dialog) {
    ExpectCentredOn(dialog, window_->frameGeometry());
    ShotOf(dialog, "9-rules");
  });
  WhileModal(window_->Preferences1, [&](QWidget* dialog) {
    ExpectCentredOn(dialog, window_->frameGeometry());
    auto* tabs = dialog->findChild<QTabWidget*>("Tabs");
    ASSERT_NE(tabs, nullptr);
    for (int page = 0; page < tabs->count(); ++page) {
      tabs->setCurrentIndex(page);
      QTest::qWait(20);
      ShotOf(dialog, "10-preferences-" + tabs->tabText(page).toLower().toStdString());
    }
  });
}
