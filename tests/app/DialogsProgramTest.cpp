// SPDX-License-Identifier: MIT
// The Score Pad, the statistics, the rules and the preferences as the program's own start-up makes
// them, on the test screen whose windows have frames: no control sits on another or runs off its
// window, a row of buttons shares one line, each dialog opens where it belongs, the history of the
// Score Pad needs no horizontal scrolling, and Clear in the preferences moves nothing.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <cstdio>
#include <map>
#include <ostream>

#include "app/Gamerules.h"
#include "app/Preferences.h"
#include "app/Scorepad.h"
#include "app/Statistics.h"
#include "scene/Glimlets.h"
#include "tests/app/ProgramTestSupport.h"

// Checks the program's dialogs as a user sees them: layout, opening place, scrolling, and what
// Clear changes. ShownControls maps each visible control to its rectangle in the window, and
// ExpectTidy and the Clear test compare those rectangles. Modal dialogs are examined through
// WhileModal, since the command that opens one doesn't return until it closes. This printer makes
// rectangles readable in failure messages; it stands outside the unnamed namespace because
// GoogleTest finds it by lookup in QRect's own, global namespace.
void PrintTo(const QRect& r, std::ostream* out) {
  *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace {

// What a user sees as one control: parts of a composite control (a list's scroll bars, a tab
// bar's arrows) belong to it and are not counted apart.
bool IsControl(QWidget* w) {
  // The climb starts at the parent, so a combo box itself counts while the line edit inside it
  // does not.
  for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
    if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractScrollArea*>(up) ||
        qobject_cast<QTabBar*>(up) || qobject_cast<QLineEdit*>(up))
      return false;
  return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
         qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w) ||
         qobject_cast<QAbstractScrollArea*>(w);
}

// Used in failure messages: the visible text where there is one, otherwise the object name and
// class, as for a label that shows only a picture.
std::string NameOf(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty())
    return label->text().toStdString();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().toStdString();
  return w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
}

// Every control shown in the window, at its place in the window.
std::map<QWidget*, QRect> ShownControls(QWidget* window) {
  std::map<QWidget*, QRect> shown;
  // Positions are mapped to the window so that controls on different panels can be compared.
  // isVisible leaves out the pages of tabs that aren't selected.
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->isVisible() && IsControl(w)) shown[w] = QRect(w->mapTo(window, QPoint(0, 0)), w->size());
  return shown;
}

void ExpectTidy(QWidget* window) {
  const std::map<QWidget*, QRect> shown = ShownControls(window);
  // Without this, a window whose controls weren't found would pass every check below.
  EXPECT_GT(shown.size(), 2u);
  for (auto a = shown.begin(); a != shown.end(); ++a) {
    SCOPED_TRACE(NameOf(a->first));
    // Both checks are needed: a control can lie inside the window and still be cut off by its own
    // panel.
    EXPECT_TRUE(window->rect().contains(a->second)) << "runs off the window";
    EXPECT_TRUE(a->first->parentWidget()->rect().contains(a->first->geometry()))
        << "runs off its panel";
    // Labels that wrap are left out, because they may rightly be narrower than their size hint.
    if (auto* label = qobject_cast<QLabel*>(a->first); label && !label->wordWrap()) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << "cut";
    }
    // Starting after a compares each pair once and never a control with itself.
    for (auto b = std::next(a); b != shown.end(); ++b)
      EXPECT_FALSE(a->second.intersects(b->second)) << "overlaps " << NameOf(b->first);
  }
  for (auto* row : window->findChildren<QDialogButtonBox*>()) {
    const QList<QAbstractButton*> buttons = row->buttons();
    // An assertion, because buttons[0] is read below.
    ASSERT_FALSE(buttons.isEmpty());
    for (QAbstractButton* button : buttons) {
      SCOPED_TRACE(NameOf(button));
      EXPECT_EQ(button->y(), buttons[0]->y());
      EXPECT_EQ(button->height(), buttons[0]->height());
    }
  }
}

void ExpectCentredOn(const QWidget* window, const QRect& area) {
  // QRectF gives the true middle, while QRect's centre is rounded to whole pixels. The tolerance
  // of 1.5 leaves room for halves lost in placing the window.
  const QPointF centre = QRectF(window->frameGeometry()).center();
  EXPECT_NEAR(centre.x(), QRectF(area).center().x(), 1.5);
  EXPECT_NEAR(centre.y(), QRectF(area).center().y(), 1.5);
}

class Dialogs : public ProgramTest {
 protected:
  // Runs a menu command whose dialog is modal; look() gets the dialog once it is up, and the
  // dialog is closed afterwards.
  void WhileModal(QAction* command, const std::function<void(QWidget*)>& look) {
    bool seen = false;
    // Queued before the command is triggered, because trigger blocks in the dialog's own event
    // loop, and that loop is what runs this.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = nullptr;
      ASSERT_TRUE(WaitFor([&] {
        dialog = QApplication::activeModalWidget();
        // Message boxes are modal too, so they are passed over while waiting for the dialog.
        return dialog && dialog->isVisible() && !qobject_cast<QMessageBox*>(dialog);
      }));
      look(dialog);
      seen = true;
      // Closing lets trigger return. If the wait failed, the assertion left only this lambda, and
      // seen, still false, reports it below.
      dialog->close();
    });
    command->trigger();
    EXPECT_TRUE(seen);
  }
};

