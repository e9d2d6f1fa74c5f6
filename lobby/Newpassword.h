// SPDX-License-Identifier: MIT
// "New Password": the new lobby password the server asks for. On Ok the lobby password holds it;
// the caller sends it and decides whether it is stored.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmNewPassword : public QDialog {
  Q_OBJECT
 public:
  // lobbyPassword: the lobby core's password field, compared with and replaced on Ok.
  TfrmNewPassword(char (&lobbyPassword)[32], QWidget* parent = nullptr);
  void OkButtonClick();
  void LaterButtonClick() { done(2); }

  QLineEdit* password = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* LaterButton = nullptr;

 private:
  char (&lobbyPassword_)[32];
};

extern TfrmNewPassword* frmNewPassword;
