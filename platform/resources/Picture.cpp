// SPDX-License-Identifier: MIT
// DIB decoding into our picture and mask types, with every header field checked against the bytes.
#include "platform/resources/Picture.h"

#include <cstdlib>

namespace {

// Decodes a DIB in two stages, into colour words or into mask indexes. ParseDib checks the header,
// masks, palette and row data against the bytes given and fills a Dib that points into them. The
// public decoders then size their output and walk it from the top row, using Row, Colour and
// Index. Those accessors check no bounds, so a Dib may be read only after ParseDib has returned
// true and while the input bytes are alive.
constexpr std::int64_t kMaxDimension = 16384;
// 67108864 pixels, reached exactly by 8192x8192. A picture at both side limits would be four times
// that, so the area needs its own bound.
constexpr std::int64_t kMaxPixels = 64 << 20;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t mask = 0;
  // Finds the lowest set bit and the length of the run from there: 0x00FF0000 gives shift 16 and
  // bits 8. A zero mask returns early, as the first loop would otherwise never end.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!(m & 1)) m >>= 1, ++shift;
    while (m & 1) m >>= 1, ++bits;
  }
  // Narrow channels are stretched so that their maximum becomes 255: with 5 bits, 31 gives 255 and
  // 16 gives 16 * 255 / 31 = 131. Wide ones keep their top 8 bits, so a 10-bit 1023 becomes 255. A
  // channel without a mask reads as 0.
  std::uint32_t Of(std::uint32_t pixel) const {
    if (!bits) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    return v * 255 / ((1u << bits) - 1);
  }
};

struct Dib {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bits = 0;
  bool bitfields = false;
  Channel red, green, blue;
  std::array<std::uint32_t, 256> palette{};
  int paletteSize = 0;
  // Borrowed from the caller's bytes and never freed here.
  const std::uint8_t* pixels = nullptr;
  std::size_t stride = 0;

  const std::uint8_t* Row(int y) const {  // y counted from the top
    // Bottom-up files store the last row first: with height 4, y 0 is stored row 3.
    const int stored = topDown ? y : height - 1 - y;
    return pixels + static_cast<std::size_t>(stored) * stride;
  }
  // Only for depths up to 8. Pixels are packed from the high bits down: at 1 bit, x 10 is bit 5 of
  // byte 1; at 4 bits, x 4 is the high half of byte 2 and x 5 the low half.
  std::uint32_t Index(const std::uint8_t* row, int x) const {
    switch (bits) {
      case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
      default:
        return row[x];
    }
  }
  std::uint32_t Colour(const std::uint8_t* row, int x) const {  // 0xFFRRGGBB
    if (bits <= 8) {
      const std::uint32_t i = Index(row, x);
      // A palette may be shorter than the depth allows. With 10 colours at 4 bits, index 12 gives
      // opaque black.
      return static_cast<int>(i) < paletteSize ? palette[i] : 0xFF000000u;
    }
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bits / 8);
    // Bytes are stored blue, green, red. At 32 bits without masks the fourth byte is skipped, so
    // no alpha is taken from the file.
    if (bits == 24 || !bitfields) return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    const std::uint32_t v = Get32(p);
    return 0xFF000000u | (red.Of(v) << 16) | (green.Of(v) << 8) | blue.Of(v);
  }
};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

