// SPDX-License-Identifier: MIT
// The lobby's one way of telling the user anything: a modal "Game Server Message" with a beep.
// Every lobby notice, refusal and error of the lobby goes through ShowServerMessage.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class TfrmServerMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmServerMessage(QWidget* parent = nullptr);

  // text is the program's 8-bit text. Returns the modal result (1).
  int ShowServerMessage(const std::string& text);
  int ShowServerMessageText(const QString& text);
  void Button1Click();

  QLabel* Message = nullptr;
  QPushButton* Button1 = nullptr;

 signals:
  // Every text shown, as it is shown (tests and the box recorder watch it).
  void messageShown(const QString& text);
};

extern TfrmServerMessage* frmServerMessage;
