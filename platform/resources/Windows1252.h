// SPDX-License-Identifier: MIT
// The program's 8-bit text is Windows-1252. These tables convert it to and from Unicode for the
// resource reader (UTF-16 string tables), the engine and the user interface (Qt has no codec).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of
// the same value, as Windows itself does, so every byte survives a round trip.
char16_t Windows1252ToUnicode(std::uint8_t byte);
// False when the code point has no Windows-1252 byte.
bool UnicodeToWindows1252(char32_t codePoint, std::uint8_t& byte);

std::u16string Windows1252ToUtf16(std::string_view text);
std::string Windows1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte (and broken surrogates or UTF-8) become the fallback.
std::string Utf16ToWindows1252(std::u16string_view text, char fallback = '?');
std::string Utf8ToWindows1252(std::string_view text, char fallback = '?');
