// SPDX-License-Identifier: MIT
// The program entry: the application object, every window once and in order, the message loop.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include <sys/resource.h>
#include <unistd.h>

#include "app/DialogWiring.h"
#include "app/EndRequests.h"
#include "app/GameFlow.h"
#include "app/Gamehelpers.h"
#include "app/GamehelpersServices.h"
#include "app/Main.h"
#include "app/TableSurface.h"
#include "app/Version.h"
#include "engine/Tables.h"
#include "engine/Utilities.h"
#include "lobby/LobbyClient.h"
#include "resources/ProgramResources.h"

namespace {

// RUVEZO_TIMING=1: the process's own accounting for the start-up benchmark, on standard error.
double ProcessSeconds() {
  // Since the process started: its start time in clock ticks after boot.
  FILE* stat = std::fopen("/proc/self/stat", "r");
  if (!stat) return 0;
  char buffer[1024] = "";
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, stat);
  std::fclose(stat);
  buffer[n] = 0;
  const char* after = std::strrchr(buffer, ')');
  unsigned long long start = 0;
  if (!after || std::sscanf(after + 2,
                            "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d "
                            "%*d %*d %*d %*d %llu",
                            &start) != 1)
    return 0;
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return boot.tv_sec + boot.tv_nsec / 1e9 - double(start) / sysconf(_SC_CLK_TCK);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double gShownAt = 0, gCpuAtShown = 0;

void StartTiming() {
  const char* timing = std::getenv("RUVEZO_TIMING");
  if (!timing || !*timing) return;
  // Each network card's departure and arrival, on the clock every process on the machine shares.
  TGameFlow::cardTiming = [](const char* event, std::int32_t id, int slot) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "ruvezo: card %s %d %d at %lld ns\n", event, int(id), slot,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  };
  TTableSurface::firstShown = [] {
    gShownAt = ProcessSeconds();
    gCpuAtShown = CpuSeconds();
    std::fprintf(stderr, "ruvezo: table shown %.0f ms after start\n", gShownAt * 1000);
  };
}

void ReportTiming() {
  if (gShownAt <= 0) return;
  const double idle = ProcessSeconds() - gShownAt;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr,
               "ruvezo: cpu after the table was shown %.1f%% of a core over %.1f s; "
               "max resident %ld MB\n",
               idle > 0 ? 100 * (CpuSeconds() - gCpuAtShown) / idle : 0.0, idle,
               usage.ru_maxrss / 1024);
}

// Whatever ends the run, the table leaves full-screen mode first.
void LeaveFullScreen() {
  int width = 0, height = 0;
  if (frmmain && frmmain->isFullScreen()) {
    frmmain->showNormal();
    TfrmGameHelpers::SetDisplayResolution(width, height);
  }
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
  // No display name: the window system would append it to every caption the program sets.
  gResourceModule = ProgramResourceModule();
  SeedRandom();
  EndOnSignals(&application);
  StartTiming();
  // The network start-up creates the lobby through this once networking runs.
  InstallLobbyClient();
  int result = 0;
  try {
    CreateProgramWindows();
    frmmain->show();
    result = application.exec();
  } catch (const std::exception& error) {
    ShowFatal(error.what());
  } catch (...) {
    ShowFatal("An unexpected error ended the program.");
  }
  LeaveFullScreen();
  ReportTiming();
  ReleaseDialogs();
  delete frmmain;
  return result == 0 ? 0 : result;
}
