#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace arcroll {

// A local calendar date.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;

    friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;
};

// The game's wall clock; tests replace it to step through days.
class GameClock {
public:
    using Clock = std::chrono::system_clock;

    // Now, from the injected clock or the system clock.
    static Clock::time_point Now();
    // Replaces the clock; an empty function restores the system clock.
    static void SetNowForTests(std::function<Clock::time_point()> now);
    // Whole seconds of Now() since 1970-01-01 00:00:00 UTC.
    static std::int64_t TimeStampSeconds();

    // The local calendar date of `t`.
    static CalendarDate LocalDate(Clock::time_point t);
    // Today's local calendar date.
    static CalendarDate Today() { return LocalDate(Now()); }
    // The stored form of a date: "yyyy-MM-dd".
    static std::string ToText(const CalendarDate& date);
    // Reads the stored form back; nothing when `text` is not one.
    static std::optional<CalendarDate> FromText(std::string_view text);
    // Whole calendar days from `from` to `to` (negative when `to` is earlier).
    static int DaysBetween(const CalendarDate& from, const CalendarDate& to);
};

}  // namespace arcroll
