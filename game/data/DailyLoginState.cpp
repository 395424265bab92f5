/*
 * Decides whether the daily reward is due and records a claim; the date and moment written by
 * MarkClaimed are what the next IsDue compares with the clock.
 */
#include "game/data/DailyLoginState.h"

#include <chrono>
#include <string>

#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "game/core/GameClock.h"
#include "game/data/GameData.h"

namespace arcroll::DailyLoginState {
namespace {

constexpr const char* kDateKey = "DailyLoginDate";
constexpr const char* kClaimTimeKey = "DailyLoginClaimTime";
// Stands in for a missing or unreadable date, so a first claim is due on any later day.
constexpr CalendarDate kNeverClaimed{2000, 1, 1};

std::int64_t nowUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(GameClock::Now().time_since_epoch()).count();
}

}  // namespace

bool IsDue() {
    using engine::Preferences;
    const auto claimedDay = GameClock::FromText(Preferences::getString(kDateKey)).value_or(kNeverClaimed);
    if (!(GameClock::Today() > claimedDay)) {
        return false;
    }
    // Installs that claimed before the moment was kept have no stamp: the date alone decides.
    const auto lastClaim = engine::text::parseInt64(Preferences::getString(kClaimTimeKey));
    // The date alone is not enough: a change of time zone can make the local date later while UTC
    // has not moved on.
    return !lastClaim || nowUtcSeconds() >= *lastClaim;
}

void MarkClaimed() {
    using engine::Preferences;
    // The count is not wrapped here; TodayTile does that, so 7 claims give 7 % 7 + 1 = tile 1.
    GameData::SetDailyLoginDay(GameData::DailyLoginDay() + 1);
    Preferences::setString(kDateKey, GameClock::ToText(GameClock::Today()));
    Preferences::setString(kClaimTimeKey, std::to_string(nowUtcSeconds()));
}

}  // namespace arcroll::DailyLoginState
