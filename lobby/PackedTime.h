// SPDX-License-Identifier: MIT
// The lobby's measure of time for its time-outs and keep-alives: the DOS packed date-time of the
// local clock (date in the high half, time in the low half, 2-second resolution). Tests inject
// the clock.
#pragma once

#include <cstdint>
#include <functional>

// 0 for a year outside 1980..2099.
std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second);
std::uint32_t PackedNow();
// An empty function restores the local clock.
void SetPackedClock(std::function<std::uint32_t()> clock);

// Two-second units from then to now counted on the calendar, so a minute, hour or day boundary
// adds nothing extra; negative when the clock went back. A plain difference of the packed values
// jumps by more than a hundred units at an hour boundary, which would end a wait at once.
std::int64_t PackedUnitsBetween(std::uint32_t then, std::uint32_t now);
// The packed time `units` two-second units after `packed`, counted on the calendar.
std::uint32_t PackedAfterUnits(std::uint32_t packed, int units);
