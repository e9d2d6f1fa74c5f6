// SPDX-License-Identifier: MIT
// Reading the fixture DLL and the files it was built from.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fixture {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
inline std::vector<std::uint8_t> DllBytes() { return ReadBytes(RUVEZO_FIXTURE_DLL); }
inline std::vector<std::uint8_t> SourceFile(const char* name) {
  return ReadBytes(std::string(RUVEZO_FIXTURE_DIR) + "/" + name);
}

}  // namespace fixture
