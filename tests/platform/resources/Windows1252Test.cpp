// SPDX-License-Identifier: MIT
// The Windows-1252 tables and conversions.
#include "platform/resources/Windows1252.h"

#include <gtest/gtest.h>

namespace {

struct ByteCase {
  std::uint8_t byte;
  char16_t unicode;
};
// Between 0x80 and 0x9F the code page departs from Latin-1, so the cases sit on both edges of that
// range and inside it. The byte 0x81 has no character of its own and maps to the control code of
// the same number, which lets it convert back.
constexpr ByteCase kBytes[] = {
    {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
    {0x8A, 0x0160}, {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178},
    {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
};

TEST(Windows1252, Table) {
  for (const ByteCase& c : kBytes) {
    SCOPED_TRACE(int(c.byte));
    EXPECT_EQ(Windows1252ToUnicode(c.byte), c.unicode);
    std::uint8_t back = 0;
    EXPECT_TRUE(UnicodeToWindows1252(c.unicode, back));
    EXPECT_EQ(back, c.byte);
  }
  std::uint8_t byte = 0;
  // One value just past Latin-1, one right after the euro sign at 0x20AC, and one that doesn't fit
  // in 16 bits.
  EXPECT_FALSE(UnicodeToWindows1252(0x0100, byte));
  EXPECT_FALSE(UnicodeToWindows1252(0x20AD, byte));
  EXPECT_FALSE(UnicodeToWindows1252(0x1F600, byte));
}

TEST(Windows1252, EveryByteSurvivesBothRoundTrips) {
  std::string all;
  // The string starts with a zero byte, so the conversions must go by length and not stop at a
  // terminator.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Utf16ToWindows1252(Windows1252ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
  EXPECT_EQ(Windows1252ToUtf8("5 \x80"), "5 \xE2\x82\xAC");
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeTheFallback) {
  EXPECT_EQ(Utf16ToWindows1252(u"\u03A9x"), "?x");
  EXPECT_EQ(Utf16ToWindows1252(u"a\U0001F600b"), "a?b");  // one fallback for the pair
  // Half of a surrogate pair can't be written as an escape in a literal, so these strings are
  // built from single code units.
  EXPECT_EQ(Utf16ToWindows1252(std::u16string{u'a', char16_t(0xD800)}, '_'), "a_");
  EXPECT_EQ(Utf16ToWindows1252(std::u16string{char16_t(0xDC00), u'b'}), "?b");
}

struct Utf8Case {
  const char* what;
  const char* utf8;
  const char* expected;
};
// The number of question marks shows how much one error consumes. 0xC0 can't start a character, so
// it and the byte after it count separately, while E0 80 AF is taken as one sequence. After a
// sequence that is cut short, the next ASCII character is kept.
constexpr Utf8Case kUtf8[] = {
    {"two-byte", "caf\xC3\xA9", "caf\xE9"},
    {"three-byte", "\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
    {"four-byte", "\xF0\x9F\x98\x80!", "?!"},
    {"stray continuation", "\x80z", "?z"},
    {"overlong", "\xC0\xAF", "??"},
    {"overlong three-byte", "\xE0\x80\xAF", "?"},
    {"cut short", "ab\xE2\x82", "ab?"},
    {"cut short before ASCII", "\xC3x", "?x"},
    {"surrogate encoded", "\xED\xA0\x80", "?"},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?"},
    {"invalid lead", "\xFF\xF5", "??"},
};

TEST(Windows1252, Utf8Decoding) {
  for (const Utf8Case& c : kUtf8) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.expected);
  }
}

}  // namespace
