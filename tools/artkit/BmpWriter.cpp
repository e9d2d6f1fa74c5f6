// SPDX-License-Identifier: MIT
// Bitmap writers shared by the build-time art generators.
#include "tools/artkit/BmpWriter.h"

#include <QFile>

namespace artkit {
namespace {

// Builds uncompressed bitmap files in memory and saves each with a single write. The picture and
// indexed writers pad the row length to four bytes, start the buffer with BmpHeaders, append the
// rows from bottom to top and hand the result to WriteAll. The mask writer turns alpha into
// indexes and goes through the indexed writer. The sizes in the headers are fixed before a row is
// added, so the rows must match them exactly.
QByteArray BmpHeaders(int width, int height, int bits, int paletteEntries, int imageBytes) {
  const int headerBytes = 14 + 40 + paletteEntries * 4;
  QByteArray b;
  b.append("BM");
  Put32(b, std::uint32_t(headerBytes + imageBytes));
  Put32(b, 0);
  Put32(b, std::uint32_t(headerBytes));
  Put32(b, 40);
  Put32(b, std::uint32_t(width));
  Put32(b, std::uint32_t(height));
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);  // BI_RGB: never compressed
  Put32(b, std::uint32_t(imageBytes));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, std::uint32_t(paletteEntries));
  Put32(b, 0);
  return b;
}

}  // namespace

void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes) == bytes.size();
}

bool WritePictureBmp(const QImage& source, const QString& path) {
  // The QRgb cast below needs four bytes a pixel, and premultiplied colours would come out too
  // dark once alpha is dropped.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const int stride = (image.width() * 3 + 3) & ~3;
  QByteArray b = BmpHeaders(image.width(), image.height(), 24, 0, stride * image.height());
  for (int y = image.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    QByteArray line(stride, '\0');
    for (int x = 0; x < image.width(); ++x) {
      line[3 * x] = char(qBlue(row[x]));
      line[3 * x + 1] = char(qGreen(row[x]));
      line[3 * x + 2] = char(qRed(row[x]));
    }
    b.append(line);
  }
  return WriteAll(path, b);
}

bool WriteIndexedBmp(int width, int height, const std::vector<std::uint8_t>& indexes,
                     const std::vector<std::uint32_t>& palette, const QString& path) {
  const int stride = (width + 3) & ~3;
  QByteArray b = BmpHeaders(width, height, 8, int(palette.size()), stride * height);
  // Palette entries are stored as blue, green, red and a zero byte, so 0xFF102030 becomes 30 20 10
  // 00.
  for (std::uint32_t entry : palette) Put32(b, entry & 0x00FFFFFFu);
  for (int y = height - 1; y >= 0; --y) {
    QByteArray line(stride, '\0');
    // indexes runs row by row from the top and must hold at least width * height entries.
    for (int x = 0; x < width; ++x) line[x] = char(indexes[std::size_t(y) * width + x]);
    b.append(line);
  }
  return WriteAll(path, b);
}

bool WriteMaskBmp(const QImage& source, const QString& path) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint8_t> indexes(std::size_t(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      indexes[std::size_t(y) * image.width() + x] = std::uint8_t(255 - qAlpha(row[x]));
  }
  // Alpha can give any index, so the ramp is complete: alpha 200 becomes index 55, shown as grey
  // 0x373737.
  std::vector<std::uint32_t> ramp(256);
  for (std::uint32_t i = 0; i < 256; ++i) ramp[i] = (i << 16) | (i << 8) | i;
  return WriteIndexedBmp(image.width(), image.height(), indexes, ramp, path);
}

}  // namespace artkit
