// SPDX-License-Identifier: MIT
#include "lobby/Signon.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "lobby/LobbyAddresses.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/Quillvane.h"

// Collects the sign-on choice and drives the connection from inside the dialog. The radio handlers
// keep the core's UseGuestLogOn and the visible password controls in step, and each showing starts
// from that flag. AttemptSignOn copies the fields into the core and then asks it to connect, so
// the core must outlive the dialog.
TfrmSignOn* frmSignOn = nullptr;

TfrmSignOn::TfrmSignOn(TfrmQuillVane& core, QWidget* parent) : QDialog(parent), core_(core) {
  setObjectName("frmSignOn");
  setWindowTitle("Sign On");
  SetUpWhiteDialog(this, 399, 180);
  Label1 = new QLabel("Connect as:", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(160, 14, 75, 16);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  RadioButton2 = new QRadioButton("Guest", this);
  RadioButton2->setObjectName("RadioButton2");
  RadioButton2->setGeometry(244, 12, 60, 20);
  RadioButton2->setToolTip("Select this to log on as a guest.");
  RadioButton1 = new QRadioButton("Premier Member", this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setGeometry(244, 32, 140, 20);
  RadioButton1->setToolTip("Select this if you have a registered username and password.");
  Label3 = new QLabel("Username:", this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(160, 64, 75, 16);
  Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Edit1 = MakeEdit(this, "Edit1", 240, 60, 150);
  Label2 = new QLabel("Password:", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(160, 92, 75, 16);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  password = MakeEdit(this, "password", 240, 88, 150);
  password->setEchoMode(QLineEdit::Password);
  CheckBox1 = new QCheckBox("Remember Password", this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(240, 112, 150, 20);
  CheckBox1->setToolTip(
      "Selecting this option will remember your password the next time you go online.");
  Button3 = MakeButton(this, "Button3", "Help", 160, 144);
  Button2 = MakeButton(this, "Button2", "Cancel", 236, 144);
  Button1 = MakeButton(this, "Button1", "Ok", 312, 144, true);
  setTabOrder(Edit1, password);

  connect(RadioButton1, &QRadioButton::clicked, this, &TfrmSignOn::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TfrmSignOn::RadioButton2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TfrmSignOn::CheckBox1Click);
  connect(Button1, &QPushButton::clicked, this, &TfrmSignOn::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmSignOn::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TfrmSignOn::Button3Click);
  // The name box does nothing while empty; the password box always goes on to AttemptSignOn, which
  // answers an empty name with a notice.
  new TEditKeys(Edit1, [this] {
    if (!Edit1->text().isEmpty()) AttemptSignOn();
  });
  new TEditKeys(password, [this] { AttemptSignOn(); });
}

// setChecked does not emit clicked, so no click handler runs here and the core's UseGuestLogOn
// stays as it is. When the dialog is shown, FormShow sets the radios again from that flag, not
// from guest.
void TfrmSignOn::Prepare(const char* userName, bool rememberPassword, bool guest) {
  Edit1->setText(FromWindowsText(userName));
  CheckBox1->setChecked(rememberPassword);
  RadioButton2->setChecked(guest);
  RadioButton1->setChecked(!guest);
  RadioButton1->setEnabled(true);
  RadioButton2->setEnabled(true);
}

void TfrmSignOn::SetPassword(const char* text) { password->setText(FromWindowsText(text)); }

bool TfrmSignOn::RememberChecked() const { return CheckBox1->isChecked(); }

// Reuses the click handlers, so the radios, the flag and the password controls are set together.
void TfrmSignOn::FormShow() {
  if (core_.UseGuestLogOn)
    RadioButton2Click();
  else
    RadioButton1Click();
}

// The controls are settled and the dialog placed before the base class handles the event.
void TfrmSignOn::showEvent(QShowEvent* event) {
  FormShow();
  CentreOnOwner(this);
  QDialog::showEvent(event);
}

// Hides the password controls without clearing them, so switching back to member brings the typed
// password back.
void TfrmSignOn::RadioButton2Click() {
  core_.UseGuestLogOn = 1;
  RadioButton2->setChecked(true);
  RadioButton1->setChecked(false);
  password->hide();
  Label2->hide();
  CheckBox1->hide();
}

void TfrmSignOn::RadioButton1Click() {
  core_.UseGuestLogOn = 0;
  RadioButton1->setChecked(true);
  RadioButton2->setChecked(false);
  password->show();
  Label2->show();
  CheckBox1->show();
}

// The name is stored first because the record is looked up by it. Only an existing login record
// takes the flag; for a name without one, the choice stays in the check box, where RememberChecked
// reads it.
void TfrmSignOn::CheckBox1Click() {
  const std::string name = ToWindowsText(Edit1->text());
  StrCopy(name.c_str(), core_.LobbyUserName, sizeof core_.LobbyUserName);
  int index = 0;
  if (core_.FindLoginRecord(core_.LobbyUserName, index))
    core_.LoginRecords[std::size_t(index)].rememberPassword = CheckBox1->isChecked() ? 1 : 0;
}

void TfrmSignOn::AttemptSignOn() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor restores the cursor on every way out, including the early return for an empty
  // name. Override cursors stack, so each set needs its own restore.
  struct TRestore {
    ~TRestore() { QApplication::restoreOverrideCursor(); }
  } restore;
  const std::string name = ToWindowsText(Edit1->text());
  StrCopy(name.c_str(), core_.LobbyUserName, sizeof core_.LobbyUserName);
  if (name.empty()) {
    core_.ShowServerMessage("Please supply a user name.");
    return;
  }
  // Type and password must be in the core before ConnectToLobbyServer is called. A guest sign-on
  // leaves LobbyPassword untouched.
  if (RadioButton1->isChecked()) {
    core_.PlayerType = kMemberPlayerType;
    const std::string typed = ToWindowsText(password->text());
    StrCopy(typed.c_str(), core_.LobbyPassword, sizeof core_.LobbyPassword);
  } else {
    core_.PlayerType = kGuestPlayerType;
  }
  // A failed attempt leaves the dialog open with its fields intact for another try. The result 1
  // sets success apart from Cancel's 2.
  if (core_.ConnectToLobbyServer()) done(1);
}

void TfrmSignOn::Button3Click() {
  core_.ShowServerMessage(
      std::string("This screen allows you to connect to the VarnoWorld community either as a "
                  "guest, or as a Premier Member.  For assistance, please visit \"") +
      kSupportPage + "\"");
}
