// SPDX-License-Identifier: MIT
#include "app/Main.h"

#include "app/Version.h"
#include "scene/Location.h"
#include "scene/TableView.h"

Tfrmmain* frmmain = nullptr;

Tfrmmain::Tfrmmain(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromUtf8(ProgramTitle()));
  if (!frmLocation) frmLocation = new TfrmLocation;
  setCentralWidget(new TableView(frmLocation, this));
  resize(618, 520);
}

void Tfrmmain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (tableShown_) return;
  // The table appears with the default location once the window is first shown.
  tableShown_ = true;
  char name[100] = "locTitanic.dll";
  frmLocation->ResolveLocationPlugIn(name, "locTitanic.dll");
  if (!frmLocation->LoadLocationPlugIn(name)) {
    frmLocation->RedrawTable();
    frmLocation->ShowStatusText("Click here to begin");
  }
}
