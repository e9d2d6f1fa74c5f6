// SPDX-License-Identifier: MIT
// Foundation utilities.
#include "engine/Utilities.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/Tables.h"

// --- Chance -------------------------------------------------------------------------------------

// Constant initialised: start-up code of other units may draw before main.
constinit TRandomGenerator chance_detail::gGenerator;

namespace {

// Accepts the value only when strtoull consumes the whole text, so "12x" is refused and the seed
// comes from the clock instead. Base 0 takes decimal, 0x hexadecimal and leading-0 octal.
bool SeedFromEnvironment(std::uint32_t& seed) {
  const char* text = std::getenv("RUVEZO_SEED");
  if (!text || !*text) return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (*end != '\0') return false;
  // Only the low 32 bits count: 0x100000001 seeds the same sequence as 1.
  seed = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

std::uint32_t SeedRandom() {
  std::uint32_t seed = 0;
  if (!SeedFromEnvironment(seed)) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    // Folds the upper half of the count into the lower, so the cast to 32 bits does not simply
    // discard it.
    seed = static_cast<std::uint32_t>(now ^ (now >> 32));
  }
  SeedRandom(seed);
  return seed;
}

void SeedRandom(std::uint32_t seed) { chance_detail::gGenerator.Seed(seed); }

// --- Ticks --------------------------------------------------------------------------------------

namespace {

// A function-local static is built on first use, so other units' start-up code can set or read the
// clock whatever the initialisation order.
std::function<std::uint64_t()>& MillisecondClock() {
  static std::function<std::uint64_t()> clock;
  return clock;
}

std::uint64_t Milliseconds() {
  if (const auto& clock = MillisecondClock()) return clock();
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

// Multiplying before dividing keeps whole ticks exact: 50 ms gives 3000 / 1000 = 3, 17 ms gives 1
// and 16 ms still 0.
std::uint64_t TickCount60() { return Milliseconds() * 60 / 1000; }
std::uint64_t TickCount60b() { return TickCount60(); }
std::uint64_t MillisecondsUntilTick(std::uint64_t tick) {
  // Rounds up to the first millisecond at which TickCount60 yields the tick. Tick 1 gives 1059 /
  // 60 = 17; rounding down to 16 would wake a waiter while the count is still 0.
  const std::uint64_t at = (tick * 1000 + 59) / 60, now = Milliseconds();
  // Tested before subtracting, since the unsigned difference would wrap for a tick already past.
  return at > now ? at - now : 0;
}
void SetMillisecondClock(std::function<std::uint64_t()> clock) {
  MillisecondClock() = std::move(clock);
}

// --- Strings ------------------------------------------------------------------------------------

namespace {

// Cuts by bytes to capacity - 1 and terminates. The length is fixed before the first byte is
// written and memmove allows overlap, so the text may lie inside dst.
void CopyBounded(std::string_view text, char* dst, std::size_t capacity) {
  if (!dst || capacity == 0) return;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memmove(dst, text.data(), n);
  dst[n] = '\0';
}

// A result equal to capacity means no NUL was found; StrAppend relies on that to detect an
// unterminated buffer.
std::size_t BoundedLength(const char* text, std::size_t capacity) {
  const void* nul = std::memchr(text, '\0', capacity);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : capacity;
}

}  // namespace

void StrCopy(const char* src, char* dst, std::size_t dstCapacity) {
  // A null source leaves dst as it was rather than emptying it.
  if (src) CopyBounded(src, dst, dstCapacity);
}
void SafeStrCopy(const char* src, char* dst, std::size_t dstCapacity) {
  StrCopy(src, dst, dstCapacity);
}
void SafeStrCopy2(const char* src, char* dst, std::size_t dstCapacity) {
  StrCopy(src, dst, dstCapacity);
}

void StrAppend(char* dst, std::size_t dstCapacity, const char* src) {
  if (!dst || !src || dstCapacity == 0) return;
  const std::size_t used = BoundedLength(dst, dstCapacity);
  if (used >= dstCapacity) {  // no terminator inside the buffer: repair rather than overrun
    dst[dstCapacity - 1] = '\0';
    return;
  }
  // The remaining capacity starts at the old NUL, which is overwritten: "abcde" in 8 bytes leaves
  // 3, room for two more characters and the new NUL.
  CopyBounded(src, dst + used, dstCapacity - used);
}
void SafeStrAppend(char* dst, std::size_t dstCapacity, const char* src) {
  StrAppend(dst, dstCapacity, src);
}

void StrPrepend(char* dst, std::size_t dstCapacity, const char* prefix) {
  if (!dst || !prefix || dstCapacity == 0) return;
  // Joined in a separate string because dst is both source and destination. When the result is too
  // long, the end of the old text is lost and the prefix kept.
  std::string joined(prefix);
  joined.append(dst, BoundedLength(dst, dstCapacity));
  CopyBounded(joined, dst, dstCapacity);
}

void PascalToCString(char* text, std::size_t capacity) {
  if (!text || capacity == 0) return;
  // Read as unsigned, since a length of 128 or more would be negative in a signed char. The cap
  // leaves one byte for the NUL.
  const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(text[0]), capacity - 1);
  std::memmove(text, text + 1, n);
  text[n] = '\0';
}

void CToPascalString(char* text, std::size_t capacity) {
  if (!text || capacity == 0) return;
  std::size_t n = std::min<std::size_t>(BoundedLength(text, capacity), 255);
  // The length byte takes one place, so a full 8-byte buffer keeps 7 characters. No NUL is written
  // after them.
  n = std::min(n, capacity - 1);
  // The shift must come before the length is stored, because text[0] still holds the first
  // character.
  std::memmove(text + 1, text, n);
  text[0] = static_cast<char>(n);
}

// --- String lists -------------------------------------------------------------------------------

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, hence the casts for
           // characters above 127.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Returns false when the list entry is missing or empty; found tells whether the item was there.
bool FindListItem(int listId, int n, std::string& item, bool& found) {
  found = false;
  std::string text;
  // Item 20 falls in block 0, item 21 in block 1 and item 100 in block 4. A number outside 1..100
  // is looked up in the list's first entry.
  const int block = (n >= 1 && n <= 100) ? (n - 1) / 20 : 0;
  const long id = long{listId} + block;
  if (!gResourceModule || id < 0 || id > 0xFFFF) return false;
  if (!gResourceModule->LoadString(static_cast<std::uint32_t>(id), text, 9999) || text.empty())
    return false;
  const std::string key = std::to_string(n);
  std::string_view rest(text);
  // Walks the pieces between tildes. For item 2 of "1^one~2^two", the piece "1^one" has another
  // key, so it and its tilde are dropped and "2^two" matches. A piece without a caret is skipped.
  while (true) {
    const std::size_t tilde = rest.find('~');
    const std::string_view piece = rest.substr(0, tilde);
    const std::size_t caret = piece.find('^');
    if (caret != std::string_view::npos && EqualsIgnoringCase(piece.substr(0, caret), key)) {
      // Only the first caret separates key and text, so the text may contain more of them.
      item.assign(piece.substr(caret + 1));
      found = true;
      return true;
    }
    // The list exists but lacks the item: true with found still false, which makes both
    // LoadListString forms leave dst alone.
    if (tilde == std::string_view::npos) return true;
    rest.remove_prefix(tilde + 1);
  }
}

}  // namespace

void LoadListString(std::string& dst, int listId, int n) {
  std::string item;
  bool found = false;
  if (!FindListItem(listId, n, item, found))
    dst.clear();
  else if (found)
    dst = std::move(item);
}

void LoadListString(char* dst, std::size_t dstCapacity, int listId, int n) {
  if (!dst || dstCapacity == 0) return;
  std::string item;
  bool found = false;
  if (!FindListItem(listId, n, item, found))
    dst[0] = '\0';
  else if (found)
    CopyBounded(item, dst, dstCapacity);
}

std::string LoadPluginString(TModuleHandle module, int n) {
  std::string text;
  if (!module || !module->LoadString(static_cast<std::uint32_t>(50000 + n), text, 255))
    text.clear();
  if (text.size() > 255) text.resize(255);
  return text;
}

void LoadPluginString(TModuleHandle module, int n, char* dst, std::size_t dstCapacity) {
  CopyBounded(LoadPluginString(module, n), dst, dstCapacity);
}

std::uint8_t PluginGender(TModuleHandle module, std::uint32_t stringId) {
  std::string text;
  if (!module || !module->LoadString(stringId, text, 255)) return kGenderOther;
  if (EqualsIgnoringCase(text, "female")) return kGenderFemale;
  if (EqualsIgnoringCase(text, "male")) return kGenderMale;
  if (EqualsIgnoringCase(text, "private")) return kGenderPrivate;
  return kGenderOther;
}

// --- Rectangles ---------------------------------------------------------------------------------

bool PointInRect(int x, int y, const TRect& r) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void ClampShort(std::int16_t& value, std::int16_t lo, std::int16_t hi) {
  if (value < lo)
    value = lo;
  else if (value > hi)
    value = hi;
}

int RoundHalfDown(float x) {
  // An exact half goes down: 2.5 gives 2, while 2.75 gives 3.
  const float fraction = std::fmod(x, 1.0f);
  return static_cast<int>(fraction > 0.5f ? std::ceil(x) : std::floor(x));
}

void ScaleRect(TRect& rect, float factor) {
  const float width = static_cast<float>(rect.right - rect.left) * factor;
  const float height = static_cast<float>(rect.bottom - rect.top) * factor;
  rect.right = rect.left + RoundHalfDown(width);
  rect.bottom = rect.top + RoundHalfDown(height);
}

TRect FitRect(const TRect& source, const TRect& bounds, int flags) {
  const int w = static_cast<std::int16_t>(source.right - source.left);
  const int h = static_cast<std::int16_t>(source.bottom - source.top);
  const int bw = static_cast<std::int16_t>(bounds.right - bounds.left);
  const int bh = static_cast<std::int16_t>(bounds.bottom - bounds.top);
  if (w == bw && h == bh) return bounds;
  // One side too large is enough to count as shrinking. A 200x100 source in 100x100 bounds scales
  // by min(0.5, 1) to 100x50 and is placed 25 below the top.
  const bool shrink = w > bw || h > bh;
  const bool allowed = shrink ? !(flags & kFitNeverShrink) : !(flags & kFitNeverGrow);
  TRect scaled{0, 0, w, h};
  // An empty source has no scale to fit; it is only centred.
  if (allowed && w > 0 && h > 0)
    ScaleRect(scaled, std::min(static_cast<float>(bw) / static_cast<float>(w),
                               static_cast<float>(bh) / static_cast<float>(h)));
  const int sw = scaled.right - scaled.left;
  const int sh = scaled.bottom - scaled.top;
  // >> 1 on a signed value rounds toward minus infinity, as the centring requires.
  const int left = bounds.left + ((bw - sw) >> 1);
  // With shrinking forbidden the rectangle can exceed the bounds, so the difference may be
  // negative: a height of 8 in 5 gives -3 >> 1 = -2, where division would give -1.
  const int top = bounds.top + ((bh - sh) >> 1);
  return TRect{left, top, left + sw, top + sh};
}
