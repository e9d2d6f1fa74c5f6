// SPDX-License-Identifier: MIT
// Windows-1252 <-> Unicode.
#include "platform/resources/Windows1252.h"

#include <array>

namespace {

// 0x80-0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Handles code points up to 0xFFFF, which is enough because its caller passes single char16_t
// values. The euro sign 0x20AC takes the last branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Turns a failed lookup into the fallback, so both converters to Windows-1252 share one rule for
// unmapped characters.
char ToByte(char32_t c, char fallback) {
  std::uint8_t b = 0;
  return UnicodeToWindows1252(c, b) ? static_cast<char>(b) : fallback;
}

}  // namespace

char16_t Windows1252ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

bool UnicodeToWindows1252(char32_t codePoint, std::uint8_t& byte) {
  // 0x80 to 0x9F must go through the table: 0x81 is found there at index 1, while 0x80 is in no
  // slot and yields false.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    byte = static_cast<std::uint8_t>(codePoint);
    return true;
  }
  // The position gives the byte: 0x20AC at index 0 becomes 0x80, 0x0178 at index 31 becomes 0x9F.
  // When nothing matches, byte is left as it was.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == codePoint) {
      byte = static_cast<std::uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

std::u16string Windows1252ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out += Windows1252ToUnicode(static_cast<std::uint8_t>(c));
  return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Windows1252ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf16ToWindows1252(std::u16string_view text, char fallback) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;  // a pair stands for one character outside the code page
    // After a pair, c still holds its first half, so a pair gives one fallback, just as a lone
    // surrogate does.
    out += (c >= 0xD800 && c <= 0xDFFF) ? fallback : ToByte(c, fallback);
  }
  return out;
}

std::string Utf8ToWindows1252(std::string_view text, char fallback) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    int extra = 0;
    char32_t c = lead;
    // Each lead byte sets how many continuation bytes must follow and leaves its own payload bits
    // in c. Leads above 0xF4 end up with -1 in the next branch.
    if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      c = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = lead <= 0xEF ? 2 : -1;
      c = lead & 0x0F;
    } else if (lead >= 0xC2) {
      extra = 1;
      c = lead & 0x1F;
    } else if (lead >= 0x80) {
      extra = -1;  // a stray continuation byte or an overlong lead
    }
    if (extra < 0) {
      out += fallback;
      ++i;
      continue;
    }
    int taken = 0;
    // Stops at the first byte that is not a continuation, so a cut sequence never swallows the
    // character after it: E2 82 41 gives one fallback, then "A".
    while (taken < extra && i + 1 + taken < text.size() &&
           (static_cast<std::uint8_t>(text[i + 1 + taken]) & 0xC0) == 0x80) {
      c = (c << 6) | (static_cast<std::uint8_t>(text[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    i += 1 + taken;
    // A longer form than needed is refused: E0 80 80 decodes to 0, below 0x800. Two-byte forms
    // need no test here, since leads C0 and C1 were refused above.
    const bool overlong = (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000);
    out += (taken < extra || overlong || c > 0x10FFFF) ? fallback : ToByte(c, fallback);
  }
  return out;
}
