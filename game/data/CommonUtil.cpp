/*
 * Turns clock readings, date texts, delimited strings and coordinates into plain values. Current
 * time comes from GameClock and passes through localTm for the calendar getters. Date texts pass
 * through ParseDateTime, whose empty result the two difference functions turn into 0. The state
 * kept here is one UtilState with the stopwatch start and the identifier source, so call
 * jishi_start before jishi_end, and SetUIDSource before the getUID calls that should use it.
 */
#include "game/data/CommonUtil.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/crypto/Crypto.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"
#include "game/core/DeviceMemory.h"

namespace arcroll {
namespace {

using Clock = GameClock::Clock;

// One stopwatch for the whole program: a second jishi_start moves the start for every user of it.
// Until the first start, time_start is 0 and jishi_end returns the milliseconds since 1970.
struct UtilState {
    std::function<std::string()> uidSource;
    std::int64_t time_start = 0;
};

UtilState& state() {
    static UtilState s;
    return s;
}

// localtime_r writes into the caller's buffer, where plain localtime would share one static buffer
// between callers. The struct is zeroed first so that no field is ever indeterminate.
std::tm localTm(Clock::time_point t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

// std::tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
LocalDateTime fromTm(const std::tm& tm) {
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A stable per-machine identifier that does not show the machine id itself.
std::string machineUid() {
    std::ifstream in("/etc/machine-id");
    std::string id;
    in >> id;
    // An unreadable or empty file must give an empty identifier: hashing the prefix alone would
    // give all such machines the same one.
    return id.empty() ? std::string() : engine::crypto::md5Hex("arcroll-device:" + id);
}

// Counts seconds as if the fields were UTC, with every day 86400 long, so differences ignore
// daylight saving changes. 1970-01-02 00:01:00 gives 86400 + 60 = 86460. The date must be a real
// one, which ParseDateTime checks.
std::int64_t toSeconds(const LocalDateTime& t) {
    using namespace std::chrono;
    const sys_days days{year(t.year) / month(static_cast<unsigned>(t.month)) /
                        day(static_cast<unsigned>(t.day))};
    return days.time_since_epoch().count() * 86400LL + t.hour * 3600LL + t.minute * 60LL + t.second;
}

// Takes one to four plain digits, so the value stays within 9999 and cannot overflow. Signs and
// inner spaces are refused; "09" gives 9.
std::optional<int> number(std::string_view text) {
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::int64_t CommonUtil::getTimeStamp_Second() {
    return GameClock::TimeStampSeconds();
}

std::int64_t CommonUtil::getTimeStamp_Millisecond() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(GameClock::Now().time_since_epoch()).count();
}

std::string CommonUtil::GetMD5(std::string_view password) {
    return engine::crypto::md5Hex(password);
}

LocalDateTime CommonUtil::localTimeToBeiJing() {
    // The eight hours are added to the UTC count and the sum is read with gmtime_r, so the
    // device's own time zone plays no part: 20:00 UTC on 9 March becomes 04:00 on 10 March.
    const std::time_t seconds = Clock::to_time_t(GameClock::Now()) + 8 * 3600;
    std::tm tm{};
    if (!gmtime_r(&seconds, &tm)) {
        return fromTm(localTm(GameClock::Now()));
    }
    return fromTm(tm);
}

std::int64_t CommonUtil::GetAvailableMemory() {
    return DeviceMemory::GetAvailableMemory();
}

void CommonUtil::SetAvailableMemoryQuery(std::function<std::int64_t()> query) {
    DeviceMemory::SetAvailableMemoryQuery(std::move(query));
}

void CommonUtil::jishi_start() {
    state().time_start = getTimeStamp_Millisecond();
}

std::int64_t CommonUtil::jishi_end() {
    return getTimeStamp_Millisecond() - state().time_start;
}

int CommonUtil::getCurYear() {
    return localTm(GameClock::Now()).tm_year + 1900;
}
int CommonUtil::getCurMonth() {
    return localTm(GameClock::Now()).tm_mon + 1;
}
int CommonUtil::getCurDay() {
    return localTm(GameClock::Now()).tm_mday;
}
int CommonUtil::getCurHour() {
    return localTm(GameClock::Now()).tm_hour;
}
int CommonUtil::getCurMinute() {
    return localTm(GameClock::Now()).tm_min;
}
int CommonUtil::getCurSecond() {
    return localTm(GameClock::Now()).tm_sec;
}

std::string CommonUtil::getCurYearMonth() {
    const auto tm = localTm(GameClock::Now());
    return std::to_string(tm.tm_year + 1900) + "/" + std::to_string(tm.tm_mon + 1);
}

std::string CommonUtil::getCurYearMonthDay() {
    const auto tm = localTm(GameClock::Now());
    return getCurYearMonth() + "/" + std::to_string(tm.tm_mday);
}

int CommonUtil::getCurMonthAllDays() {
    using namespace std::chrono;
    const auto tm = localTm(GameClock::Now());
    // The calendar's "last" day takes leap years into account: February 2024 gives 29, February
    // 2023 gives 28.
    const year_month_day_last last{year(tm.tm_year + 1900) / month(static_cast<unsigned>(tm.tm_mon + 1)) /
                                   std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

LocalDateTime CommonUtil::StampToDateTime(std::int64_t timeStamp) {
    return fromTm(localTm(Clock::time_point(std::chrono::seconds(timeStamp))));
}

std::optional<LocalDateTime> CommonUtil::ParseDateTime(std::string_view text) {
    // Trimming first means that a space found next really separates date from time and is not just
    // leading padding.
    text = engine::text::trim(text);
    const auto space = text.find(' ');
    // Without a space, `space` is npos and substr takes the whole text as the date.
    const auto datePart = text.substr(0, space);
    // One separator is chosen for the whole date, so a mixed "2024-3/9" splits into two parts and
    // is refused.
    const char sep = datePart.find('-') != std::string_view::npos ? '-' : '/';
    const auto date = engine::text::split(datePart, sep);
    if (date.size() != 3) {
        return std::nullopt;
    }
    const auto y = number(date[0]), m = number(date[1]), d = number(date[2]);
    if (!y || !m || !d) {
        return std::nullopt;
    }
    LocalDateTime t{*y, *m, *d, 0, 0, 0};
    const std::chrono::year_month_day ymd{std::chrono::year(t.year),
                                          std::chrono::month(static_cast<unsigned>(t.month)),
                                          std::chrono::day(static_cast<unsigned>(t.day))};
    // Refuses dates that have the right shape but do not exist, such as 2024/2/30 or month 13;
    // toSeconds relies on this.
    if (!ymd.ok()) {
        return std::nullopt;
    }
    if (space != std::string_view::npos) {
        // The slice still starts with the space, hence the second trim. Two parts are enough:
        // "13:05" reads as 13:05:00.
        const auto clock = engine::text::split(engine::text::trim(text.substr(space)), ':');
        if (clock.size() < 2 || clock.size() > 3) {
            return std::nullopt;
        }
        const auto h = number(clock[0]), mi = number(clock[1]);
        const auto s = clock.size() == 3 ? number(clock[2]) : std::optional<int>(0);
        if (!h || !mi || !s || *h > 23 || *mi > 59 || *s > 59) {
            return std::nullopt;
        }
        t.hour = *h;
        t.minute = *mi;
        t.second = *s;
    }
    return t;
}

int CommonUtil::tianshucha(std::string_view data_old, std::string_view data_new) {
    const auto a = ParseDateTime(data_old), b = ParseDateTime(data_new);
    if (!a || !b) {
        return 0;
    }
    // Only the dates are passed on, so 23:59 to 00:01 on the next day counts as one day.
    return GameClock::DaysBetween({a->year, a->month, a->day}, {b->year, b->month, b->day});
}

std::int64_t CommonUtil::miaoshucha(std::string_view data_old, std::string_view data_new) {
    const auto a = ParseDateTime(data_old), b = ParseDateTime(data_new);
    if (!a || !b) {
        return 0;
    }
    // Negative when the second text is the earlier one. From "2024/3/9 23:59:50" to "2024/3/10
    // 00:00:10" gives 20.
    return toSeconds(*b) - toSeconds(*a);
}

bool CommonUtil::IsNewerDay(GameClock::Clock::time_point before, GameClock::Clock::time_point now) {
    // Compares calendar dates, not elapsed time: two minutes across midnight are enough, and a
    // clock moved back gives false.
    return GameClock::LocalDate(now) > GameClock::LocalDate(before);
}

std::string CommonUtil::formatTime(std::string_view time) {
    const auto parts = engine::text::split(time, '/');
    if (parts.size() < 3) {
        return std::string(time);
    }
    const auto pad = [](const std::string& piece) { return piece.size() == 1 ? "0" + piece : piece; };
    return parts[0] + "/" + pad(parts[1]) + "/" + pad(parts[2]);
}

std::string CommonUtil::intToStrBu0(int num, int weishu) {
    std::string text = std::to_string(num);
    // The size is cast to int so that a negative `weishu` compares as negative and pads nothing;
    // an unsigned comparison would see a huge width. 7 at width 3 gives "007", and 1234 at width 3
    // stays whole.
    if (static_cast<int>(text.size()) < weishu) {
        text.insert(0, static_cast<std::size_t>(weishu) - text.size(), '0');
    }
    return text;
}

// Inner empty pieces are kept but a final empty one is not: "a,,b" gives three pieces, "a,b," two,
// and an empty text none. `str` must not view a string held in `list`, because the list is cleared
// before `str` is read.
void CommonUtil::splitStr(std::string_view str, std::vector<std::string>& list, char c) {
    list.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < str.size(); ++i) {
        if (str[i] == c) {
            list.emplace_back(str.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < str.size()) {
        list.emplace_back(str.substr(start));
    }
}

int CommonUtil::splitStr_Start(std::string_view str, char c) {
    std::vector<std::string> list;
    splitStr(str, list, c);
    return list.empty() ? 0 : engine::text::parseInt(list[0]).value_or(0);
}

int CommonUtil::splitStr_End(std::string_view str, char c) {
    std::vector<std::string> list;
    splitStr(str, list, c);
    // Reads the second piece, not the last: "1_50_3" split at '_' gives 50.
    return list.size() < 2 ? 0 : engine::text::parseInt(list[1]).value_or(0);
}

bool CommonUtil::splitStrIsPerfect(std::string_view str, char c) {
    return !str.empty() && str.back() == c;
}

std::string CommonUtil::subStringEndByChar(std::string_view str, char c) {
    const auto pos = str.rfind(c);
    return std::string(pos == std::string_view::npos ? str : str.substr(pos + 1));
}

bool CommonUtil::isStrContain(std::string_view sourceStr, std::string_view containStr) {
    // find reports an empty text as present at position 0, so that case is excluded first.
    return !containStr.empty() && sourceStr.find(containStr) != std::string_view::npos;
}

float CommonUtil::getPosX(int size, float jiange, int index, float centerPosX) {
    // Half the span is taken in floats so that even counts centre between two items: 4 items 10
    // apart around 0 stand at -15, -5, 5 and 15.
    return centerPosX + (static_cast<float>(index) - static_cast<float>(size - 1) / 2.0f) * jiange;
}

int CommonUtil::charToAsc(std::string_view character) {
    // The cast keeps bytes above 127 positive. For a multi-byte UTF-8 character this is its first
    // byte, not its code point.
    return character.empty() ? 0 : static_cast<unsigned char>(character.front());
}

float CommonUtil::angleToRadian(float angle) {
    return angle * 0.017453292f;
}

float CommonUtil::twoObjDistance_3D(float ax, float ay, float az, float bx, float by, float bz) {
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by) + (az - bz) * (az - bz));
}

float CommonUtil::twoObjDistance_2D(float ax, float az, float bx, float bz) {
    return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz));
}

float CommonUtil::twoObjDistance_2D_2(float ay, float az, float by, float bz) {
    return twoObjDistance_2D(ay, az, by, bz);
}

float CommonUtil::twoPointDistance_2D(float ax, float ay, float bx, float by) {
    return twoObjDistance_2D(ax, ay, bx, by);
}

std::string CommonUtil::getUID() {
    const auto& source = state().uidSource;
    // The source is asked on every call and nothing is cached. An empty function counts as no
    // source, so passing one to SetUIDSource brings back the machine identifier.
    return source ? source() : machineUid();
}

void CommonUtil::SetUIDSource(std::function<std::string()> source) {
    state().uidSource = std::move(source);
}

}  // namespace arcroll
