// SPDX-License-Identifier: MIT
// Writes the fixture DLL's bitmaps (plain BITMAPINFOHEADER files) and its WAVE into a folder.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/resources/FixturePattern.h"

namespace {

// Builds each bitmap and the WAVE as a byte vector and writes it into the folder given on the
// command line. Pixels, palettes and samples come from the formulas in FixturePattern.h, so tests
// can compute the same values again instead of storing them. Bmp and Wave put their numbers
// through Put16 and Put32, which write the low byte first whatever the byte order of the machine.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<std::uint8_t> Bmp(const fixture::BitmapSpec& spec) {
  const int colours = spec.bits <= 8 ? 1 << spec.bits : 0;
  // Rows are rounded up to whole 32-bit words: 13 pixels of 24 bits are 312 bits, so 10 words or
  // 40 bytes.
  const std::uint32_t stride = ((spec.width * spec.bits + 31) / 32) * 4;
  // The palette sits between the headers and the pixels, four bytes an entry: at 8 bits the pixels
  // start at 54 + 1024 = 1078.
  const std::uint32_t pixelsAt = 14 + 40 + 4 * colours;
  const std::uint32_t imageSize = stride * spec.height;
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelsAt + imageSize);
  Put32(out, 0);
  Put32(out, pixelsAt);
  Put32(out, 40);
  Put32(out, spec.width);
  // A negative height marks rows stored from the top down; -7 is written as F9 FF FF FF.
  Put32(out, spec.topDown ? -spec.height : spec.height);
  Put16(out, 1);
  Put16(out, spec.bits);
  Put32(out, 0);  // uncompressed
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);  // every palette entry used
  Put32(out, 0);
  for (int i = 0; i < colours; ++i) {
    const std::uint32_t c = fixture::PaletteEntry(i);
    out.push_back(c & 0xFF);
    out.push_back((c >> 8) & 0xFF);
    out.push_back((c >> 16) & 0xFF);
    out.push_back(0);
  }
  for (int row = 0; row < spec.height; ++row) {
    // Bottom-up files begin with the lowest row: at height 7, stored row 0 holds y = 6.
    const int y = spec.topDown ? row : spec.height - 1 - row;
    std::vector<std::uint8_t> line(stride, 0);
    for (int x = 0; x < spec.width; ++x) {
      const std::uint32_t c = fixture::Colour(x, y);
      const int index = spec.bits <= 8 ? fixture::Index(x, y, spec.bits) : 0;
      switch (spec.bits) {
        case 1:
          // The leftmost pixel takes the highest bit; at 4 bits below, the even x likewise takes
          // the high half of the byte.
          line[x / 8] |= index << (7 - x % 8);
          break;
        case 4:
          line[x / 2] |= index << (x % 2 ? 0 : 4);
          break;
        case 8:
          line[x] = index;
          break;
        default:
          // The lowest byte of the colour is blue, so this stores blue, green, red, the order of a
          // DIB.
          for (int k = 0; k < 3; ++k) line[x * (spec.bits / 8) + k] = (c >> (8 * k)) & 0xFF;
          if (spec.bits == 32) line[x * 4 + 3] = 0x5A;  // ignored: the reader has no alpha
      }
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

std::vector<std::uint8_t> Wave() {
  std::vector<std::uint8_t> out;
  const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts what follows this field: 4 + 8 + 16 + 8 + 220 = 256 bytes.
  Put32(out, 4 + 8 + 16 + 8 + fixture::kWaveSamples);
  tag("WAVE");
  tag("fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);
  Put32(out, 11025);
  // Bytes per second equal the sample rate because one mono 8-bit sample is one byte.
  Put32(out, 11025);
  Put16(out, 1);
  Put16(out, 8);
  tag("data");
  Put32(out, fixture::kWaveSamples);
  for (int i = 0; i < fixture::kWaveSamples; ++i) out.push_back(fixture::Sample(i));
  return out;
}

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = Write(dir + "/" + fixture::kWaveFile, Wave());
  // Write stands before && ok, so the remaining files are still attempted after one fails.
  for (const auto& spec : fixture::kBitmaps) ok = Write(dir + "/" + spec.file, Bmp(spec)) && ok;
  if (!ok) std::fprintf(stderr, "cannot write the fixtures into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
