// SPDX-License-Identifier: MIT
#include "app/Main.h"

#include <QLabel>

#include "app/Version.h"

Tfrmmain* frmmain = nullptr;

Tfrmmain::Tfrmmain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(ProgramTitle()));
  auto* label = new QLabel(QString::fromStdString(FormatProgramVersion()), this);
  label->setAlignment(Qt::AlignCenter);
  setCentralWidget(label);
  resize(618, 520);
}
