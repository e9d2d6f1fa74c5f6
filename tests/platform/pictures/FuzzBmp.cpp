// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as a .bmp file. Whatever is accepted is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pictures/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TPicture picture;
  std::string error;
  if (!DecodeBmpFile({data, size}, picture, &error)) {
    if (!picture.pixels.empty()) std::abort();
    return 0;
  }
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
    std::abort();
  return 0;
}
