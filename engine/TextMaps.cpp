// SPDX-License-Identifier: MIT
// Mac Roman maps and the chat word filter.
#include "engine/TextMaps.h"

#include <array>
#include <cctype>
#include <cstring>

// Converts chat text between Mac Roman and Windows-1252 byte by byte, masks a short list of words
// and strips control characters. The one pair table feeds two 256-entry lookup maps, one for each
// direction, and the text routines apply them in place, so a string keeps its length. Lobby chat
// is converted first and filtered second, both when received and when sent. A byte without a pair
// need not survive a round trip: Mac 0xC4 stays 0xC4, which goes back as 0x80.
const std::pair<std::uint8_t, std::uint8_t> kMacRomanMap[kMacRomanPairCount] = {
    {0x80, 0xC4}, {0x81, 0xC5}, {0x82, 0xC7}, {0x83, 0xC9}, {0x84, 0xD1}, {0x85, 0xD6},
    {0x86, 0xDC}, {0x87, 0xE1}, {0x88, 0xE0}, {0x89, 0xE2}, {0x8A, 0xE4}, {0x8B, 0xE3},
    {0x8C, 0xE5}, {0x8D, 0xE7}, {0x8E, 0xE9}, {0x8F, 0xE8}, {0x90, 0xEA}, {0x91, 0xEB},
    {0x92, 0xED}, {0x93, 0xEC}, {0x94, 0xEE}, {0x95, 0xEF}, {0x96, 0xF1}, {0x97, 0xF3},
    {0x98, 0xF2}, {0x99, 0xF4}, {0x9A, 0xF6}, {0x9B, 0xF5}, {0x9C, 0xFA}, {0x9D, 0xF9},
    {0x9E, 0xFB}, {0x9F, 0xFC}, {0xA0, 0x86}, {0xA2, 0xA2}, {0xA3, 0xA3}, {0xA4, 0xA7},
    {0xA5, 0x95}, {0xA8, 0xAE}, {0xA9, 0xA9}, {0xAA, 0x99}, {0xAF, 0xD8}, {0xB4, 0xA5},
    {0xBF, 0xF8}, {0xC0, 0xBF}, {0xC2, 0xAC}, {0xCB, 0xC0}, {0xCC, 0xC3}, {0xCD, 0xD5},
    {0xE0, 0x87}, {0xE5, 0xC2}, {0xE6, 0xCA}, {0xE7, 0xC1}, {0xE8, 0xCB}, {0xE9, 0xC8},
    {0xEA, 0xCD}, {0xEB, 0xCE}, {0xEC, 0xCF}, {0xED, 0xCC}, {0xEE, 0xD3}, {0xEF, 0xD4},
    {0xF1, 0xD2}, {0xF2, 0xDA}, {0xF3, 0xDB}, {0xF4, 0xD9}, {0xD5, 0x27},  // right single quotation
                                                                           // mark and the plain
                                                                           // apostrophe
};

// FilterChatWords copies as many bytes as the word has, so a replacement of another length would
// be cut short or read past its end.
const TChatWordPair kChatWordFilter[kChatWordCount] = {
    {"fuck", "fish"},   {"bitch", "bream"},     {"cunt", "carp"},
    {"pussy", "perch"}, {"asshole", "axolotl"}, {"shit", "sole"},
};

namespace {

using ByteMap = std::array<std::uint8_t, 256>;

// Starts from the identity, so bytes without a pair map to themselves, then overwrites the paired
// entries. Results are never looked up again: Mac 0xA0 gives 0x86 and stops there, although 0x86
// is also a Mac byte with a pair of its own.
ByteMap BuildMap(bool macToWindows) {
  ByteMap map{};
  for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
  for (const auto& [mac, windows] : kMacRomanMap) {
    if (macToWindows)
      map[mac] = windows;
    else
      map[windows] = mac;
  }
  return map;
}

const ByteMap& MacToWindows() {
  static const ByteMap map = BuildMap(true);
  return map;
}

const ByteMap& WindowsToMac() {
  static const ByteMap map = BuildMap(false);
  return map;
}

void MapInPlace(char* text, const ByteMap& map) {
  if (!text) return;
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed. No pair
  // yields 0, so the conversion cannot shorten the text.
  for (; *text; ++text) *text = static_cast<char>(map[static_cast<unsigned char>(*text)]);
}

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

std::uint8_t MacRomanToWindowsByte(std::uint8_t b) { return MacToWindows()[b]; }
std::uint8_t WindowsToMacRomanByte(std::uint8_t b) { return WindowsToMac()[b]; }
void MacRomanToWindows(char* text) { MapInPlace(text, MacToWindows()); }
void WindowsToMacRoman(char* text) { MapInPlace(text, WindowsToMac()); }

// Tries each start position in turn and compares until the word or the text ends; it is a match
// only if the word ran out first. Matches inside longer words count too.
const char* StrIStr(const char* text, const char* word) {
  if (!text || !word) return nullptr;
  if (!*word) return text;
  for (const char* start = text; *start; ++start) {
    const char* t = start;
    const char* w = word;
    while (*t && *w && Lower(*t) == Lower(*w)) ++t, ++w;
    if (!*w) return start;
  }
  return nullptr;
}

char* StrIStr(char* text, const char* word) {
  return const_cast<char*>(StrIStr(static_cast<const char*>(text), word));
}

void FilterChatWords(char* text) {
  if (!text) return;
  for (const TChatWordPair& pair : kChatWordFilter) {
    // Only the word's own bytes are overwritten, without a terminator, so the text after it stays
    // attached.
    if (char* at = StrIStr(text, pair.word))
      std::memcpy(at, pair.replacement, std::strlen(pair.word));
  }
}

void ImportChatText(char* text) {
  MacRomanToWindows(text);
  FilterChatWords(text);
}

// Leaves the caller's buffer in wire form, so text still to be shown locally needs its own copy.
// Filtering after the conversion finds the same words, as they are plain letters that neither map
// changes.
void ExportChatText(char* text) {
  WindowsToMacRoman(text);
  FilterChatWords(text);
}

std::string WithoutControlCharacters(std::string text) {
  // Without the casts, a signed char from 0x80 up would be negative, count as below 0x20 and be
  // erased, taking accented letters with it.
  std::erase_if(text, [](char c) { return std::uint8_t(c) < 0x20 || std::uint8_t(c) == 0x7F; });
  return text;
}
