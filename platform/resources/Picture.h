// SPDX-License-Identifier: MIT
// Our picture types: a 24-bit colour picture and an 8-bit mask with its palette.
// Pixels are stored one 32-bit word each (0xFFRRGGBB), top row first, so a QImage of
// Format_RGB32 can wrap a picture without copying.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row-major, top row first

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An 8-bit mask. With the grey-ramp palette, index 0 is opaque and 255 fully transparent.
struct TMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indexes;         // width * height, top row first
  std::array<std::uint32_t, 256> palette{};  // 0xFFRRGGBB per entry
  bool hasPalette = false;                   // false: the file had none; callers use the grey ramp

  bool Empty() const { return width <= 0 || height <= 0; }
  std::uint8_t At(int x, int y) const { return indexes[static_cast<std::size_t>(y) * width + x]; }
};

// The grey ramp: entry i is grey i.
std::array<std::uint32_t, 256> GreyRampPalette();

// Decode a DIB (a BITMAP resource, or a .bmp without its 14-byte file header).
// 1, 4, 8, 24 and 32 bits per pixel, bottom-up or top-down; compressed bitmaps are refused.
// Dimensions are capped; on failure false is returned with *error filled and out left empty.
bool DecodeDibPicture(std::span<const std::uint8_t> dib, TPicture& out,
                      std::string* error = nullptr);
// Decode a palette DIB (1, 4 or 8 bits) as a mask, keeping its indexes and palette.
// Higher depths are accepted too: each pixel's index is its grey level (red channel).
bool DecodeDibMask(std::span<const std::uint8_t> dib, TMask& out, std::string* error = nullptr);
