// SPDX-License-Identifier: MIT
// Writers for the files a plug-in's .rc pulls in: plain BITMAPINFOHEADER bitmaps (24-bit
// pictures, 8-bit grey-ramp masks) and 16-bit PCM WAVE files.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace locgen {

// 24-bit bottom-up bitmap of the image's colours (alpha dropped).
bool WritePictureBmp(const QImage& image, const QString& path);
// 8-bit bitmap with the grey-ramp palette: index 255 - alpha, so 0 is opaque, 255 transparent.
bool WriteMaskBmp(const QImage& image, const QString& path);
// 8-bit bitmap of the given indexes with the given palette (0xFFRRGGBB entries, up to 256).
bool WriteIndexedBmp(int width, int height, const std::vector<std::uint8_t>& indexes,
                     const std::vector<std::uint32_t>& palette, const QString& path);
// Mono 16-bit PCM.
bool WriteWave(const std::vector<float>& samples, int rate, const QString& path);

// A .rc string literal: quotes doubled, UTF-8 kept (the file is compiled as code page 65001).
QString RcString(const QString& text);

}  // namespace locgen
