// SPDX-License-Identifier: MIT
// The solo statistics dialog.
#include "app/Statistics.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/GameFlow.h"

TfrmResultsDialog* frmResultsDialog = nullptr;

TfrmResultsDialog::TfrmResultsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Statistics");
  setFixedSize(325, 154);
  Image1 = new QLabel(this);
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Button1 = new QPushButton("Ok", this);
  Button2 = new QPushButton("Reset", this);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addWidget(Label1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  FormCreate();
}

void TfrmResultsDialog::FormCreate() {
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  Image1->setPixmap(icon.pixmap(32, 32));
}

void ShowSoloStats(QWidget* parent) {
  if (!frmResultsDialog) frmResultsDialog = new TfrmResultsDialog(parent);
  // The stored texts break lines with a carriage return.
  frmResultsDialog->Label1->setText(QString::fromStdString(SoloStatsText()).replace('\r', '\n'));
  // A close box or Escape rejects with 0, never the Reset answer.
  if (frmResultsDialog->exec() == TfrmResultsDialog::kResultReset) ResetSoloStats();
}
