/*
 * Supplies the current time, from the system clock or an injected one, and converts between
 * moments, local calendar dates and their ten-character text. Both the timestamp and the current
 * moment go through the same source, so an injected clock moves them together.
 */
#include "game/core/GameClock.h"

#include <ctime>

#include "engine/text/Numbers.h"

namespace arcroll {
namespace {

std::function<GameClock::Clock::time_point()>& injected() {
    static std::function<GameClock::Clock::time_point()> now;
    return now;
}

}  // namespace

GameClock::Clock::time_point GameClock::Now() {
    // Unlike CalendarDay's clock, this one has no lock, so it must not be replaced while another
    // thread reads it.
    const auto& now = injected();
    return now ? now() : Clock::now();
}

void GameClock::SetNowForTests(std::function<Clock::time_point()> now) {
    injected() = std::move(now);
}

std::int64_t GameClock::TimeStampSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

CalendarDate GameClock::LocalDate(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // `tm` counts years from 1900 and months from 0: 124 and 1 become 2024 and 2.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string GameClock::ToText(const CalendarDate& date) {
    return engine::text::formatPadded(date.year, 4) + "-" + engine::text::formatPadded(date.month, 2) + "-" +
           engine::text::formatPadded(date.day, 2);
}

std::optional<CalendarDate> GameClock::FromText(std::string_view text) {
    // The length is checked first, which makes the fixed positions used below valid to read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    // Builds a number digit by digit; the check above guarantees digits here, so "07" gives 0 * 10
    // + 7 = 7.
    const auto number = [&](std::size_t pos, std::size_t len) {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const CalendarDate date{number(0, 4), number(5, 2), number(8, 2)};
    const std::chrono::year_month_day ymd{std::chrono::year(date.year),
                                          std::chrono::month(static_cast<unsigned>(date.month)),
                                          std::chrono::day(static_cast<unsigned>(date.day))};
    // Well-formed text can still name a day that does not exist: 2024-02-29 passes, 2023-02-29 and
    // month 13 do not.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    return date;
}

// Counts whole calendar days without any time of day, so daylight-saving changes do not matter:
// 2024-02-28 to 2024-03-01 gives 2. The result is negative when `to` is the earlier date. Both
// dates must be real ones, since nothing is checked here.
int GameClock::DaysBetween(const CalendarDate& from, const CalendarDate& to) {
    using namespace std::chrono;
    const sys_days a{year(from.year) / month(static_cast<unsigned>(from.month)) /
                     day(static_cast<unsigned>(from.day))};
    const sys_days b{year(to.year) / month(static_cast<unsigned>(to.month)) /
                     day(static_cast<unsigned>(to.day))};
    return static_cast<int>((b - a).count());
}

}  // namespace arcroll
