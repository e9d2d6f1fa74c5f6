// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as a PE module (every resource it serves decoded) and as a bare DIB.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/resources/Picture.h"
#include "platform/resources/ResourceModule.h"

namespace {

void DecodeBoth(std::span<const std::uint8_t> dib) {
  TPicture picture;
  TMask mask;
  DecodeDibPicture(dib, picture);
  DecodeDibMask(dib, mask);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  DecodeBoth(bytes);
  const auto module = ResourceModule::OpenImage(bytes);
  if (!module) return 0;
  std::string text;
  // The corpus's modules use ids below 256 and around 4000 and 50500.
  for (std::uint32_t id = 0; id < 256; ++id) {
    DecodeBoth(module->Bitmap(id));
    module->LoadString(id, text);
    module->LoadString(50400 + id, text, 7);
    (void)module->Wave(3900 + id);
  }
  module->LoadString(65535, text);
  return 0;
}
