// SPDX-License-Identifier: MIT
// JPEG and BMP file readers: round trips, damage, caps and detection by content.
#include "platform/pictures/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>
#include <unistd.h>

#include "tests/platform/pictures/JpegBomb.h"

namespace {

// Feeds good, damaged and oversized image data to the JPEG and BMP readers and checks the result,
// the message and the picture left behind. Gradient makes the source picture: red grows with x,
// green with y, blue is constant and alpha is opaque. EncodedGradient turns it into a small JPEG,
// which the tests cut short, patch at the offset found by FrameSizeOffset, or save under a
// misleading name with WriteTemp.
TPicture Gradient(int width, int height) {
  TPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.At(x, y) = 0xFF000000u | std::uint32_t(x * 255 / width) << 16 |
                         std::uint32_t(y * 255 / height) << 8 | 0x40u;
  return picture;
}

// Takes the largest difference over the three colour channels and ignores alpha: 0xFF102040
// against 0xFF142041 gives 4, from red.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a function
// that returns one.
std::vector<std::uint8_t> EncodedGradient() {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(EncodeJpeg(Gradient(64, 48), 90, bytes));
  return bytes;
}

// Offset of the frame header's height field (SOF0 marker + length + precision).
std::size_t FrameSizeOffset(const std::vector<std::uint8_t>& jpeg) {
  // The search starts after the two-byte start marker. From a match at i, two marker bytes, two
  // length bytes and one precision byte lead to the height at i + 5, with the width at i + 7; the
  // loop bound keeps all four bytes inside the data. A real offset is at least 7, so 0 can mean
  // not found.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 5;
  return 0;
}

// The process id in the name keeps test programs running at the same time apart. The stream is a
// temporary, closed at the end of its statement, so the data is written out before the path is
// returned. The caller removes the file.
std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ruvezo-pictures-" + std::to_string(::getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

}  // namespace

TEST(Jpeg, RoundTripKeepsSizeAndColours) {
  const TPicture source = Gradient(64, 48);
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(EncodeJpeg(source, 95, bytes));
  TPicture decoded;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(bytes, decoded, &error, true)) << error;
  ASSERT_EQ(decoded.width, 64);
  ASSERT_EQ(decoded.height, 48);
  int worst = 0;
  for (std::size_t i = 0; i < source.pixels.size(); ++i) {
    worst = std::max(worst, ChannelDistance(source.pixels[i], decoded.pixels[i]));
    // Alpha has to come back exactly opaque, while the colours may drift by up to 12 of 255
    // because JPEG is lossy.
    ASSERT_EQ(decoded.pixels[i] >> 24, 0xFFu);
  }
  EXPECT_LE(worst, 12);
}

TEST(Jpeg, CutShortIsDamageOnlyWhenStrict) {
  std::vector<std::uint8_t> bytes = EncodedGradient();
  // Two thirds of the file keeps the headers and part of the picture data, so the lenient reader
  // still has a size and something to show.
  bytes.resize(bytes.size() * 2 / 3);
  TPicture picture;
  std::string error;
  EXPECT_FALSE(DecodeJpeg(bytes, picture, &error, true));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(picture.Empty());
  EXPECT_TRUE(DecodeJpeg(bytes, picture, &error, false)) << error;
  EXPECT_EQ(picture.width, 64);
}

TEST(Jpeg, DamagedInputIsRefusedWithAMessage) {
  const std::vector<std::uint8_t> good = EncodedGradient();
  std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 20);
  std::vector<std::uint8_t> noise(500);
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37);
  // The JPEG start marker gets the noise past a check of the first two bytes, so the refusal has
  // to come from parsing what follows.
  noise[0] = 0xFF;
  noise[1] = 0xD8;
  const std::vector<std::uint8_t> cases[] = {{}, {0xFF, 0xD8}, headerOnly, noise, {'B', 'M', 0, 0}};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    TPicture picture;
    std::string error;
    EXPECT_FALSE(DecodeJpeg(bytes, picture, &error, false));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(picture.Empty());
    EXPECT_TRUE(picture.pixels.empty());
  }
}

