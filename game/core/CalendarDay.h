#pragma once

#include <chrono>
#include <functional>

namespace arcroll {

// A moment in time, as the game's date-time values hold it.
using DateTime = std::chrono::system_clock::time_point;

// Calendar-day questions in the device's local time zone, with a clock that
// tests (and the developer panel) can move.
namespace CalendarDay {

// The current moment: the system clock unless SetClock replaced it.
DateTime Now();
// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<DateTime()> clock);
// True when `later` falls on a later local calendar date than `earlier` (the time of day does not count).
bool IsNewerDay(DateTime earlier, DateTime later);
// The local moment of year-month-day hour:minute:second.
DateTime LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace CalendarDay
}  // namespace arcroll
