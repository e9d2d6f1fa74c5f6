// SPDX-License-Identifier: MIT
#include "app/EndRequests.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include "app/Main.h"
#include "platform/waits/Waits.h"

namespace {

// The handler only writes a byte; the loop does the rest.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

// Closing the main window from inside its start-up, a question's loop or a wait would pull the
// plug-ins and the settings from under the code that runs there.
bool SomethingUnderWay() {
  return ThreadIsHeld() || QThread::currentThread()->loopLevel() > 1 ||
         (frmmain && !frmmain->StartedUp());
}

}  // namespace

void EndOnSignals(QObject* owner) {
  if (gSignalPipe[0] >= 0 ||
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
    return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
    RequestEnd();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

void RequestEnd() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  if (QApplication::activeModalWidget() || SomethingUnderWay()) {
    QTimer::singleShot(20, qApp, RequestEnd);
    return;
  }
  if (frmmain) frmmain->close();
  // Windows other than the main one (the Score Pad) would keep the loop running; the loop
  // running now, if any, is the main one.
  if (QThread::currentThread()->loopLevel() == 1) QApplication::quit();
}
