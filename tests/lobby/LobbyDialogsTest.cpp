// SPDX-License-Identifier: MIT
// The lobby's dialogs as a user meets them: the sign-on dialog's two kinds of sign-on, its keys
// and texts; the host and password dialogs; the new-password checks; the server message's beep
// and record.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "lobby/Gamepass.h"
#include "lobby/Newpassword.h"
#include "lobby/Pass.h"
#include "lobby/Signon.h"
#include "tests/lobby/LobbyClientSupport.h"

using namespace lobby;

namespace lobbytest {
namespace {

// No server is started, because the dialog's handlers work on their own. The dialog must be shown
// before the checks, since Qt reports a child widget as visible only while its window is.
TEST_F(LobbyClientTest, TheSignOnDialogHidesThePasswordRowForGuestsAndKeepsItsContents) {
  MakeClient();
  frmSignOn->show();
  frmSignOn->RadioButton1Click();
  frmSignOn->password->setText("secret");
  frmSignOn->CheckBox1->setChecked(true);
  EXPECT_TRUE(frmSignOn->password->isVisible());
  frmSignOn->RadioButton2Click();
  EXPECT_FALSE(frmSignOn->password->isVisible());
  EXPECT_FALSE(frmSignOn->Label2->isVisible());
  EXPECT_FALSE(frmSignOn->CheckBox1->isVisible());
  // The choice reaches the core as soon as the button's handler runs, before any attempt to
  // connect.
  EXPECT_EQ(Core().UseGuestLogOn, 1);
  frmSignOn->RadioButton1Click();
  EXPECT_TRUE(frmSignOn->password->isVisible());
  EXPECT_EQ(frmSignOn->password->text(), "secret");
  EXPECT_TRUE(frmSignOn->CheckBox1->isChecked());
  EXPECT_EQ(Core().UseGuestLogOn, 0);
  EXPECT_EQ(frmSignOn->Edit1->maxLength(), 31);
  EXPECT_EQ(frmSignOn->password->maxLength(), 31);
  frmSignOn->hide();
}

// An empty name is treated differently by field: Return in the name field stays silent, while
// Return in the password field produces the message and leaves the dialog open. The texts arrive
// in messages through the signal that MakeClient connects.
TEST_F(LobbyClientTest, EnterInTheSignOnDialogAsksForANameOnlyFromThePasswordField) {
  MakeClient();
  frmSignOn->show();
  frmSignOn->RadioButton1Click();
  frmSignOn->Edit1->clear();
  QTest::keyClick(frmSignOn->Edit1, Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
  QTest::keyClick(frmSignOn->password, Qt::Key_Return);
  EXPECT_EQ(messages, (std::vector<std::string>{"Please supply a user name."}));
  EXPECT_TRUE(frmSignOn->isVisible());
  frmSignOn->Edit1->setText("Ann");
  QTest::keyClick(frmSignOn->Edit1, Qt::Key_Clear);
  EXPECT_TRUE(frmSignOn->Edit1->text().isEmpty());
  // Emptied so that the next comparison sees the help text alone, without the earlier request for
  // a name.
  messages.clear();
  frmSignOn->Button3Click();
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "This screen allows you to connect to the VarnoWorld community either "
                          "as a guest, or as a Premier Member.  For assistance, please visit "
                          "\"https://quillvane.example/support/\""}));
  frmSignOn->hide();
}

TEST_F(LobbyClientTest, TheSignOnDialogConnectsAsAGuestOrCancels) {
  StartServer();
  TfrmQuillVane& core = MakeClient();
  // Set up before SignOn, whose third argument asks for the dialog and which returns only once
  // that is answered. The timer fires inside the dialog's own event loop, fills in the name and
  // presses the button.
  WhenShown(frmSignOn, [] {
    EXPECT_TRUE(frmSignOn->RadioButton2->isChecked()) << "guest is the first choice";
    frmSignOn->Edit1->setText("Gus");
    frmSignOn->Button1Click();
  });
  ASSERT_TRUE(core.SignOn("YourName", "", true, true));
  EXPECT_EQ(core.PlayerType, kGuestPlayerType);
  ASSERT_TRUE(Until([&] { return SignedOnAndListed(); }));
  // The typed name wins over the "YourName" passed to SignOn, and as nobody else is in the room
  // the list has exactly one row.
  EXPECT_EQ(PlayerNames(), (std::vector<std::string>{"Gus"}));
  EXPECT_EQ(Link().GetLobbyUserName(), "Gus");
  // A cancelled sign-on connects nothing.
  Link().SignOff();
  // Each WhenShown acts once and then deletes its timer, so the second dialog needs its own.
  WhenShown(frmSignOn, [] { frmSignOn->Button2Click(); });
  EXPECT_FALSE(core.SignOn("Gus", "", true, true));
  EXPECT_FALSE(core.LobbyGame);
}

TEST_F(LobbyClientTest, TheHostAndPasswordDialogsAcceptAsTheirKeysSay) {
  MakeClient();
  // Set before show, so that the empty field afterwards proves that showing clears it.
  frmGamePass->Password->setText("old");
  frmGamePass->show();
  EXPECT_TRUE(frmGamePass->Password->text().isEmpty()) << "each showing starts without one";
  frmGamePass->Name->clear();
  QTest::keyClick(frmGamePass->Name, Qt::Key_Return);
  EXPECT_TRUE(frmGamePass->isVisible()) << "no name yet";
  // Return here accepts even though the name is still empty, unlike Return in the name field.
  QTest::keyClick(frmGamePass->Password, Qt::Key_Return);
  EXPECT_FALSE(frmGamePass->isVisible());
  EXPECT_EQ(frmGamePass->result(), 1);
  frmGamePass->show();
  frmGamePass->Name->setText("Ann's Game");
  QTest::keyClick(frmGamePass->Name, Qt::Key_Return);
  EXPECT_EQ(frmGamePass->result(), 1);
  frmGamePass->show();
  frmGamePass->Button2Click();
  // Cancelling gives 2, not the 0 of QDialog's own reject, so callers must compare with the exact
  // value.
  EXPECT_EQ(frmGamePass->result(), 2);

  frmPass->Password->setText("typed before");
  frmPass->show();
  EXPECT_TRUE(frmPass->Password->text().isEmpty());
  EXPECT_EQ(frmPass->Password->maxLength(), 31);
  QTest::keyClick(frmPass->Password, Qt::Key_Return);
  EXPECT_EQ(frmPass->result(), 1);
}

TEST_F(LobbyClientTest, EveryServerMessageIsRecordedAsOneLine) {
  MakeClient();
  frmServerMessage->ShowServerMessage("two\nlines");
  EXPECT_EQ(frmServerMessage->Message->text(), "two\nlines");
  // Boxes splits the record file at line breaks, so a break kept from the message would give two
  // entries. The record has a blank in its place, while the label keeps the break.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"two lines"}));
}

}  // namespace
}  // namespace lobbytest
