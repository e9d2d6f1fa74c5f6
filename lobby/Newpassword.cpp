// SPDX-License-Identifier: MIT
#include "lobby/Newpassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "engine/Utilities.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"
#include "lobby/Servermessage.h"

// Asks the player to replace the lobby password. The dialog works directly on the caller's 32-byte
// buffer through a reference, so a successful Ok changes it before the dialog closes, while Later
// closes with result 2 and leaves it as it was.
TfrmNewPassword* frmNewPassword = nullptr;

TfrmNewPassword::TfrmNewPassword(char (&lobbyPassword)[32], QWidget* parent)
    : QDialog(parent), lobbyPassword_(lobbyPassword) {
  setObjectName("frmNewPassword");
  setWindowTitle("New Password");
  resize(236, 152);
  auto* label3 = new QLabel("Please choose a new password.", this);
  label3->setObjectName("Label3");
  label3->move(40, 16);
  // A caption up to 76 pixels wide leaves the edit at 88; one of 90 moves it to 102.
  auto* label1 = new QLabel("New Password:", this);
  label1->setObjectName("Label1");
  label1->move(8, 52);
  // The edit starts after the caption where the system's font makes the caption wider.
  password = MakeEdit(this, "password", std::max(88, 8 + label1->sizeHint().width() + 4), 48, 121);
  password->setEchoMode(QLineEdit::Password);
  OkButton = MakeButton(this, "OkButton", "Ok", 136, 88, true);
  LaterButton = MakeButton(this, "LaterButton", "Later", 48, 88);
  connect(OkButton, &QPushButton::clicked, this, &TfrmNewPassword::OkButtonClick);
  connect(LaterButton, &QPushButton::clicked, this, &TfrmNewPassword::LaterButtonClick);
}

// Both refusals return without done(), so the dialog stays open and the old password is kept. The
// text is converted first, so the form compared is the form stored.
void TfrmNewPassword::OkButtonClick() {
  const std::string typed = ToWindowsText(password->text());
  if (typed.empty()) {
    frmServerMessage->ShowServerMessage("Your new password can not be empty.");
    return;
  }
  if (typed == lobbyPassword_) {
    frmServerMessage->ShowServerMessage("Your new password must be different from your old one.");
    return;
  }
  // The member is a reference to the array, so sizeof gives 32, not the size of a pointer.
  StrCopy(typed.c_str(), lobbyPassword_, sizeof lobbyPassword_);
  done(1);
}
