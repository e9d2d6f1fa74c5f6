// SPDX-License-Identifier: MIT
// The program entry: the application object, every window once and in order, the message loop.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <exception>

#include <sys/socket.h>
#include <unistd.h>

#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "resources/ProgramResources.h"
#include "scene/Formbubble.h"
#include "scene/Plugins.h"

namespace {

// Whatever ends the run, the table leaves full-screen mode first.
void LeaveFullScreen() {
  int width = 0, height = 0;
  if (frmmain && frmmain->isFullScreen()) {
    frmmain->showNormal();
    SetDisplayResolution(width, height);
  }
}

// A request to end (logout, Ctrl+C in a terminal) closes the main window, so the settings are
// saved as at any other exit. The handler only writes a byte; the loop does the rest.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

void CloseOnSignals(QApplication& application) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &application);
  QObject::connect(notifier, &QSocketNotifier::activated, &application, [] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
    if (frmmain && frmmain->isVisible())
      frmmain->close();
    else
      QApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

void ShowFatal(const char* what) {
  LeaveFullScreen();
  std::fprintf(stderr, "ruvezo: %s\n", what);
  QMessageBox::critical(nullptr, QString::fromUtf8(ProgramTitle()), QString::fromUtf8(what));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("ruvezo");
  QApplication::setApplicationDisplayName(QString::fromUtf8(ProgramTitle()));
  gResourceModule = ProgramResourceModule();
  SeedRandom();
  CloseOnSignals(application);
  int result = 0;
  try {
    // The windows in their fixed order; those of later dialogs join this list as they come.
    frmmain = new Tfrmmain;
    if (!frmGameHelpers) frmGameHelpers = new TfrmGameHelpers;
    frmBubble = new TfrmBubble;
    bubLeft = new TfrmBubble;
    bubCenter = new TfrmBubble;
    bubRight = new TfrmBubble;
    frmPlugIns = new TfrmPlugIns;
    frmmain->show();
    result = application.exec();
  } catch (const std::exception& error) {
    ShowFatal(error.what());
  } catch (...) {
    ShowFatal("An unexpected error ended the program.");
  }
  LeaveFullScreen();
  delete frmmain;
  return result == 0 ? 0 : result;
}
