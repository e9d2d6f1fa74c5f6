// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as a JPEG file, read leniently as a file a user picks and strictly as a
// picture another player sends. Whatever is accepted is whole and within the reader's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/pictures/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const bool strict : {false, true}) {
    TPicture picture;
    std::string error;
    if (!DecodeJpeg({data, size}, picture, &error, strict)) {
      if (!picture.pixels.empty() || error.empty()) std::abort();
      continue;
    }
    if (picture.width <= 0 || picture.height <= 0 || picture.width > kMaxImageSide ||
        picture.height > kMaxImageSide ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
      std::abort();
  }
  return 0;
}
