// SPDX-License-Identifier: MIT
// The main window under the offscreen platform: the hook's routing of clicks and keys, the
// hidden picture's corner, the chat layout and the menu states per phase.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/TableSurface.h"
#include "engine/Tables.h"
#include "netgame/NetPlayers.h"
#include "netgame/Roles.h"

namespace fs = std::filesystem;

namespace {

// Runs the real main window and sends it synthetic clicks, keys and direct calls, then reads what
// the message hook recorded and how the menus and layout changed. SetUp writes a settings file
// into a private folder, points the environment at it, and only then creates the window. A prompt
// is caught through promptShown: its text and the message that led to it are kept, and the box is
// closed from inside its own event loop. Hook tests need an active window, so SetUp waits for
// that. Game, role and network state lives in globals that tests set by hand and TearDown puts
// back.
class MainWindowShell : public ::testing::Test {
 protected:
  // The test framework calls this pair for FirstRunShell too, so the application must be deleted
  // before the next suite makes its own. The arguments are static because QApplication keeps
  // references to them.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  void SetUp() override {
    // Process id and test name together keep runs that overlap in time, and tests within a run,
    // out of each other's settings.
    folder_ = fs::temp_directory_path() /
              ("ruvezo-shell-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement, before the window reads the file.
    std::ofstream(folder_ / "settings") << SettingsText();
    ::setenv("RUVEZO_SETTINGS", (folder_ / "settings").c_str(), 1);
    ::setenv("RUVEZO_DATA", (folder_ / "data").c_str(), 1);
    window_ = new Tfrmmain;
    frmmain = window_;
    // The signal comes before the modal loop starts. Copying LastMessage here keeps the click or
    // key that caused the prompt; by the time the box closes, a timer tick may have overwritten
    // it.
    QObject::connect(window_, &Tfrmmain::promptShown, [this](const QString& text) {
      prompts_.push_back(text.toStdString());
      atPrompt_ = window_->LastMessage;
      // The box is modal: close it as soon as its loop runs.
      QTimer::singleShot(0, [] {
        // A zero timer cannot run until an event loop does, and the next one to run is the box's
        // own. Without it the test would hang in the modal box.
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
      });
    });
    window_->show();
    window_->activateWindow();
    // The hook ignores input while the window is inactive, so a test that began earlier could lose
    // its first click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    ASSERT_TRUE(window_->HookActive());
  }
  // A second run: no full-screen question, no first-run offer.
  virtual const char* SettingsText() {
    // Value 150 is the first-run flag, which counts as true when it is absent; value 123 belongs
    // to the full-screen question. Both are zero here so that no prompt appears which a test did
    // not cause.
    return "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Ruvezo\\1.0]\n\"150\"=dword:00000000\n"
           "[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n";
  }

  void TearDown() override {
    // Closing writes the settings file, so the folder may be removed only after this.
    window_->close();
    delete window_;
    frmmain = nullptr;
    gNetGame = nullptr;
    gIsHost = 0;
    gNetworkAvailable = 0;
    gNetPlayerCount = 0;
    gGamePhase = 0;
    // Without these resets a network game faked by one test would greet the next test's window.
    gGameMode = MakeGameMode("solo");
    fs::remove_all(folder_);
  }

