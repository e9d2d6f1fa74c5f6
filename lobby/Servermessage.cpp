// SPDX-License-Identifier: MIT
#include "lobby/Servermessage.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/TestHooks.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyText.h"

// Shows one modal notice at a time: 8-bit text is converted to a QString, placed in the label and
// announced by a beep and messageShown, then the dialog runs until it is closed.
TfrmServerMessage* frmServerMessage = nullptr;

TfrmServerMessage::TfrmServerMessage(QWidget* parent) : QDialog(parent) {
  setObjectName("frmServerMessage");
  setWindowTitle("Game Server Message");
  SetUpWhiteDialog(this, 399, 180);
  Message = new QLabel(this);
  Message->setObjectName("Message");
  Message->setGeometry(160, 8, 225, 121);
  Message->setWordWrap(true);
  // Keeps Qt from treating markup characters in a message as rich text.
  Message->setTextFormat(Qt::PlainText);
  Message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Button1 = MakeButton(this, "Button1", "Ok", 312, 144, true);
  connect(Button1, &QPushButton::clicked, this, &TfrmServerMessage::Button1Click);
}

void TfrmServerMessage::Button1Click() { done(1); }

int TfrmServerMessage::ShowServerMessage(const std::string& text) {
  return ShowServerMessageText(FromWindowsText(text));
}

int TfrmServerMessage::ShowServerMessageText(const QString& text) {
  Message->setText(text);
  QApplication::beep();
  emit messageShown(text);
  // Comes after the signal, so watchers see the text even when no dialog opens; 1 matches what Ok
  // returns.
  if (AnswerBoxForTests(text)) return 1;
  CentreOnOwner(this);
  return exec();
}
