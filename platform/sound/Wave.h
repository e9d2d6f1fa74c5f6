// SPDX-License-Identifier: MIT
// WAVE images (RIFF "WAVE" files in memory) turned into clips the mixer can play. The bytes come
// from resources of plug-ins and the program, so nothing in them is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Decoded samples, 16-bit signed, interleaved, copied out of the image: a plug-in may be unloaded
// while its sound still plays.
struct TWaveClip {
  std::uint32_t rate = 0;      // frames per second
  std::uint16_t channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;

  std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
  // Playing time in milliseconds, rounded up.
  std::uint64_t DurationMs() const {
    return rate ? (std::uint64_t(Frames()) * 1000 + rate - 1) / rate : 0;
  }
};

enum class TWaveError {
  None,
  Unreadable,  // not a RIFF WAVE image, or its fmt or data chunk is missing or cut short
  NotPcm,      // a format other than 8- or 16-bit PCM, mono or stereo
};

// Reads only within the given bytes: the RIFF size, chunk sizes and the data size are all held to
// them. Chunks are found by their ids, in any order. A data chunk cut short keeps its whole frames.
TWaveError ParseWave(std::span<const std::uint8_t> image, TWaveClip& clip);
