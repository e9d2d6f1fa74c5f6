// SPDX-License-Identifier: MIT
#include <QApplication>

#include "app/Main.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  frmmain = new Tfrmmain;
  frmmain->show();
  return application.exec();
}
