// SPDX-License-Identifier: MIT
#include "lobby/Gamepass.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "lobby/LobbyDialogs.h"

// Builds the dialog that asks for a hosted game's name and password, laid out at fixed pixel
// positions. The buttons and the key callbacks all finish through done(), with 1 for hosting and 2
// for Cancel, and the caller then reads the two edits. Each showing empties the password but not
// the name, so a suggested name can be set beforehand.
TfrmGamePass* frmGamePass = nullptr;

namespace {

QLabel* RightLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setGeometry(left, top, 75, 16);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

TfrmGamePass::TfrmGamePass(QWidget* parent) : QDialog(parent) {
  setObjectName("frmGamePass");
  setWindowTitle("Host Game");
  SetUpWhiteDialog(this, 399, 180);
  QLabel* label1 = RightLabel(this, "Label1", "Game's name:", 160, 40);
  QLabel* label2 = RightLabel(this, "Label2", "Password:", 160, 72);
  auto* optional = new QLabel("(Optional)", this);
  optional->setObjectName("Label3");
  optional->move(188, 89);
  Name = MakeEdit(this, "Name", 240, 33, 150);
  Name->setToolTip("Enter the name of your game here.");
  Password = MakeEdit(this, "Password", 240, 68, 150);
  Password->setToolTip("If not blank, players must know the password to join your game");
  // Where the system's font makes a caption wider than its place, the captions widen and the
  // edits give up as much of their width, keeping their right edge.
  const int wider = std::max({75, label1->sizeHint().width(), label2->sizeHint().width()}) - 75;
  // A caption needing 90 pixels makes wider 15: both captions become 90 wide and both edits start
  // 15 further right. The 75 among the maxima keeps wider from going negative.
  for (QLabel* label : {label1, label2}) label->resize(75 + wider, label->height());
  for (QLineEdit* edit : {Name, Password})
    edit->setGeometry(edit->geometry().adjusted(wider, 0, 0, 0));
  Button1 = MakeButton(this, "Button1", "Ok", 312, 136, true);
  Button2 = MakeButton(this, "Button2", "Cancel", 224, 136);
  connect(Button1, &QPushButton::clicked, this, &TfrmGamePass::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TfrmGamePass::Button2Click);
  // This callback does nothing while the name is empty, so the dialog stays open.
  new TEditKeys(Name, [this] {
    if (!Name->text().isEmpty()) done(1);
  });
  new TEditKeys(Password, [this] { done(1); });
}

void TfrmGamePass::FormShow() { Password->clear(); }

void TfrmGamePass::showEvent(QShowEvent* event) {
  // Cleared before the base class handles the event, so the last game's password does not
  // reappear.
  FormShow();
  QDialog::showEvent(event);
}
