// SPDX-License-Identifier: MIT
#include <QApplication>

#include "app/Main.h"
#include "engine/Tables.h"
#include "resources/ProgramResources.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  gResourceModule = ProgramResourceModule();
  frmmain = new Tfrmmain;
  frmmain->show();
  return application.exec();
}
