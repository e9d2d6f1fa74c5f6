// SPDX-License-Identifier: MIT
// WAVE and resource-script writers for the plug-in generator.
#include "tools/locgen/Files.h"

#include <algorithm>
#include <cmath>

namespace locgen {

using artkit::Put16;
using artkit::Put32;

bool WriteWave(const std::vector<float>& samples, int rate, const QString& path) {
  QByteArray b;
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  b.append("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus the samples, so 220
  // samples give 440 data bytes and 476 here.
  Put32(b, 36 + dataBytes);
  b.append("WAVEfmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, std::uint32_t(rate));
  Put32(b, std::uint32_t(rate * 2));
  Put16(b, 2);
  Put16(b, 16);
  b.append("data");
  Put32(b, dataBytes);
  // Clamping first keeps a loud sample from wrapping round in 16 bits: 0.25 becomes 8192 and 2.0
  // becomes 32767.
  for (float s : samples) Put16(b, int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  return artkit::WriteAll(path, b);
}

QString RcString(const QString& text) {
  QString quoted = text;
  quoted.replace("\"", "\"\"");
  return "\"" + quoted + "\"";
}

}  // namespace locgen
