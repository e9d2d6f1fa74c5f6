// SPDX-License-Identifier: MIT
// The solo statistics dialog.
#include "app/Statistics.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "app/DialogHooks.h"
#include "app/GameFlow.h"

// Shows the solo statistics in one modal dialog, built on the first request and kept in this
// global for later ones. ShowSoloStats refills the label with fresh text, centres the window and
// runs it, and the number exec returns decides whether the statistics are reset. Both buttons end
// the dialog through done, so a reset happens only after the window has closed.
TfrmResultsDialog* frmResultsDialog = nullptr;

TfrmResultsDialog::TfrmResultsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("frmResultsDialog");
  setWindowTitle("Statistics");
  setFixedSize(325, 154);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setFixedSize(32, 32);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Button1 = new QPushButton("Ok", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Reset", this);
  Button2->setObjectName("Button2");
  // Enter answers Ok unless another button has the focus.
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  auto* top = new QHBoxLayout;
  top->setSpacing(12);
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addWidget(Label1, 1);
  // The platform's order of the buttons; their own clicks answer the dialog.
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(Button1, QDialogButtonBox::AcceptRole);
  buttons->addButton(Button2, QDialogButtonBox::DestructiveRole);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(8);
  layout->addLayout(top, 1);
  layout->addWidget(buttons);
  // Runs last because it puts the icon into Image1, which must exist by then.
  FormCreate();
}

void TfrmResultsDialog::FormCreate() {
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  Image1->setPixmap(icon.pixmap(32, 32));
}

void ShowSoloStats(QWidget* parent) {
  // Only the first call's parent is used; later calls reuse the dialog and ignore theirs.
  if (!frmResultsDialog) frmResultsDialog = new TfrmResultsDialog(parent);
  // The stored texts break lines with a carriage return.
  frmResultsDialog->Label1->setText(QString::fromStdString(SoloStatsText()).replace('\r', '\n'));
  // Centres on the main window's screen when there is one, otherwise on the dialog's own.
  if (QScreen* screen = frmResultsDialog->screen()) {
    const QWidget* main = DialogMainWindow();
    CentreWindowOn(frmResultsDialog,
                   main && main->screen() ? main->screen()->geometry() : screen->geometry());
  }
  // A close box or Escape rejects with 0, never the Reset answer.
  if (frmResultsDialog->exec() == TfrmResultsDialog::kResultReset) ResetSoloStats();
}
