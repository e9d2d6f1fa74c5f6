// SPDX-License-Identifier: MIT
// The solo statistics dialog: the text the Solo Stats command gives it, Ok, and Reset.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmResultsDialog : public QDialog {
  Q_OBJECT
 public:
  // The answer of the Reset button; Ok answers 1, closing the window 0.
  enum : int { kResultOk = 1, kResultReset = 2 };
  explicit TfrmResultsDialog(QWidget* parent = nullptr);
  void FormCreate();
  void Button1Click() { done(kResultOk); }
  void Button2Click() { done(kResultReset); }

  QLabel* Image1;
  QLabel* Label1;
  QPushButton* Button1;
  QPushButton* Button2;
};

extern TfrmResultsDialog* frmResultsDialog;

// Shows the solo statistics modally and resets them when the user asks.
void ShowSoloStats(QWidget* parent);
