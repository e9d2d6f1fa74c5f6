// SPDX-License-Identifier: MIT
// Run under Xvfb: the real RandR device reads the virtual screen's ramp, which offers no gamma
// control (all zeros), so nothing is recorded and fading stays off; the pointer reads as up.
#include <cstdio>

#include "platform/gamma/Gamma.h"

int main() {
  if (SaveDesktopGamma()) {
    std::fprintf(stderr, "a virtual screen's ramp was taken for gamma control\n");
    return 1;
  }
  if (GammaRecords() != nullptr || !SetGammaAll(0)) return 1;
  if (MouseButtonDownNow()) {
    std::fprintf(stderr, "no button is down on a fresh virtual screen\n");
    return 1;
  }
  FreeGammaRecords();
  std::puts("no gamma control under Xvfb, as expected");
  return 0;
}
