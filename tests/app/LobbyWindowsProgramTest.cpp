// SPDX-License-Identifier: MIT
// The lobby's windows as the program's own start-up makes them, on the test screen: every column
// of the two lists can be seen without scrolling, the background's title stays in its panel, and
// no label of a lobby dialog is cut, runs past the dialog's edge or runs under the edit beside it.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>

#include "lobby/Gamepass.h"
#include "lobby/LobbyClient.h"
#include "lobby/Mainserver.h"
#include "lobby/Newpassword.h"
#include "lobby/Pass.h"
#include "lobby/Profile.h"
#include "lobby/Servermessage.h"
#include "lobby/Signon.h"
#include "tests/app/ProgramTestSupport.h"

namespace {

// The program with the lobby installed, as its entry point does.
class LobbyWindows : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLobbyClient();
  }
};

TEST_F(LobbyWindows, EveryColumnOfBothListsIsShownAtItsWidthWithoutScrolling) {
  Start();
  ASSERT_NE(frmMainServer, nullptr);
  frmMainServer->show();
  struct Case {
    QTreeWidget* list;
    std::vector<int> widths;
  };
  for (const Case& c : {Case{frmMainServer->gQSvPlayerListHandle, {17, 90, 40}},
                        Case{frmMainServer->gQSvGameListHandle, {19, 180, 19, 19, 19, 25, 20}}}) {
    SCOPED_TRACE(c.list->objectName().toStdString());
    auto* row = new QTreeWidgetItem(c.list);
    row->setText(1, "A name");
    // The last column shown may stretch to the list's edge.
    int shown = 0;
    for (int column = 0; column < c.list->columnCount(); ++column) {
      if (c.list->isColumnHidden(column)) continue;
      ASSERT_LT(std::size_t(shown), c.widths.size());
      const int width = c.widths[std::size_t(shown++)];
      if (std::size_t(shown) == c.widths.size())
        EXPECT_GE(c.list->columnWidth(column), width) << "column " << column;
      else
        EXPECT_EQ(c.list->columnWidth(column), width) << "column " << column;
    }
    EXPECT_EQ(std::size_t(shown), c.widths.size());
    ASSERT_TRUE(WaitFor([&] { return c.list->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(c.list->horizontalScrollBar()->maximum(), 0);
    delete row;
  }
  frmMainServer->hide();
}

// The title is drawn within its place (8 to 158 across, 8 to 68 down) and clipped to it, so a
// title too wide for it shows light pixels at the place's edges.
TEST_F(LobbyWindows, TheBackgroundsTitleIsNotCutAtTheLeftPanelsEdges) {
  Start();
  ASSERT_NE(frmMainServer, nullptr);
  const QImage picture = frmMainServer->Image1->pixmap().toImage();
  ASSERT_FALSE(picture.isNull());
  int atEdges = 0, within = 0;
  for (int y = 8; y < 68; ++y)
    for (int x = 8; x < 158; ++x) {
      const QColor c = picture.pixelColor(x, y);
      if (c.red() < 200 || c.green() < 200 || c.blue() < 200) continue;
      (x < 11 || x >= 155 ? atEdges : within)++;
    }
  EXPECT_GT(within, 100) << "the title is drawn";
  EXPECT_EQ(atEdges, 0);
}

TEST_F(LobbyWindows, NoLabelOfALobbyDialogIsCutOrRunsOffItOrUnderAnEditOrThePicture) {
  Start();
  for (QWidget* window : std::initializer_list<QWidget*>{frmGamePass, frmPass, frmNewPassword,
                                                         frmSignOn, frmServerMessage}) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
    const auto* picture = window->findChild<QLabel*>("Image1", Qt::FindDirectChildrenOnly);
    for (QLabel* label : window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (label == picture || !label->isVisible() || label->wordWrap()) continue;
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->width(), label->sizeHint().width());
      EXPECT_TRUE(window->rect().contains(label->geometry()));
      if (picture) {
        EXPECT_GT(label->x(), picture->geometry().right());
      }
      for (QLineEdit* edit : window->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        if (edit->isVisible()) {
          EXPECT_FALSE(label->geometry().intersects(edit->geometry()));
        }
      }
    }
    window->hide();
  }
}

}  // namespace
