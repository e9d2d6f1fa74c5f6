// SPDX-License-Identifier: MIT
// The lobby works in the program's 8-bit text (Windows-1252); its windows show Unicode.
#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/TextMaps.h"
#include "engine/Utilities.h"
#include "platform/resources/Windows1252.h"

inline QString FromWindowsText(const std::string& text) {
  return QString::fromStdU16String(Windows1252ToUtf16(text));
}
inline std::string ToWindowsText(const QString& text) {
  return Utf16ToWindows1252(text.toStdU16String());
}
// Names and file endings compare without regard to case in ASCII only, as the server does.
inline std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// A name or password for the networking library: at most 31 characters behind a length byte,
// in Mac Roman when macRoman.
inline void ToPascal31(const char* text, bool macRoman, unsigned char (&out)[32]) {
  char copy[32];
  StrCopy(text, copy, sizeof copy);
  if (macRoman) WindowsToMacRoman(copy);
  const std::size_t n = std::strlen(copy);
  out[0] = std::uint8_t(n);
  std::memcpy(out + 1, copy, n);
}
