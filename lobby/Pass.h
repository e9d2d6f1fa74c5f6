// SPDX-License-Identifier: MIT
// "Enter Password": the password of a game to join.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmPass : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPass(QWidget* parent = nullptr);
  void FormShow();
  void Button1Click() { done(1); }
  void Button2Click() { done(2); }

  QLineEdit* Password = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TfrmPass* frmPass;
