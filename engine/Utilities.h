// SPDX-License-Identifier: MIT
// Small routines every subsystem uses: chances and random ranges from one seeded generator, the
// 1/60 s tick clock, bounded string helpers, the program's numbered string lists, plug-in strings,
// rectangle helpers and the diagnostic hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/RandomGenerator.h"
#include "platform/resources/ResourceModule.h"

// --- Chance -------------------------------------------------------------------------------------
// One generator for the whole program, yielding 0..2^31-1. SeedRandom seeds it from RUVEZO_SEED
// when that is set (tests and reproductions), else from the clock; it returns the seed used.
// The draws are inline: the computer players make thousands of them a hand.
std::uint32_t SeedRandom();
void SeedRandom(std::uint32_t seed);

namespace chance_detail {
extern constinit TRandomGenerator gGenerator;  // only through the functions here
}

// One fresh value r.
inline std::int32_t RandomValue() {
  return static_cast<std::int32_t>(chance_detail::gGenerator.Next() >> 1);
}
// percent >= r mod 100 + 1: 0 never, 100 always.
inline bool Chance(std::int16_t percent) { return percent >= RandomValue() % 100 + 1; }
// lo..hi inclusive; lo when hi < lo.
inline int RandomRange(int lo, int hi) {
  if (hi < lo) return lo;
  const std::int64_t span = std::int64_t{hi} - lo + 1;
  return static_cast<int>(lo + RandomValue() % span);
}

// --- Ticks of 1/60 s ----------------------------------------------------------------------------
// 64-bit, from a monotonic clock, so deadlines never wrap. TickCount60b is the animation code's
// copy of the same clock.
std::uint64_t TickCount60();
std::uint64_t TickCount60b();
// Milliseconds until TickCount60 reaches a tick; 0 once it has.
std::uint64_t MillisecondsUntilTick(std::uint64_t tick);
// Tests replace the millisecond source; an empty function restores the monotonic clock.
void SetMillisecondClock(std::function<std::uint64_t()> clock);

// --- Strings ------------------------------------------------------------------------------------
// Each writer takes the capacity of its destination in bytes (the NUL included), never writes
// beyond it and always leaves a NUL-terminated text when the capacity is above 0. Copies take the
// source first; append and prepend take the destination first. Null pointers do nothing.
void StrCopy(const char* src, char* dst, std::size_t dstCapacity);
void SafeStrCopy(const char* src, char* dst, std::size_t dstCapacity);
void SafeStrCopy2(const char* src, char* dst, std::size_t dstCapacity);
void StrAppend(char* dst, std::size_t dstCapacity, const char* src);
void SafeStrAppend(char* dst, std::size_t dstCapacity, const char* src);
void StrPrepend(char* dst, std::size_t dstCapacity, const char* prefix);
// In place: a length byte and that many characters become a NUL-terminated text. A length byte
// beyond the buffer is cut to what fits.
void PascalToCString(char* text, std::size_t capacity);
// In place: a NUL-terminated text becomes length-prefixed; longer texts keep 255 characters.
void CToPascalString(char* text, std::size_t capacity);

// --- String lists ------------------------------------------------------------------------------
// Item n (1..100) of a list in the program's string table (gResourceModule): entry listId holds
// items 1-20, listId + 1 items 21-40, and so on, as "1^text~2^text". A missing list gives the
// empty text; an item the list lacks leaves dst unchanged.
void LoadListString(char* dst, std::size_t dstCapacity, int listId, int n);
void LoadListString(std::string& dst, int listId, int n);

// String 50000 + n of a plug-in, at most 255 characters; empty when missing.
void LoadPluginString(TModuleHandle module, int n, char* dst, std::size_t dstCapacity);
std::string LoadPluginString(TModuleHandle module, int n);

enum : std::uint8_t { kGenderFemale = 1, kGenderMale = 2, kGenderOther = 3, kGenderPrivate = 4 };
// "female", "male", "private" (any case); anything else or a missing string gives kGenderOther.
std::uint8_t PluginGender(TModuleHandle module, std::uint32_t stringId);

// --- Rectangles ---------------------------------------------------------------------------------
struct TRect {
  std::int32_t left, top, right, bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};

bool PointInRect(int x, int y, const TRect& rect);                       // every edge included
void ClampShort(std::int16_t& value, std::int16_t lo, std::int16_t hi);  // lo tested first
int RoundHalfDown(float x);                 // up only when the fractional part exceeds 0.5
void ScaleRect(TRect& rect, float factor);  // keeps left and top

enum : int { kFitNeverShrink = 1, kFitNeverGrow = 2 };
// Scales source to fit bounds (unless a flag forbids it) and centres it there.
TRect FitRect(const TRect& source, const TRect& bounds, int flags);

// --- Diagnostic hooks: accept their arguments and do nothing ------------------------------------
inline void DebugLog(int /*level*/, const char* /*text*/) {}
inline void DebugLogMessage(const char* /*label*/, int /*length*/, const void* /*message*/) {}
inline void DebugAssert(bool /*condition*/) {}
inline void DebugHook1() {}
inline void DebugHook2() {}