TEST(Jpeg, OversizedDimensionsAreRefusedBeforeDecoding) {
  struct SizeCase {
    int width, height;
  };
  // One case is a single pixel over the side limit, one is near the top of the 16-bit height
  // field, and one is large in both directions.
  constexpr SizeCase kCases[] = {{kMaxImageSide + 1, 16}, {16, 60000}, {5000, 5000}};
  for (const SizeCase& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<std::uint8_t> bytes = EncodedGradient();
    const std::size_t at = FrameSizeOffset(bytes);
    ASSERT_NE(at, 0u);
    // JPEG stores sizes high byte first: 60000 is 0xEA60 and becomes EA 60. Only the header
    // changes and the data still describes 64 x 48, so the expected message has to come from the
    // declared size.
    bytes[at] = static_cast<std::uint8_t>(c.height >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(c.height);
    bytes[at + 2] = static_cast<std::uint8_t>(c.width >> 8);
    bytes[at + 3] = static_cast<std::uint8_t>(c.width);
    TPicture picture;
    std::string error;
    EXPECT_FALSE(DecodeJpeg(bytes, picture, &error, false));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
  }
}

// Through libjpeg's own progressive script, as cameras and editors write them.
std::vector<std::uint8_t> ProgressiveGradient(int width, int height) {
  const TPicture picture = Gradient(width, height);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // A null buffer with size 0 makes jpeg_mem_dest allocate and grow the memory itself. It then
  // belongs to the caller, hence the std::free at the end.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // The progressive script depends on the components and colour space chosen by jpeg_set_defaults,
  // so it comes after that call and before compression starts.
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * 3);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = picture.At(x, int(info.next_scanline));
      // The cast keeps the low byte of each shift: 0xFF123456 becomes 12, 34, 56 in the red,
      // green, blue order that JCS_RGB expects.
      row[std::size_t(x) * 3] = JSAMPLE(p >> 16);
      row[std::size_t(x) * 3 + 1] = JSAMPLE(p >> 8);
      row[std::size_t(x) * 3 + 2] = JSAMPLE(p);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final only after jpeg_finish_compress has flushed the output. Destroying
  // the compressor does not free the buffer, so it can still be copied here.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

TEST(Jpeg, ProgressiveFilesAreReadUpToTheScanBound) {
  TPicture picture;
  std::string error;
  EXPECT_TRUE(DecodeJpeg(ProgressiveGradient(640, 480), picture, &error, true)) << error;
  EXPECT_EQ(picture.width, 640);
  // A file of small scans costs a pass over the picture for each: past the bound it is refused
  // before they are read, however many follow.
  EXPECT_TRUE(DecodeJpeg(ProgressiveJpegBomb(64, 64, kMaxJpegScans), picture, &error, false))
      << error;
  // Exactly kMaxJpegScans was accepted above, so the first case pins the bound to a single scan;
  // the second is far beyond it.
  for (const int scans : {kMaxJpegScans + 1, 20000}) {
    SCOPED_TRACE(scans);
    const std::vector<std::uint8_t> bomb = ProgressiveJpegBomb(4096, 4096, scans);
    for (const bool strict : {false, true}) {
      EXPECT_FALSE(DecodeJpeg(bomb, picture, &error, strict));
      EXPECT_NE(error.find("more than 64 scans"), std::string::npos) << error;
      // Before the first refusal the picture still holds the 64 x 64 result accepted above, so
      // this also checks that a refusal clears an earlier picture.
      EXPECT_TRUE(picture.Empty());
    }
  }
  const std::string file = WriteTemp("bomb.jpg", ProgressiveJpegBomb(4096, 4096, 20000));
  EXPECT_FALSE(ReadImageFile(file, picture, &error));
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
  std::filesystem::remove(file);
}

TEST(Jpeg, EncoderRefusesPicturesItCannotWrite) {
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(EncodeJpeg(TPicture{}, 80, bytes));
  TPicture inconsistent = Gradient(8, 8);
  // The picture claims 8 x 8, which needs 64 pixels, but holds 10.
  inconsistent.pixels.resize(10);
  EXPECT_FALSE(EncodeJpeg(inconsistent, 80, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(EncodeJpeg(Gradient(8, 8), 500, bytes));  // quality clamped, not refused
}

TEST(ImageFile, DetectsTheFormatByContent) {
  const std::string misnamed = WriteTemp("photo.bmp", EncodedGradient());
  TPicture picture;
  std::string error;
  EXPECT_TRUE(ReadImageFile(misnamed, picture, &error)) << error;
  EXPECT_EQ(picture.width, 64);
  std::filesystem::remove(misnamed);

  // The name promises a JPEG but the bytes match no known format, so the extension must not
  // decide.
  const std::string text = WriteTemp("notes.jpg", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(ReadImageFile(text, picture, &error));
  EXPECT_NE(error.find("neither"), std::string::npos) << error;
  std::filesystem::remove(text);

  EXPECT_FALSE(ReadImageFile("/nonexistent/ruvezo.jpg", picture, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Bmp, DamagedFileHeadersAreRefused) {
  // A 2x1 24-bit file whose header is then damaged in one way per case.
  auto file = [] {
    // A 14-byte file header, a 40-byte info header and one row: two pixels take 6 bytes, padded to
    // 8. The pixels therefore start at 54, the value stored at offset 10.
    std::vector<std::uint8_t> b(14 + 40 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[10] = 54;
    b[14] = 40;
    b[18] = 2;
    b[22] = 1;
    b[26] = 1;
    b[28] = 24;
    return b;
  };
  struct DamageCase {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case overwrites one byte of a little-endian field. 0x10 at 15 turns the header size 40
  // into 4136, 0x40 at 11 turns the pixel offset 54 into 16438, and 1 at 48 makes the palette
  // count 65536.
  constexpr DamageCase kCases[] = {
      {"magic", 1, 'X'},
      {"header size beyond the file", 15, 0x10},
      {"pixel offset inside the header", 10, 20},
      {"pixel offset beyond the file", 11, 0x40},
      {"palette larger than 256", 48, 0x01},
  };
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = file();
    bytes[c.at] = c.value;
    TPicture picture;
    std::string error;
    EXPECT_FALSE(DecodeBmpFile(bytes, picture, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(picture.Empty());
  }
}