bool ParseDib(std::span<const std::uint8_t> dib, Dib& d, std::string* error) {
  // 12 bytes cover the reads made for a core header; the longer layout is checked again before its
  // fields are read.
  if (dib.size() < 12) return Fail(error, "bitmap header is truncated");
  const std::uint32_t headerSize = Get32(dib.data());
  const std::uint8_t* h = dib.data();
  std::int64_t width = 0, height = 0;
  std::uint32_t compression = kBiRgb, colours = 0;
  std::size_t entrySize = 4;
  // Offset of the next unread part. It moves past masks and palette in file order and stays within
  // dib.size(), so the subtractions below cannot wrap.
  std::size_t at = headerSize;
  if (headerSize == 12) {  // the old core header
    width = static_cast<std::int16_t>(Get16(h + 4));
    height = static_cast<std::int16_t>(Get16(h + 6));
    d.bits = static_cast<int>(Get16(h + 10));
    entrySize = 3;
  } else {
    if (headerSize < 40) return Fail(error, "unsupported bitmap header");
    if (headerSize > dib.size()) return Fail(error, "bitmap header is truncated");
    width = static_cast<std::int32_t>(Get32(h + 4));
    height = static_cast<std::int32_t>(Get32(h + 8));
    d.bits = static_cast<int>(Get16(h + 14));
    compression = Get32(h + 16);
    colours = Get32(h + 32);
  }
  if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 24 && d.bits != 32)
    return Fail(error, "unsupported bit depth");
  if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
    if (d.bits != 32) return Fail(error, "compressed bitmaps are not supported");
    std::uint32_t masks[3];
    // Headers of 52 bytes or more hold the masks themselves, at offsets 40, 44 and 48.
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) masks[i] = Get32(h + 40 + 4 * i);
    } else {
      // The three masks follow a plain info header.
      const std::size_t extra = compression == kBiAlphaBitfields ? 16 : 12;
      if (dib.size() - at < extra) return Fail(error, "bitmap header is truncated");
      for (int i = 0; i < 3; ++i) masks[i] = Get32(h + at + 4 * i);
      at += extra;
    }
    d.bitfields = true;
    d.red = Channel(masks[0]);
    d.green = Channel(masks[1]);
    d.blue = Channel(masks[2]);
  } else if (compression != kBiRgb) {
    return Fail(error, "compressed bitmaps are not supported");
  }
  if (width <= 0 || height == 0) return Fail(error, "bitmap has no pixels");
  // The sign of the height gives the row order, so it is noted before being removed. In 64 bits
  // even -2147483648 has a positive counterpart, which the size limit then refuses.
  d.topDown = height < 0;
  height = std::llabs(height);
  if (width > kMaxDimension || height > kMaxDimension || width * height > kMaxPixels)
    return Fail(error, "bitmap is too large");
  d.width = static_cast<int>(width);
  d.height = static_cast<int>(height);

  if (d.bits <= 8) {
    const std::uint32_t full = 1u << d.bits;
    // Zero means a full palette, 256 entries at 8 bits.
    if (colours == 0) colours = full;
    if (colours > full) return Fail(error, "bitmap palette is too large");
  } else if (colours > 256) {
    return Fail(error, "bitmap palette is too large");
  }
  // Dividing the bytes left, rather than multiplying the count, keeps a large count from
  // overflowing.
  if ((dib.size() - at) / entrySize < colours) return Fail(error, "bitmap palette is truncated");
  if (d.bits <= 8) {
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* e = h + at + i * entrySize;
      d.palette[i] = 0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0];
    }
    d.paletteSize = static_cast<int>(colours);
  }
  at += colours * entrySize;

  // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, giving 271 / 32 = 8 words,
  // or 32 bytes.
  d.stride = ((static_cast<std::size_t>(d.width) * d.bits + 31) / 32) * 4;
  // The stride is at least 4 because the width is positive, so the division is defined. The last
  // row must be present with its padding too.
  if ((dib.size() - at) / d.stride < static_cast<std::size_t>(d.height))
    return Fail(error, "bitmap pixels are truncated");
  d.pixels = h + at;
  return true;
}

}  // namespace

std::array<std::uint32_t, 256> GreyRampPalette() {
  std::array<std::uint32_t, 256> ramp{};
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = 0xFF000000u | (i << 16) | (i << 8) | i;
  return ramp;
}

bool DecodeDibPicture(std::span<const std::uint8_t> dib, TPicture& out, std::string* error) {
  out = {};
  Dib d;
  if (!ParseDib(dib, d, error)) return false;
  // Allocated only once the file is known to hold every row, so a header alone cannot claim a
  // large picture.
  out.pixels.resize(static_cast<std::size_t>(d.width) * d.height);
  out.width = d.width;
  out.height = d.height;
  for (int y = 0; y < d.height; ++y) {
    const std::uint8_t* row = d.Row(y);
    for (int x = 0; x < d.width; ++x) out.At(x, y) = d.Colour(row, x);
  }
  return true;
}

bool DecodeDibMask(std::span<const std::uint8_t> dib, TMask& out, std::string* error) {
  out = {};
  Dib d;
  if (!ParseDib(dib, d, error)) return false;
  out.indexes.resize(static_cast<std::size_t>(d.width) * d.height);
  out.width = d.width;
  out.height = d.height;
  out.hasPalette = d.bits <= 8;
  // Palette entries the file did not supply stay zero here, whereas Colour turns such indexes into
  // opaque black.
  out.palette = out.hasPalette ? d.palette : GreyRampPalette();
  for (int y = 0; y < d.height; ++y) {
    const std::uint8_t* row = d.Row(y);
    for (int x = 0; x < d.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * d.width + x;
      // Palette depths keep the stored index, even beyond the file's colours. Deeper ones take the
      // red byte: 0xFF804020 becomes 128.
      out.indexes[i] = static_cast<std::uint8_t>(d.bits <= 8 ? d.Index(row, x)
                                                             : (d.Colour(row, x) >> 16) & 0xFF);
    }
  }
  return true;
}
