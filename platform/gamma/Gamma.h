// SPDX-License-Identifier: MIT
// The screen gamma fader: keeps the display's gamma ramps as first read and sets a percentage of
// them, so the opening movie can fade the screen to black and back. Also answers whether a mouse
// button is down right now, read from the display rather than from delivered events.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// One output's ramp: red, green and blue tables of equal size (256 on most displays).
struct TGammaRamp {
  std::vector<std::uint16_t> red, green, blue;
  friend bool operator==(const TGammaRamp&, const TGammaRamp&) = default;
};

// A window whose display carries ramps; 0 stands for the desktop.
using TGammaWindow = std::uintptr_t;
inline constexpr TGammaWindow kDesktopWindow = 0;

// Where ramps are read and set: X RandR by default, a fake in tests.
class TGammaDevice {
 public:
  virtual ~TGammaDevice() = default;
  // Every output's ramp; false when the display has no gamma control.
  virtual bool ReadRamps(TGammaWindow window, std::vector<TGammaRamp>& ramps) = 0;
  // False when the system refused them.
  virtual bool WriteRamps(TGammaWindow window, const std::vector<TGammaRamp>& ramps) = 0;
  // The left or right button is down at this moment.
  virtual bool MouseButtonDown() { return false; }
};

// Replaces the device (tests); null goes back to the display's own. Forgets every record.
void SetGammaDevice(std::unique_ptr<TGammaDevice> device);

struct GammaRecord {
  TGammaWindow window = kDesktopWindow;
  std::vector<TGammaRamp> savedRamp;  // as read when recorded
  std::vector<TGammaRamp> workRamp;   // as last computed and set
  GammaRecord* next = nullptr;
};

// Records the window's ramps unless recorded already. An empty or all-zero ramp means the display
// has no gamma control (a virtual X server answers so) and is not recorded.
bool SaveWindowGamma(TGammaWindow window);
// True means fading is possible. While records exist, the saved ramps are set back on normal
// exit and on fatal signals.
bool SaveDesktopGamma();
// Every recorded ramp at percent (0-100, clamped) of its saved ramp, in recording order, stopping
// at the first refused; true for an empty list.
bool SetGammaAll(int percent);
bool ApplyGamma(GammaRecord* record, int percent);
// Sets the saved ramps back, then forgets every record.
void FreeGammaRecords();
// The first record, null when none (tests).
const GammaRecord* GammaRecords();

// The left or right mouse button is down now, as the display reports it.
bool MouseButtonDownNow();
