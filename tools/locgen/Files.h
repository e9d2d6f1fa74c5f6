// SPDX-License-Identifier: MIT
// Writers for the files a plug-in's .rc pulls in: plain BITMAPINFOHEADER bitmaps (24-bit
// pictures, 8-bit grey-ramp masks) and 16-bit PCM WAVE files.
#pragma once

#include "tools/artkit/BmpWriter.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace locgen {

// The bitmap writers live with the other generators' shared code.
using artkit::WriteIndexedBmp;
using artkit::WriteMaskBmp;
using artkit::WritePictureBmp;

// Mono 16-bit PCM.
bool WriteWave(const std::vector<float>& samples, int rate, const QString& path);

// A .rc string literal: quotes doubled, UTF-8 kept (the file is compiled as code page 65001).
QString RcString(const QString& text);

}  // namespace locgen
