// SPDX-License-Identifier: MIT
// The pixels and samples of the fixture DLL, shared by the generator that writes its files and
// the tests that read them back through the resource reader.
#pragma once

#include <cstdint>

namespace fixture {

// Resource ids of the fixture DLL (fixture.rc uses the same numbers).
enum : std::uint32_t {
  kBitmap24BottomUp = 101,  // 13 x 7, rows padded to 40 bytes
  kBitmap24TopDown = 102,   // 13 x 7
  kBitmap8 = 103,           // 9 x 5, bottom-up, 256-entry palette
  kBitmap4 = 104,           // 11 x 3, top-down
  kBitmap1 = 105,           // 19 x 4, bottom-up
  kBitmap32 = 106,          // 6 x 5, top-down
  kWave = 4000,
};

struct BitmapSpec {
  std::uint32_t id;
  const char* file;
  int width, height, bits;
  bool topDown;
};
inline constexpr BitmapSpec kBitmaps[] = {
    {kBitmap24BottomUp, "pic24_bottomup.bmp", 13, 7, 24, false},
    {kBitmap24TopDown, "pic24_topdown.bmp", 13, 7, 24, true},
    {kBitmap8, "pic8.bmp", 9, 5, 8, false},
    {kBitmap4, "pic4.bmp", 11, 3, 4, true},
    {kBitmap1, "pic1.bmp", 19, 4, 1, false},
    {kBitmap32, "pic32.bmp", 6, 5, 32, true},
};
inline constexpr const char* kWaveFile = "sound.wav";
inline constexpr int kWaveSamples = 220;

inline std::uint32_t Colour(int x, int y) {  // 0xFFRRGGBB
  return 0xFF000000u | (((x * 37 + y * 11) & 0xFF) << 16) | (((x * 5 + y * 53) & 0xFF) << 8) |
         ((x * y * 7 + 3) & 0xFF);
}
inline std::uint32_t PaletteEntry(int i) {
  return 0xFF000000u | (((i * 29) & 0xFF) << 16) | (((255 - i) & 0xFF) << 8) | ((i * 7) & 0xFF);
}
inline int Index(int x, int y, int bits) { return (x * 3 + y * 5 + x * y) % (1 << bits); }
inline std::uint8_t Sample(int i) { return static_cast<std::uint8_t>(128 + ((i * 23) % 97) - 48); }

}  // namespace fixture
