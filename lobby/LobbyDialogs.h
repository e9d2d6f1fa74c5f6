// SPDX-License-Identifier: MIT
// What the lobby's small dialogs share: the white layout with the picture at the left, buttons
// and edits placed as the forms place them, the Enter and Clear keys of an edit, and centring on
// the window that owns them.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// Client size w x h, white, a fixed border without the help button, the picture at 0, 0.
void SetUpWhiteDialog(QDialog* dialog, int width, int height, bool picture = true);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        bool isDefault = false, int width = 75, int height = 25);
QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width,
                    int maxLength = 31);

// Enter (the key is consumed) and the Clear key of an edit; a carriage return typed as a
// character never reaches it.
class TEditKeys : public QObject {
 public:
  TEditKeys(QLineEdit* edit, std::function<void()> onEnter);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  std::function<void()> onEnter_;
};

// Centres a dialog on the main window while it is shown, else on the screen.
void CentreOnOwner(QWidget* dialog);

// A plain message box, captioned with the program's title (send failures, programming errors).
void ShowPlainMessage(const QString& text);

