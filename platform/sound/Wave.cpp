// SPDX-License-Identifier: MIT
// Bounded RIFF WAVE reader.
#include "platform/sound/Wave.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kMaxRate = 384000;

// Assembled byte by byte, so the result depends neither on alignment nor on the machine's byte
// order.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// The array type accepts only four-character ids, which is why "fmt " carries its space.
bool IdIs(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

struct Chunk {
  std::span<const std::uint8_t> body;
  bool cutShort = false;
};

// The first chunk with this id among the RIFF form's chunks.
std::optional<Chunk> FindChunk(std::span<const std::uint8_t> form, const char (&id)[5]) {
  std::size_t at = 0;
  while (form.size() - at >= 8) {
    const std::uint8_t* header = form.data() + at;
    const std::uint32_t size = Le32(header + 4);
    const std::size_t available = form.size() - at - 8;
    if (IdIs(header, id)) {
      const bool cut = size > available;
      return Chunk{form.subspan(at + 8, cut ? available : size), cut};
    }
    // Going on only when the size is smaller than what is left means that even with the padding
    // byte the next offset stays within the form, so the subtraction in the loop condition cannot
    // wrap.
    if (size >= available) return std::nullopt;
    // A body of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + std::size_t(size) + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

}  // namespace

TWaveError ParseWave(std::span<const std::uint8_t> image, TWaveClip& clip) {
  // Cleared first and filled only after the last check, so every failure leaves an empty clip.
  clip = TWaveClip{};
  if (image.size() < 12 || !IdIs(image.data(), "RIFF") || !IdIs(image.data() + 8, "WAVE"))
    return TWaveError::Unreadable;
  // The RIFF size may claim more than the resource holds: the resource's own size wins.
  const std::size_t formSize = std::min<std::size_t>(Le32(image.data() + 4), image.size() - 8);
  // The RIFF size counts from byte 8 and so includes the four bytes of "WAVE"; the chunks begin
  // after them, at byte 12.
  if (formSize < 4) return TWaveError::Unreadable;
  const auto form = image.subspan(12, formSize - 4);

  const auto fmt = FindChunk(form, "fmt ");
  if (!fmt || fmt->body.size() < 16) return TWaveError::Unreadable;
  const std::uint8_t* f = fmt->body.data();
  std::uint16_t tag = Le16(f);
  // The extensible header names its real format in the first two bytes of its sub-format.
  if (tag == 0xFFFE && fmt->body.size() >= 40) tag = Le16(f + 24);
  const std::uint16_t channels = Le16(f + 2);
  const std::uint32_t rate = Le32(f + 4);
  const std::uint16_t blockAlign = Le16(f + 12);
  const std::uint16_t bits = Le16(f + 14);
  if (tag != 1 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate == 0 ||
      rate > kMaxRate)
    return TWaveError::NotPcm;
  const std::size_t frameBytes = std::size_t(channels) * (bits / 8);
  // A block size of 0 is tolerated; otherwise it must match, such as 4 for 16-bit stereo.
  if (blockAlign != 0 && blockAlign != frameBytes) return TWaveError::NotPcm;

  const auto data = FindChunk(form, "data");
  if (!data) return TWaveError::Unreadable;
  // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames. An empty
  // data chunk gives a valid clip with no frames.
  const std::size_t frames = data->body.size() / frameBytes;
  const std::uint8_t* d = data->body.data();

  clip.rate = rate;
  clip.channels = channels;
  clip.samples.resize(frames * channels);
  // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (bits == 8) {
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
      clip.samples[i] = std::int16_t((int(d[i]) - 128) << 8);
  } else {
    for (std::size_t i = 0; i < clip.samples.size(); ++i)
      clip.samples[i] = std::int16_t(Le16(d + 2 * i));
  }
  return TWaveError::None;
}
