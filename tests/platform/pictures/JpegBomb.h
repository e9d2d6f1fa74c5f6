// SPDX-License-Identifier: MIT
// A progressive JPEG that is small on disk and costly to decode: after its frame header come
// scans of a few bytes each, every one of which makes a decoder pass over every block of the
// picture. For the reader's tests and benchmark, and the program's start-up tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// components: 1 (grey) or 3 (colour, each at full resolution, the costliest layout).
inline std::vector<std::uint8_t> ProgressiveJpegBomb(int width, int height, int scans,
                                                     int components = 1) {
  const bool colour = components == 3;
  std::vector<std::uint8_t> bytes = {0xFF, 0xD8};
  auto segment = [&](std::uint8_t marker, std::initializer_list<std::uint8_t> body) {
    const std::size_t length = body.size() + 2;
    bytes.insert(bytes.end(), {0xFF, marker, std::uint8_t(length >> 8), std::uint8_t(length)});
    bytes.insert(bytes.end(), body);
  };
  std::vector<std::uint8_t> table(65, 1);
  table[0] = 0;  // 8-bit table 0
  bytes.insert(bytes.end(), {0xFF, 0xDB, 0x00, 67});
  bytes.insert(bytes.end(), table.begin(), table.end());
  // Progressive frame, every component sampled 1x1 with quantisation table 0.
  const std::uint8_t h1 = std::uint8_t(height >> 8), h0 = std::uint8_t(height),
                     w1 = std::uint8_t(width >> 8), w0 = std::uint8_t(width);
  if (colour)
    segment(0xC2, {8, h1, h0, w1, w0, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
  else
    segment(0xC2, {8, h1, h0, w1, w0, 1, 1, 0x11, 0});
  // DC table 0 with the single one-bit code "0" for a difference of 0.
  segment(0xC4, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Each scan is the DC scan again with no data after it: the decoder reads zeros to its end.
  for (int i = 0; i < scans; ++i)
    if (colour)
      segment(0xDA, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 0, 0});
    else
      segment(0xDA, {1, 1, 0x00, 0, 0, 0});
  bytes.insert(bytes.end(), {0xFF, 0xD9});
  return bytes;
}
