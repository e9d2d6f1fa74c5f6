// SPDX-License-Identifier: MIT
// The lobby works in the program's 8-bit text (Windows-1252); its windows show Unicode.
#pragma once

#include <QString>
#include <string>

#include "platform/resources/Windows1252.h"

inline QString FromWindowsText(const std::string& text) {
  return QString::fromStdU16String(Windows1252ToUtf16(text));
}
inline std::string ToWindowsText(const QString& text) {
  return Utf16ToWindows1252(text.toStdU16String());
}
