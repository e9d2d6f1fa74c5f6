// SPDX-License-Identifier: MIT
// The list of recorded gamma ramps and the percentages applied to them.
#include "platform/gamma/Gamma.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

// Keeps a linked list of gamma ramps as they were first read and writes scaled copies of them to a
// device created on first use. Saving comes first: a record holds the original, and each fade step
// is computed from that original. The device and the list are shared with the restorers that put
// the originals back at exit or on a signal. Freeing writes the originals before dropping the
// records, while swapping the device drops them without writing.
std::unique_ptr<TGammaDevice> MakeXRandrGammaDevice();

namespace {

std::unique_ptr<TGammaDevice> gDevice;
GammaRecord* gGammaList = nullptr;

TGammaDevice& Device() {
  if (!gDevice) gDevice = MakeXRandrGammaDevice();
  return *gDevice;
}

bool Usable(const std::vector<TGammaRamp>& ramps) {
  if (ramps.empty()) return false;
  for (const TGammaRamp& ramp : ramps) {
    if (ramp.red.empty() || ramp.red.size() != ramp.green.size() ||
        ramp.red.size() != ramp.blue.size())
      return false;
  }
  auto nonZero = [](const std::vector<std::uint16_t>& table) {
    return std::any_of(table.begin(), table.end(), [](std::uint16_t v) { return v != 0; });
  };
  return std::any_of(ramps.begin(), ramps.end(), [&](const TGammaRamp& ramp) {
    return nonZero(ramp.red) || nonZero(ramp.green) || nonZero(ramp.blue);
  });
}

// Uses gDevice directly, so a restore does not create a device just to write nothing.
void RestoreSavedRamps() {
  for (GammaRecord* record = gGammaList; record; record = record->next)
    if (gDevice) gDevice->WriteRamps(record->window, record->savedRamp);
}

// A fade cut short by a fatal signal must not leave the screen dark: best effort, then the
// signal's own default action.
void RestoreOnSignal(int signal) {
  RestoreSavedRamps();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallRestorers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RestoreSavedRamps);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE}) {
    struct sigaction action {};
    action.sa_handler = RestoreOnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    struct sigaction previous {};
    // The current action is read first; only a signal still at its default is taken over, so an
    // ignored signal stays ignored.
    sigaction(signal, nullptr, &previous);
    // A handler someone else installed stays in charge.
    if (previous.sa_handler == SIG_DFL) sigaction(signal, &action, nullptr);
  }
}

void Forget() {
  while (gGammaList) {
    GammaRecord* next = gGammaList->next;
    delete gGammaList;
    gGammaList = next;
  }
}

}  // namespace

void SetGammaDevice(std::unique_ptr<TGammaDevice> device) {
  Forget();
  gDevice = std::move(device);
}

bool SaveWindowGamma(TGammaWindow window) {
  // tail ends at the last next pointer, or at the list head when the list is empty, so appending
  // keeps recording order without a special case.
  GammaRecord** tail = &gGammaList;
  for (; *tail; tail = &(*tail)->next)
    if ((*tail)->window == window) return true;
  std::vector<TGammaRamp> ramps;
  if (!Device().ReadRamps(window, ramps) || !Usable(ramps)) return false;
  auto* record = new GammaRecord;
  record->window = window;
  record->savedRamp = ramps;
  record->workRamp = std::move(ramps);
  *tail = record;
  InstallRestorers();
  return true;
}

bool SaveDesktopGamma() { return SaveWindowGamma(kDesktopWindow); }

bool ApplyGamma(GammaRecord* record, int percent) {
  if (!record) return false;
  percent = std::clamp(percent, 0, 100);
  // Starting from savedRamp keeps steps from compounding: 50 and then 100 gives back the original.
  // At 50 an entry of 65535 becomes 3276750 / 100 = 32767, and even at 100 the product fits 32
  // bits.
  record->workRamp = record->savedRamp;
  for (TGammaRamp& ramp : record->workRamp)
    for (auto* table : {&ramp.red, &ramp.green, &ramp.blue})
      for (std::uint16_t& entry : *table)
        entry = std::uint16_t(std::uint32_t(entry) * percent / 100);
  return Device().WriteRamps(record->window, record->workRamp);
}

bool SetGammaAll(int percent) {
  bool result = true;
  for (GammaRecord* record = gGammaList; record && result; record = record->next)
    result = ApplyGamma(record, percent);
  return result;
}

void FreeGammaRecords() {
  // The fades end at full brightness, but a sequence cut short must not leave the screen dark.
  RestoreSavedRamps();
  Forget();
}

const GammaRecord* GammaRecords() { return gGammaList; }

bool MouseButtonDownNow() { return Device().MouseButtonDown(); }
