// SPDX-License-Identifier: MIT
#include "lobby/LobbyDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "app/Main.h"
#include "app/TestHooks.h"
#include "lobby/LobbyArt.h"

// Applies the common look to a dialog; call it before the dialog is shown, because setWindowFlags
// hides a visible window. CustomizeWindowHint drops Qt's default title bar buttons, leaving just
// the hints listed here.
void SetUpWhiteDialog(QDialog* dialog, int width, int height, bool picture) {
  dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::CustomizeWindowHint);
  dialog->setFixedSize(width, height);
  QPalette palette = dialog->palette();
  palette.setColor(QPalette::Window, Qt::white);
  dialog->setPalette(palette);
  dialog->setAutoFillBackground(true);
  if (!picture) return;
  // The label is a child of the dialog, which deletes it.
  auto* image = new QLabel(dialog);
  image->setObjectName("Image1");
  image->setGeometry(0, 0, 151, 180);
  image->setPixmap(LobbyDialogPicture());
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        bool isDefault, int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  button->setGeometry(left, top, width, height);
  button->setDefault(isDefault);
  // With autoDefault on, a focused button in a QDialog would take over the default role; off,
  // Enter keeps going to the button made with isDefault.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width,
                    int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(left, top, width, 21);
  edit->setMaxLength(maxLength);
  return edit;
}

// The filter is a child of the edit it watches, so it lives exactly as long and callers need not
// keep the pointer.
TEditKeys::TEditKeys(QLineEdit* edit, std::function<void()> onEnter)
    : QObject(edit), edit_(edit), onEnter_(std::move(onEnter)) {
  edit->installEventFilter(this);
}

// Returning true stops the key here; otherwise Enter would travel on to the dialog and press its
// default button. Key_Return is the main key, Key_Enter the one on the keypad.
bool TEditKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_ || event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
    if (onEnter_) onEnter_();
    return true;
  }
  if (key->key() == Qt::Key_Clear) {
    edit_->clear();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// The fixed rectangle serves only when Qt reports no screen at all.
void CentreOnOwner(QWidget* dialog) {
  QWidget* owner = frmmain && frmmain->isVisible() ? static_cast<QWidget*>(frmmain) : nullptr;
  QRect area = owner ? owner->frameGeometry()
                     : (QGuiApplication::primaryScreen()
                            ? QGuiApplication::primaryScreen()->availableGeometry()
                            : QRect(0, 0, 1024, 768));
  QRect frame = dialog->frameGeometry();
  frame.moveCenter(area.center());
  dialog->move(frame.topLeft());
}

void ShowPlainMessage(const QString& text) {
  // A test that answers the box suppresses it; a real one is modal and would wait for a user.
  if (AnswerBoxForTests(text)) return;
  QMessageBox::information(frmmain, QStringLiteral("Talmo's Ruvezo"), text);
}

