// SPDX-License-Identifier: MIT
// Real JPEGs of chosen sizes, and a CE puppet folder of them, for the picture exchange's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/pictures/ImageFiles.h"

namespace cefixture {

// A picture of width x height in a colour of its own, as a JPEG; with bytes, padded to exactly
// that many by a comment segment after the start marker (it still decodes whole).
inline std::vector<std::uint8_t> Jpeg(int width, int height, std::uint32_t colour,
                                      std::size_t bytes = 0) {
  TPicture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(std::size_t(width) * std::size_t(height), colour);
  std::vector<std::uint8_t> jpeg;
  EncodeJpeg(p, 90, jpeg);
  if (bytes == 0 || bytes < jpeg.size() + 4) return jpeg;
  const std::size_t segment = bytes - jpeg.size();  // marker and length included
  std::vector<std::uint8_t> comment = {0xFF, 0xFE, std::uint8_t((segment - 2) >> 8),
                                       std::uint8_t(segment - 2)};
  comment.resize(segment, 'x');
  jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
  return jpeg;
}

inline std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every image of a CE puppet for all three sides. Image 5002 (side 1's first) is exactly 3072
// bytes, two whole chunks; 5300 (side 0's seventh) is 4000 bytes, three chunks; the others fit
// one chunk.
inline std::map<int, std::vector<std::uint8_t>> MakeCEPuppetFolder(
    const std::filesystem::path& folder) {
  std::map<int, std::vector<std::uint8_t>> images;
  const int ids[] = {5000, 5001, 5100, 5101, 5200, 5201, 5300, 5301, 5310, 5311};
  std::uint32_t colour = 0x204060;
  for (int side = 0; side < 3; ++side)
    for (int id : ids) {
      const int file = id + 2 * side;
      const std::size_t size = file == 5002 ? 3072 : file == 5300 ? 4000 : 0;
      images[file] = Jpeg(24, 16, colour += 0x030507, size);
    }
  images[6000] = Jpeg(40, 25, 0xC08040);
  for (const auto& [id, bytes] : images) WriteAll(folder / (std::to_string(id) + ".jpg"), bytes);
  return images;
}

// The files below a folder, relative, in name order.
inline std::vector<std::string> Listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    names.push_back(std::filesystem::relative(it->path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace cefixture
