// SPDX-License-Identifier: MIT
// Fuzz target: any bytes as a WAVE resource. Whatever is accepted is a playable clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/sound/Wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TWaveClip clip;
  const TWaveError error = ParseWave({data, size}, clip);
  if (error != TWaveError::None) {
    if (!clip.samples.empty()) std::abort();
    return 0;
  }
  if ((clip.channels != 1 && clip.channels != 2) || clip.rate == 0 ||
      clip.samples.size() % clip.channels != 0 || clip.samples.size() > size)
    std::abort();
  return 0;
}
