// SPDX-License-Identifier: MIT
#include "lobby/PackedTime.h"

#include <ctime>
#include <utility>

namespace {

// Packs calendar times into 32 bits and measures between them by way of a linear count of
// two-second units. An injected clock, when set, replaces the system one and must itself return
// packed values.
std::function<std::uint32_t()> gClock;

// Days since 1970-01-01 of a civil date (months 1..12); only differences are used.
std::int64_t CivilDays(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return std::int64_t(era) * 146097 + doe - 719468;
}

// A day has 43200 units. From 10:59:58 to 11:00:00 the time part goes from 19799 to 19800, one
// unit, where the packed values differ by 131. A month of 0, as in a packed 0, counts as January.
std::int64_t Units(std::uint32_t packed) {
  const int year = 1980 + int(packed >> 25);
  const int month = int(packed >> 21 & 0x0F);
  const int day = int(packed >> 16 & 0x1F);
  const int hour = int(packed >> 11 & 0x1F);
  const int minute = int(packed >> 5 & 0x3F);
  const int half = int(packed & 0x1F);
  return CivilDays(year, month < 1 ? 1 : month, day) * 43200 + hour * 1800 + minute * 30 + half;
}

}  // namespace

std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Only the year is checked; the other fields must arrive in range, or they spill into their
  // neighbours' bits.
  if (year < 1980 || year > 2099) return 0;
  const std::uint32_t date = std::uint32_t((year - 1980) * 512 + month * 32 + day);
  const std::uint32_t time = std::uint32_t(hour * 2048 + minute * 32 + second / 2);
  return date << 16 | time;
}

std::uint32_t PackedNow() {
  if (gClock) return gClock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return PackDosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

void SetPackedClock(std::function<std::uint32_t()> clock) { gClock = std::move(clock); }

std::int64_t PackedUnitsBetween(std::uint32_t then, std::uint32_t now) {
  return Units(now) - Units(then);
}

std::uint32_t PackedAfterUnits(std::uint32_t packed, int units) {
  // As civil time without a zone, so no daylight-saving change moves it.
  std::tm t{};
  t.tm_year = 80 + int(packed >> 25);
  t.tm_mon = int(packed >> 21 & 0x0F) - 1;
  t.tm_mday = int(packed >> 16 & 0x1F);
  t.tm_hour = int(packed >> 11 & 0x1F);
  t.tm_min = int(packed >> 5 & 0x3F);
  // The seconds may run past 59 or below 0, and timegm carries them over: 23:59:58 plus one unit
  // gives second 60, which becomes 00:00:00 of the next day.
  t.tm_sec = int(packed & 0x1F) * 2 + units * 2;
  const std::time_t at = timegm(&t);
  std::tm out{};
  gmtime_r(&at, &out);
  return PackDosDateTime(out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min,
                         out.tm_sec);
}