TEST_F(Dialogs, NoControlOverlapsAnotherOrRunsOffItsDialogAndEachButtonRowSharesALine) {
  Start();
  // Fills the history and the solo figures so that the layout is judged with real content in it.
  for (int line = 0; line < 30; ++line) frmStatistics->AddScoreHistoryLine(-320, 1450);
  gSoloPlayed = 12, gSoloWon = 7, gSoloLost = 5, gStreakLength = 2;
  frmmain->ShowScorePad1->trigger();
  ASSERT_TRUE(WaitFor([] { return frmStatistics->isVisible(); }));
  {
    SCOPED_TRACE("Score Pad");
    ExpectTidy(frmStatistics);
  }
  WhileModal(frmmain->SoloStats1, [](QWidget* dialog) {
    SCOPED_TRACE("Statistics");
    ExpectTidy(dialog);
  });
  WhileModal(frmmain->Rules1, [](QWidget* dialog) {
    SCOPED_TRACE("Rules");
    ExpectTidy(dialog);
  });
  WhileModal(frmmain->Preferences1, [](QWidget* dialog) {
    auto* tabs = dialog->findChild<QTabWidget*>("Tabs");
    ASSERT_NE(tabs, nullptr);
    // Only the selected page is visible to ExpectTidy, so each is brought up in turn and its
    // events handled before it is measured.
    for (int page = 0; page < tabs->count(); ++page) {
      SCOPED_TRACE(tabs->tabText(page).toStdString());
      tabs->setCurrentIndex(page);
      QApplication::processEvents();
      ExpectTidy(dialog);
    }
  });
}

TEST_F(Dialogs, EachOpensCentredOnTheMainWindowAndTheStatisticsOnTheScreen) {
  Start();
  // Twice, the main window moved between: the dialogs follow it.
  for (const QPoint& place : {QPoint(30, 40), QPoint(300, 200)}) {
    SCOPED_TRACE(place.x());
    frmmain->move(place);
    // The window system may carry out a move later, so the test waits until the frame is really
    // there.
    ASSERT_TRUE(WaitFor([&] { return frmmain->frameGeometry().topLeft() == place; }));
    for (QAction* command : {frmmain->Rules1, frmmain->Preferences1})
      WhileModal(command, [](QWidget* dialog) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        ExpectCentredOn(dialog, frmmain->frameGeometry());
      });
    // The statistics are the exception: they are centred on their screen, wherever the main window
    // is.
    WhileModal(frmmain->SoloStats1,
               [](QWidget* dialog) { ExpectCentredOn(dialog, dialog->screen()->geometry()); });
  }
}

TEST_F(Dialogs, TheScorePadsHistoryShowsItsWidestLinesWithoutAHorizontalScrollBar) {
  Start();
  // The blank line, the rule and the double rule are the rows measured at the end; the 40 lines
  // after them add wide scores and enough height to need vertical scrolling.
  frmStatistics->AddScoreHistoryLine(-32768, -32768);
  frmStatistics->AddScoreHistoryRule();
  frmStatistics->AddScoreHistoryDoubleRule();
  for (int line = 0; line < 40; ++line) frmStatistics->AddScoreHistoryLine(-1000, 9999);
  frmmain->ShowScorePad1->trigger();
  ASSERT_TRUE(WaitFor([] { return frmStatistics->isVisible(); }));
  QApplication::processEvents();
  QListWidget* history = frmStatistics->ListBox1;
  EXPECT_FALSE(history->horizontalScrollBar()->isVisible());
  // A hidden bar could still have a range, so this also checks that there is nothing to scroll to.
  EXPECT_EQ(history->horizontalScrollBar()->maximum(), 0);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const QString text = history->item(row)->text();
    EXPECT_GE(history->viewport()->width(), history->fontMetrics().horizontalAdvance(text));
  }
}

TEST_F(Dialogs, ClearInThePreferencesMovesNeitherTheDialogNorAnyControl) {
  Start();
  QImage picture(64, 80, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  // Kept to be put back at the end, since the global would otherwise point at a local picture that
  // is gone.
  const QImage* before = ChosenGlimletPicture;
  ChosenGlimletPicture = &picture;
  std::snprintf(gPlayerPuppetFile, sizeof gPlayerPuppetFile, "%s", "plaGlimlet_Gal.dll");
  WhileModal(frmmain->Preferences1, [](QWidget* dialog) {
    frmSettings->Tabs->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_TRUE(frmSettings->GlimletImage->isVisible());
    ASSERT_TRUE(frmSettings->ClearGlimletButton->isEnabled());
    ASSERT_EQ(frmSettings->ClearGlimletButton->text(), "Clear");
    const QRect frame = dialog->frameGeometry();
    // Taken before the click. Afterwards each control still shown must be in this map at the same
    // place; one that vanishes, as the picture does, is allowed, but a new one fails.
    const std::map<QWidget*, QRect> shown = ShownControls(dialog);
    frmSettings->ClearGlimletButton->click();
    QApplication::processEvents();
    EXPECT_EQ(frmSettings->ClearGlimletButton->text(), "Set...");
    EXPECT_FALSE(frmSettings->GlimletImage->isVisible());
    EXPECT_EQ(dialog->frameGeometry(), frame);
    for (const auto& [control, place] : ShownControls(dialog)) {
      SCOPED_TRACE(NameOf(control));
      // An assertion, because at() throws for a control that isn't in the map.
      ASSERT_TRUE(shown.count(control));
      EXPECT_EQ(place, shown.at(control));
    }
  });
  ChosenGlimletPicture = before;
}

}  // namespace
