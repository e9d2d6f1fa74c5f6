// SPDX-License-Identifier: MIT
#include "platform/resources/Picture.h"

std::array<std::uint32_t, 256> GreyRampPalette() {
  std::array<std::uint32_t, 256> ramp{};
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  return ramp;
}

bool DecodeDibPicture(std::span<const std::uint8_t>, TPicture& out, std::string* error) {
  out = {};
  if (error) *error = "not implemented";
  return false;
}

bool DecodeDibMask(std::span<const std::uint8_t>, TMask& out, std::string* error) {
  out = {};
  if (error) *error = "not implemented";
  return false;
}