  // Presses the left button at a client point: on the table, or on the chat area below it.
  void PressAt(int x, int y) {
    // Coordinates are client coordinates of the main window. Synthetic events go to one widget, so
    // a point at or below kTableAreaHeight is sent to the chat area's parent with y counted from
    // that widget's top.
    QWidget* target = window_->Table();
    QPoint at(x, y);
    if (y >= kTableAreaHeight) {
      target = window_->ChatText->parentWidget();
      at = QPoint(x, y - kTableAreaHeight);
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
  }

  static QApplication* app_;
  fs::path folder_;
  Tfrmmain* window_ = nullptr;
  std::vector<std::string> prompts_;
  TMessageRecord atPrompt_;  // timer ticks replace the last message while a prompt is up
};

QApplication* MainWindowShell::app_ = nullptr;

}  // namespace

// The limit lies between 419 and 420. Both presses reach the hook and are recorded in whole-window
// coordinates, but only the one at 419 starts the game's question.
TEST_F(MainWindowShell, PressesAboveTheChatAreaReachTheTable) {
  window_->LayoutWithChat();
  PressAt(300, 420);
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(window_->LastMessage.y, 420);  // seen, but not routed
  PressAt(300, 419);
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(prompts_[0], "Shall we play a game?");
  EXPECT_EQ(atPrompt_.message, std::uint32_t(kMsgLeftButtonDown));
  EXPECT_EQ(atPrompt_.x, 300);
  EXPECT_EQ(atPrompt_.y, 419);
}

TEST_F(MainWindowShell, CornerShowsTheHiddenPictureInSoloPlayOnly) {
  bool timerStopped = false;
  // The picture stays while the button is held: release it from inside the wait.
  QTimer::singleShot(50, [&] {
    // Runs inside the wait, while the button is down, which is the one moment at which the stopped
    // timer can be seen.
    timerStopped = !window_->Timer1->isActive();
    QTest::mouseRelease(window_->Table(), Qt::LeftButton, {}, QPoint(4, 4));
  });
  // Does not return until the release above arrives, because the window holds the picture up
  // inside the press handler.
  QTest::mousePress(window_->Table(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(timerStopped);
  EXPECT_TRUE(window_->Timer1->isActive());
  EXPECT_TRUE(prompts_.empty());  // the click did not reach the game

  // The corner includes (4, 4) but not x = 5, so this press leads to the usual prompt.
  PressAt(5, 0);  // one pixel off the corner is an ordinary click
  EXPECT_EQ(prompts_.size(), 1u);

  gGameMode = MakeGameMode("netg");
  gGamePhase = 10;
  // Nothing here releases the button from inside a wait. If the picture appeared, the press would
  // not return and the release that follows it would never be sent.
  PressAt(4, 4);  // in a network game the corner is table like any other point
  EXPECT_TRUE(window_->Timer1->isActive());
}

TEST_F(MainWindowShell, KeysInTheChatFieldsNeverReachTheGame) {
  window_->LayoutWithChat();
  window_->Table()->setFocus();
  QTest::keyClick(window_->Table(), Qt::Key_7);
  EXPECT_EQ(window_->LastMessage.message, kMsgKeyDown);
  // The low byte of wParam holds the key code, which for a digit is its ASCII code: 0x37 is '7'.
  EXPECT_EQ(window_->LastMessage.wParam & 0xFF, 0x37u);

  // Clears the key-down just recorded, which would otherwise make the check below fail. That check
  // asks for "not a key-down" and not for an empty record, since a timer tick may arrive
  // meanwhile.
  window_->LastMessage = {};
  window_->ChatText->setFocus();
  QTest::keyClicks(window_->ChatText, "hi 5");
  EXPECT_EQ(window_->ChatText->text(), "hi 5");
  EXPECT_NE(window_->LastMessage.message, kMsgKeyDown);

  // Enter outside a network game with another player sends nothing and keeps the text.
  QTest::keyClick(window_->ChatText, Qt::Key_Return);
  EXPECT_EQ(window_->ChatText->text(), "hi 5");
  // A character typed in the history joins the edit.
  window_->ChatHistory->setFocus();
  QTest::keyClick(window_->ChatHistory, Qt::Key_X);
  EXPECT_EQ(window_->ChatText->text(), "hi 5x");
  EXPECT_NE(window_->LastMessage.message, kMsgKeyDown);
}

TEST_F(MainWindowShell, CtrlKeysReachTheTableAndTheMenuShortcut) {
  window_->Table()->setFocus();
  const bool telepathy = gTelepathy;
  QTest::keyClick(window_->Table(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(window_->LastMessage.message, kMsgKeyDown);
  EXPECT_EQ(window_->LastMessage.wParam & 0xFF, std::uint32_t('T'));
  // Also catches the key being handled twice, by the table and by the menu shortcut: two flips
  // would bring the old value back.
  EXPECT_NE(gTelepathy, telepathy);
}

TEST_F(MainWindowShell, InactiveWindowRoutesNothingAndTicksArePlain) {
  QTest::keyClick(window_->Table(), Qt::Key_1);
  ASSERT_EQ(window_->LastMessage.message, kMsgKeyDown);
  // Called directly, so the window keeps its real focus and the key below does arrive. The
  // recorded key must still be '1', which shows the hook dropped the '2'.
  window_->FormDeactivate();
  QTest::keyClick(window_->Table(), Qt::Key_2);
  EXPECT_EQ(window_->LastMessage.wParam & 0xFF, std::uint32_t('1'));
  // The next tick replaces the old key, so it cannot act later.
  window_->Timer1Timer();
  EXPECT_EQ(window_->LastMessage.message, kMsgTimer);
}

TEST_F(MainWindowShell, ChatLayoutFollowsTheScreen) {
  const int screenHeight = window_->screen()->geometry().height();
  // Chat adds 154 pixels to the 418 of the plain layout on screens taller than 600, 104 at exactly
  // 600 and 54 below that.
  const int withChat = screenHeight > 600 ? 572 : screenHeight == 600 ? 522 : 472;
  ASSERT_EQ(window_->ClientHeight(), 418);
  EXPECT_FALSE(window_->ChatText->isEnabled());
  window_->LayoutWithChat();
  EXPECT_EQ(window_->ClientHeight(), withChat);
  EXPECT_TRUE(window_->ChatText->isEnabled());
  // Each layout call is made twice, because repeating one must not add or remove the chat height
  // again.
  window_->LayoutWithChat();
  EXPECT_EQ(window_->ClientHeight(), withChat);
  window_->ChatText->setText("typed");
  window_->LayoutWithoutChat();
  window_->LayoutWithoutChat();
  EXPECT_EQ(window_->ClientHeight(), 418);
  EXPECT_FALSE(window_->ChatHistory->isEnabled());
  EXPECT_TRUE(window_->ChatText->text().isEmpty());
  EXPECT_TRUE(window_->PuppetButton->isEnabled());
}

TEST_F(MainWindowShell, ChatHistoryKeepsTheNewestThousandLines) {
  window_->LayoutWithChat();
  for (int i = 0; i < 1005; ++i) window_->AppendToChatHistory(QString("line %1").arg(i));
  QTextDocument* document = window_->ChatHistory->document();
  // One block above a thousand is allowed for an empty paragraph. The last block must be the
  // newest line, which shows that lines are dropped from the front.
  EXPECT_LE(document->blockCount(), 1001);
  EXPECT_EQ(document->lastBlock().text(), "line 1004");
}

TEST_F(MainWindowShell, MenuStatesFollowThePhaseAndMode) {
  struct MenuCase {
    const char* mode;
    int phase, trick;
    bool lastTrick, tutor;
  };
  // The last trick can be shown only in phase 30 with a trick number above 0: trick 0 fails the
  // one condition, phase 20 with trick 3 the other. Mode does not matter for it, while Tutor and
  // Telepathy depend on solo mode alone.
  constexpr MenuCase kCases[] = {
      {"solo", 0, 0, false, true},  {"solo", 30, 0, false, true}, {"solo", 30, 1, true, true},
      {"solo", 20, 3, false, true}, {"netg", 30, 2, true, false},
  };
  gNetworkAvailable = 0;  // as when networking could not start
  for (const MenuCase& c : kCases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.phase));
    gGameMode = c.mode[0] == 's' ? MakeGameMode("solo") : MakeGameMode("netg");
    gGamePhase = static_cast<std::int8_t>(c.phase);
    gTrickNumber = static_cast<std::int16_t>(c.trick);
    // Menus are computed from the globals at this call, so it must follow every change of state
    // the test makes.
    TfrmGameHelpers::UpdateMenus();
    EXPECT_EQ(window_->Undo1->text(), "Can't Undo");
    EXPECT_FALSE(window_->Undo1->isEnabled());
    EXPECT_EQ(window_->ShowLastTrick1->isEnabled(), c.lastTrick);
    EXPECT_EQ(window_->Tutor1->isEnabled(), c.tutor);
    EXPECT_EQ(window_->Telepathy1->isEnabled(), c.tutor);
    EXPECT_FALSE(window_->Network1->isEnabled());
  }
  // Undo follows the flow's records in solo trick play only.
  struct UndoCase {
    const char* mode;
    int phase, records;
    const char* caption;
    bool enabled;
  };
  // Undo needs solo mode, phase 30 and at least one record. A single record is the bid, so one
  // gives "Undo Bid" and three give "Undo Last Trick"; phase 20 with a record and a network game
  // with two both stay disabled.
  constexpr UndoCase kUndo[] = {
      {"solo", 30, 1, "Undo Bid", true},    {"solo", 30, 3, "Undo Last Trick", true},
      {"solo", 30, 0, "Can't Undo", false}, {"solo", 20, 1, "Can't Undo", false},
      {"netg", 30, 2, "Can't Undo", false},
  };
  for (const UndoCase& c : kUndo) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.records));
    gGameMode = c.mode[0] == 's' ? MakeGameMode("solo") : MakeGameMode("netg");
    gGamePhase = static_cast<std::int8_t>(c.phase);
    window_->Flow->UndoRecordCount = static_cast<std::int16_t>(c.records);
    TfrmGameHelpers::UpdateMenus();
    EXPECT_EQ(window_->Undo1->text().toStdString(), c.caption);
    EXPECT_EQ(window_->Undo1->isEnabled(), c.enabled);
  }
  // The count was set by hand, with no moves behind it, so it goes back to zero before the window
  // is closed.
  window_->Flow->UndoRecordCount = 0;
  gTrickNumber = 0;
  EXPECT_FALSE(window_->Close1->isEnabled());
  EXPECT_FALSE(window_->GlimletRuvezo1->isEnabled());
  EXPECT_EQ(window_->Embark1->text(), "&Connect...");
}

