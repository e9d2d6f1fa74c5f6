// SPDX-License-Identifier: MIT
// The sign-on dialog: guest or member, the user name and, for a member, the password and whether
// to remember it. It connects to the server itself and closes with Ok only once connected.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmQuillVane;

class TfrmSignOn : public QDialog {
  Q_OBJECT
 public:
  TfrmSignOn(TfrmQuillVane& core, QWidget* parent = nullptr);

  // Filled by the lobby core before each showing.
  void Prepare(const char* userName, bool rememberPassword, bool guest);
  void SetPassword(const char* password);
  bool RememberChecked() const;

  void FormShow();
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();
  void AttemptSignOn();
  void Button1Click() { AttemptSignOn(); }
  void Button2Click() { done(2); }
  void Button3Click();

  QLabel* Label1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "Premier Member"
  QRadioButton* RadioButton2 = nullptr;  // "Guest"
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* password = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TfrmQuillVane& core_;
};

extern TfrmSignOn* frmSignOn;
