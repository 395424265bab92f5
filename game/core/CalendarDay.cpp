/*
 * Answers calendar questions from one replaceable clock, shared by the whole process behind a
 * mutex. Dates are compared after conversion to the device's local time zone, so the same two
 * moments can be one day apart in one zone and on the same day in another.
 */
#include "game/core/CalendarDay.h"

#include <ctime>
#include <mutex>
#include <tuple>

namespace arcroll::CalendarDay {
namespace {

std::mutex g_mutex;
std::function<DateTime()> g_clock;

std::tuple<int, int, int> localDate(DateTime t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return {tm.tm_year, tm.tm_mon, tm.tm_mday};
}

}  // namespace

DateTime Now() {
    std::function<DateTime()> clock;
    {
        // The clock is copied under the lock and called after its release, so a clock that itself
        // calls SetClock cannot deadlock.
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

void SetClock(std::function<DateTime()> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

bool IsNewerDay(DateTime earlier, DateTime later) {
    // Tuples compare year first, then month, then day: 23:59 on 31 December against 00:01 on 1
    // January is a newer day.
    return localDate(later) > localDate(earlier);
}

DateTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone's rules decide
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace arcroll::CalendarDay
