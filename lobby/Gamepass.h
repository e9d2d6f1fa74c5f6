// SPDX-License-Identifier: MIT
// "Host Game": the name and the optional password of a game to host.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmGamePass : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGamePass(QWidget* parent = nullptr);
  void FormShow();
  void Button1Click() { done(1); }
  void Button2Click() { done(2); }

  QLineEdit* Name = nullptr;
  QLineEdit* Password = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

extern TfrmGamePass* frmGamePass;
