// SPDX-License-Identifier: MIT
// Writers shared by the build-time art generators: plain BITMAPINFOHEADER bitmaps (24-bit
// pictures, 8-bit indexed and grey-ramp masks) and the little-endian helpers behind them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace artkit {

void Put16(QByteArray& b, int v);
void Put32(QByteArray& b, std::uint32_t v);
// Writes the whole of bytes to path, replacing what was there; false on any failure.
bool WriteAll(const QString& path, const QByteArray& bytes);

// 24-bit bottom-up bitmap of the image's colours, un-premultiplied (alpha dropped).
bool WritePictureBmp(const QImage& image, const QString& path);
// 8-bit bitmap with the grey-ramp palette: index 255 - alpha, so 0 is opaque, 255 transparent.
bool WriteMaskBmp(const QImage& image, const QString& path);
// 8-bit bitmap of the given indexes with the given palette (0xFFRRGGBB entries, up to 256).
bool WriteIndexedBmp(int width, int height, const std::vector<std::uint8_t>& indexes,
                     const std::vector<std::uint32_t>& palette, const QString& path);

}  // namespace artkit
