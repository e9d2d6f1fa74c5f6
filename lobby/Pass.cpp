// SPDX-License-Identifier: MIT
#include "lobby/Pass.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "lobby/LobbyDialogs.h"

// Asks for the password of a game that requires one. The edit is emptied at each showing rather
// than at closing, so the typed text can still be read from it after the dialog ends.
TfrmPass* frmPass = nullptr;

TfrmPass::TfrmPass(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPass");
  setWindowTitle("Enter Password");
  SetUpWhiteDialog(this, 399, 180);
  // The caption keeps 8 pixels free at the right: one 200 wide starts at 191, one up to 183 stays
  // at 208.
  auto* label1 = new QLabel("This game requires a password!!", this);
  label1->setObjectName("Label1");
  // Moved left where the system's font would run the caption off the dialog's edge.
  label1->move(std::min(208, 399 - 8 - label1->sizeHint().width()), 40);
  auto* label2 = new QLabel("Password:", this);
  label2->setObjectName("Label2");
  label2->setGeometry(160, 72, 75, 16);
  label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Password = MakeEdit(this, "Password", 240, 68, 150);
  Password->setToolTip("Enter a password, if you want your game to require a password to join.");
  Button2 = MakeButton(this, "Button2", "Cancel", 224, 136);
  Button1 = MakeButton(this, "Button1", "Ok", 312, 136, true);
  connect(Button1, &QPushButton::clicked, this, &TfrmPass::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmPass::Button2Click);
  new TEditKeys(Password, [this] { done(1); });
}

void TfrmPass::FormShow() { Password->clear(); }

void TfrmPass::showEvent(QShowEvent* event) {
  // Cleared before the base class handles the event, so a password typed for an earlier game does
  // not reappear.
  FormShow();
  QDialog::showEvent(event);
}