TEST_F(MainWindowShell, NetworkMenuOnHostAndJoiner) {
  gNetworkAvailable = 1;
  gGameMode = MakeGameMode("netg");
  // A non-null pointer stands for a game in progress. It leads to no object, so code reached from
  // this test may compare it with null but must not follow it.
  gNetGame = reinterpret_cast<NSpGamePrivate*>(0x1000);
  gNetPlayerCount = 2;
  struct RoleCase {
    bool host;
    int phase;
    bool restart, add, remove;
  };
  // The host can add and remove players in all three phases, but restart is off in phase 5. The
  // joiner's row uses phase 30, where the host may do everything, so the role alone accounts for
  // the difference.
  constexpr RoleCase kCases[] = {
      {true, 5, false, true, true},
      {true, 30, true, true, true},
      {true, -1, true, true, true},
      {false, 30, false, false, false},
  };
  for (const RoleCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.host) + " " + std::to_string(c.phase));
    gIsHost = c.host;
    gGamePhase = static_cast<std::int8_t>(c.phase);
    TfrmGameHelpers::UpdateMenus();
    EXPECT_TRUE(window_->Network1->isEnabled());
    EXPECT_EQ(window_->RestartGame1->isEnabled(), c.restart);
    EXPECT_EQ(window_->AddPlayer1->isEnabled(), c.add);
    EXPECT_EQ(window_->RemovePlayer1->isEnabled(), c.remove);
    EXPECT_TRUE(window_->LeaveGame1->isEnabled());
  }
}

