// SPDX-License-Identifier: MIT
// Builds WAVE images for tests: any format tag, size fields that can lie, extra chunks.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TWaveSpec {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 22050;
  std::uint16_t bits = 16;
  std::size_t frames = 100;
  // Sample value in -1..1 for frame i, channel c.
  std::function<double(std::size_t i, int c)> signal = [](std::size_t, int) { return 0.5; };
};

// Writes the low bytes of v, lowest first: 0x1234 in 2 bytes gives 34 12. Higher bits are dropped
// without notice, and bytes must not exceed 4, because a shift of 32 or more on a 32-bit value is
// undefined.
inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Exactly four characters are read from id with no length check, so a shorter name must be filled
// out with spaces, as in "fmt ".
inline void PutChunk(std::vector<std::uint8_t>& out, const char* id,
                     const std::vector<std::uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  PutLe(out, std::uint32_t(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte keeps the next chunk on an even offset but is not counted in the size: a 3-byte
  // body says 3 and takes 4.
  if (body.size() & 1) out.push_back(0);
}

inline std::vector<std::uint8_t> FmtBody(const TWaveSpec& s) {
  std::vector<std::uint8_t> fmt;
  const int frameBytes = s.channels * s.bits / 8;
  PutLe(fmt, s.tag, 2);
  PutLe(fmt, s.channels, 2);
  PutLe(fmt, s.rate, 4);
  PutLe(fmt, s.rate * frameBytes, 4);
  PutLe(fmt, frameBytes, 2);
  PutLe(fmt, s.bits, 2);
  return fmt;
}

// Samples are interleaved frame by frame. Eight-bit ones are unsigned around 128, so 0.5 becomes
// 192; every other depth is written as signed 16-bit, so 0.5 becomes 16384.
inline std::vector<std::uint8_t> DataBody(const TWaveSpec& s) {
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < s.frames; ++i)
    for (int c = 0; c < s.channels; ++c) {
      const double v = s.signal(i, c);
      if (s.bits == 8)
        data.push_back(std::uint8_t(std::lround(128 + v * 127)));
      else
        PutLe(data, std::uint16_t(std::int16_t(std::lround(v * 32767))), 2);
    }
  return data;
}

// The chunks in order, wrapped in a RIFF WAVE form whose size field is right.
inline std::vector<std::uint8_t> RiffWave(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& chunks) {
  // The form type counts towards the RIFF size; the eight bytes of tag and size put in front do
  // not.
  std::vector<std::uint8_t> form{'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) PutChunk(form, id.c_str(), body);
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  PutLe(out, std::uint32_t(form.size()), 4);
  out.insert(out.end(), form.begin(), form.end());
  return out;
}

inline std::vector<std::uint8_t> MakeWave(const TWaveSpec& s) {
  return RiffWave({{"fmt ", FmtBody(s)}, {"data", DataBody(s)}});
}
