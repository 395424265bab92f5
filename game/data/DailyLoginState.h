#pragma once

namespace arcroll {

// The seven-day login reward's stored state: how many rewards were claimed
// ("DailyLoginDay"), the local date of the last claim ("DailyLoginDate") and its
// moment in UTC ("DailyLoginClaimTime", seconds since 1970), all read through
// the game's clock.
namespace DailyLoginState {

// Days in one cycle of the seven-day reward.
inline constexpr int kCycleDays = 7;

// True when today's local date is later than the day last claimed and the clock
// is not behind the moment of the last claim (a clock set back cannot hand out
// the day again). Writes nothing: a popup that never opens eats no reward.
bool IsDue();
// Records one claim now: the count goes up by one, today becomes the claimed
// day and the moment is kept in UTC. The caller wraps it, with the grant, in one
// preferences transaction.
void MarkClaimed();

// The tile (1..7) offered after `claimed` rewards.
inline int TodayTile(int claimed) {
    return claimed % kCycleDays + 1;
}
// Whether tile `id` is already claimed in the current cycle.
inline bool IsTileClaimed(int claimed, int id) {
    return claimed % kCycleDays >= id;
}

}  // namespace DailyLoginState
}  // namespace arcroll