TEST_F(MainWindowShell, RemovePlayerMenuIsBuiltWhenItOpens) {
  gNetworkAvailable = 1;
  gGameMode = MakeGameMode("netg");
  gNetGame = reinterpret_cast<NSpGamePrivate*>(0x1000);
  gIsHost = 1;
  // Seats are global, so they are cleared before the names and the id are set.
  for (int i = 0; i < kMaxNetPlayers; ++i) InitNetPlayer(i);
  gNetPlayerCount = 3;
  gMyNetPlayerIndex = 0;
  SetNetPlayerName(1, "Ann & Bo");
  // The id 7 differs from seat 1 on purpose, so that the check on the item's data can tell the two
  // apart.
  SetNetPlayerID(1, 7);
  SetNetPlayerName(2, "Caf\xE9");
  window_->RosterChanged();
  // The signal is emitted by hand, as the menu is built in its handler and need not be opened.
  emit window_->RemovePlayer1->aboutToShow();
  const QList<QAction*> items = window_->RemovePlayer1->actions();
  // Three players give two items, because the player at gMyNetPlayerIndex is left out.
  ASSERT_EQ(items.size(), 2);
  // Qt reads a single & in a menu text as the mark of a shortcut letter, so a literal one must be
  // doubled. The byte E9 in the other name must come out as an accented e.
  EXPECT_EQ(items[0]->text(), "Ann && Bo");
  EXPECT_EQ(items[0]->data().toInt(), 7);  // the player's id, not his seat
  EXPECT_EQ(items[1]->text(), QString::fromUtf8("Caf\u00e9"));
  // Unchanged roster: the open menu keeps its items.
  QAction* first = items[0];
  emit window_->RemovePlayer1->aboutToShow();
  // The same action object means the menu was left alone; a rebuild would have made new items.
  EXPECT_EQ(window_->RemovePlayer1->actions().value(0), first);
}

