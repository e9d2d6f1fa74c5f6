// SPDX-License-Identifier: MIT
// A location's sound module holding only the WAVEs a test gives it, and the length of a WAVE.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/resources/ResourceModule.h"
#include "platform/sound/Wave.h"

class TFakeModule final : public ResourceModule {
 public:
  explicit TFakeModule(std::string path) : path_(std::move(path)) {}
  std::map<std::uint32_t, std::vector<std::uint8_t>> waves;
  std::span<const std::uint8_t> Bitmap(std::uint32_t) const override { return {}; }
  bool LoadString(std::uint32_t, std::string&, std::size_t) const override { return false; }
  std::span<const std::uint8_t> Wave(std::uint32_t id) const override {
    const auto it = waves.find(id);
    return it == waves.end() ? std::span<const std::uint8_t>() : it->second;
  }
  const std::string& Path() const override { return path_; }

 private:
  std::string path_;
};

inline std::size_t FramesOf(std::span<const std::uint8_t> wave) {
  TWaveClip clip;
  return ParseWave(wave, clip) == TWaveError::None ? clip.Frames() : 0;
}
