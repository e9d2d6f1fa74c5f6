// SPDX-License-Identifier: MIT
// The program's own sounds, by WAVE resource id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct TSound {
  std::uint32_t id;
  std::string name;  // the file is "<id>-<name>.wav"
  std::vector<std::uint8_t> wave;
};

std::vector<TSound> ProgramSounds();

}  // namespace soundgen