TEST_F(MainWindowShell, FullScreenScalesTheTableAndLeavesTheDesktopAlone) {
  int width = 0, height = 0;
  // The arguments go both ways: a size is asked for on entry and the size before the call comes
  // back. Zero by zero asks for nothing, so this only reads.
  ASSERT_TRUE(TfrmGameHelpers::SetDisplayResolution(width, height));  // 0 x 0 only reads
  const QSize desktop(width, height);
  EXPECT_EQ(desktop, window_->screen()->size());
  EXPECT_FALSE(window_->isFullScreen());

  width = 800, height = 600;
  EXPECT_TRUE(TfrmGameHelpers::SetDisplayResolution(width, height));
  EXPECT_EQ(QSize(width, height), desktop);  // the size before the call
  // Going full screen may take the focus away for a moment, and the hook must be active again
  // before the click below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
  EXPECT_TRUE(window_->HookActive());
  EXPECT_TRUE(window_->isFullScreen());
  EXPECT_EQ(window_->screen()->size(), desktop);  // the desktop's own mode never changes
  const double scale = window_->Table()->Scale();
  EXPECT_GE(scale, 1.0);
  // Pointer positions map back to table pixels.
  const QPoint at(int(300 * scale), int(200 * scale));
  QTest::mouseMove(window_->Table(), at);
  QTest::mouseClick(window_->Table(), Qt::LeftButton, {}, at);
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_NEAR(atPrompt_.x, 300, 1);
  EXPECT_NEAR(atPrompt_.y, 200, 1);

  width = 800, height = 600;  // asked again: nothing changes
  EXPECT_TRUE(TfrmGameHelpers::SetDisplayResolution(width, height));
  // The size before this call was already 800 x 600, so the same values come back, not the
  // desktop's.
  EXPECT_EQ(QSize(width, height), QSize(800, 600));
  EXPECT_TRUE(window_->isFullScreen());

  // Asking for the desktop's own size is how full screen is left.
  width = desktop.width(), height = desktop.height();
  EXPECT_TRUE(TfrmGameHelpers::SetDisplayResolution(width, height));
  // The window system reports the change of state through events, so the loop has to run before
  // the checks.
  QTest::qWait(50);
  EXPECT_FALSE(window_->isFullScreen());
  EXPECT_EQ(window_->Table()->Scale(), 1.0);
}

TEST_F(MainWindowShell, ClosingSavesTheSettings) {
  gTelepathy = 1;
  window_->close();
  // A second store reads the file while the window still exists, which shows that closing saves
  // and not destruction. The default of false below makes a missing value fail.
  TSettingsStore store((folder_ / "settings").string());
  ASSERT_TRUE(store.Load());
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kPuppetKey, false));
  EXPECT_TRUE(ReadBoolDefault(key, "127", false));
  gTelepathy = 0;
}

namespace {
// A first run whose full-screen choice was already made.
class FirstRunShell : public MainWindowShell {
 protected:
  const char* SettingsText() override {
    // Value 150 is left out, which makes this a first run. Value 123 stays, so the full-screen
    // question does not add a prompt to the one being counted.
    return "RUVEZO-SETTINGS 1\n[Software\\Quillvane\\Glimlets\\1.0]\n\"123\"=dword:00000000\n";
  }
};
}  // namespace

TEST_F(FirstRunShell, WelcomeIsOfferedOnceWhenTheWindowIsActive) {
  // Several ticks and a mouse move give the hook repeated chances to offer the welcome, so a count
  // of one shows it is not offered again.
  QTest::qWait(200);  // timer ticks reach the hook
  QTest::mouseMove(window_->Table(), QPoint(100, 100));
  QTest::qWait(100);
  const std::string welcome =
      "Welcome to Talmo's Ruvezo!  Because this is the first time you are playing, would you like "
      "to configure your opponents now? You can always change this setting later with the "
      "Puppets option in the Game menu.";
  ASSERT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(prompts_[0], welcome);
  EXPECT_EQ(gFirstRun, 1);  // saved as false only at exit
  window_->close();
  TSettingsStore store((folder_ / "settings").string());
  ASSERT_TRUE(store.Load());
  TSettingsKey key(store);
  ASSERT_TRUE(key.Open(kGameKey, false));
  // The default is true, so the check passes only if closing really wrote false.
  EXPECT_FALSE(ReadBoolDefault(key, "150", true));
}
