// SPDX-License-Identifier: MIT
// Text on the wire is Mac OS Roman; the program works in Windows-1252. In-place byte maps between
// them, and the word filter that lobby chat passes through in both directions.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// The pairs (Mac byte, Windows byte). Bytes outside them pass unchanged in both directions.
inline constexpr int kMacRomanPairCount = 65;
extern const std::pair<std::uint8_t, std::uint8_t> kMacRomanMap[kMacRomanPairCount];

// Each byte is looked up once, so a pair never feeds into another.
void MacRomanToWindows(char* text);
void WindowsToMacRoman(char* text);
std::uint8_t MacRomanToWindowsByte(std::uint8_t b);
std::uint8_t WindowsToMacRomanByte(std::uint8_t b);

struct TChatWordPair {
  const char* word;
  const char* replacement;  // same length, lower case
};
inline constexpr int kChatWordCount = 6;
extern const TChatWordPair kChatWordFilter[kChatWordCount];

// Replaces the first occurrence of each filtered word, in the order of the list; the text keeps
// its length.
void FilterChatWords(char* text);
void ImportChatText(char* text);  // lobby chat received
void ExportChatText(char* text);  // lobby chat to be sent

// The first place where word occurs in text, ignoring case; text itself for an empty word;
// null when absent or when either pointer is null.
const char* StrIStr(const char* text, const char* word);
char* StrIStr(char* text, const char* word);

// Text another machine sent, as it may be shown: every control character (below 0x20, and 0x7F)
// removed, so a line can never pose as several or break the bubble's lines.
std::string WithoutControlCharacters(std::string text);
