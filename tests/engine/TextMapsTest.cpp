// SPDX-License-Identifier: MIT
// Mac Roman maps and the chat word filter.
#include <gtest/gtest.h>

#include <string>

#include "engine/TextMaps.h"

namespace {

// Checks the byte maps between Mac Roman and Windows text, the chat word filter, the case-blind
// search and the removal of control characters. The map and filter routines rewrite a writable
// buffer in place, so this helper works on its own copy of the string, while the filter tests use
// char arrays. Import maps to Windows bytes and filters; export filters and maps the other way.
std::string Mapped(std::string text, void (*map)(char*)) {
  map(text.data());
  return text;
}

TEST(MacRoman, PairsMapBothWaysAndOthersStay) {
  EXPECT_EQ(MacRomanToWindowsByte(0x8E), 0xE9);
  EXPECT_EQ(WindowsToMacRomanByte(0xE9), 0x8E);
  // The Mac right quote pairs with the plain apostrophe, so an apostrophe changes on the way out.
  EXPECT_EQ(MacRomanToWindowsByte(0xD5), 0x27);
  EXPECT_EQ(WindowsToMacRomanByte(0x27), 0xD5);
  EXPECT_EQ(MacRomanToWindowsByte(0xA1), 0xA1);
  EXPECT_EQ(WindowsToMacRomanByte(0xA1), 0xA1);
  EXPECT_EQ(WindowsToMacRomanByte(0x92), 0x92);  // Windows' own right quote is not the pair
}

TEST(MacRoman, EveryPairRoundTripsAndNoneChains) {
  for (const auto& [mac, windows] : kMacRomanMap) {
    SCOPED_TRACE(int(mac));
    EXPECT_EQ(MacRomanToWindowsByte(mac), windows);
    EXPECT_EQ(WindowsToMacRomanByte(windows), mac);
  }
  // Mac 86 maps to Windows DC, and Mac A0 to Windows 86: one lookup each, no chain.
  EXPECT_EQ(Mapped("\x86\xA0", MacRomanToWindows), "\xDC\x86");
  EXPECT_EQ(Mapped("\xDC\x86", WindowsToMacRoman), "\x86\xA0");
}

TEST(MacRoman, AsciiPassesApartFromApostrophes) {
  EXPECT_EQ(Mapped("Hello World", MacRomanToWindows), "Hello World");
  EXPECT_EQ(Mapped("it's", WindowsToMacRoman), "it\xD5s");
}

// Matching ignores case and word borders, so a hit inside a longer word is replaced too. Each
// replacement is as long as the word it covers, which lets the edit stay within the buffer.
TEST(ChatFilter, FirstOccurrenceOfEachWordOnly) {
  char text[] = "SHIT happens, shit.";
  FilterChatWords(text);
  EXPECT_STREQ(text, "sole happens, shit.");
  char inside[] = "Scunthorpe";
  FilterChatWords(inside);
  EXPECT_STREQ(inside, "Scarphorpe");
}

TEST(ChatFilter, ImportAndExport) {
  char received[] = "caf\x8E bitch";
  ImportChatText(received);
  EXPECT_STREQ(received, "caf\xE9 bream");
  char sent[] = "don't fuck";
  ExportChatText(sent);
  EXPECT_STREQ(sent, "don\xD5t fish");
}

TEST(StrIStr, FindsIgnoringCase) {
  const char* text = "Hello World";
  EXPECT_EQ(StrIStr(text, "world"), text + 6);
  EXPECT_EQ(StrIStr(text, ""), text);
  EXPECT_EQ(StrIStr(text, "planet"), nullptr);
  EXPECT_EQ(StrIStr(text, "Hello World!"), nullptr);
}

TEST(ReceivedText, ControlCharactersRemovedEverythingElseKept) {
  EXPECT_EQ(WithoutControlCharacters("Bob\r\n<Ann> hi\t\x7F\x1B[2J"), "Bob<Ann> hi[2J");
  // The explicit length keeps the embedded zero byte; a plain literal would end at "a".
  EXPECT_EQ(WithoutControlCharacters(std::string("a\0b", 3)), "ab");
  EXPECT_EQ(WithoutControlCharacters("caf\xE9 \x80 :)"), "caf\xE9 \x80 :)");
}

}  // namespace
