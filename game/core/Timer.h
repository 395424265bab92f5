#pragma once

#include <memory>
#include <vector>

#include "game/core/IDailyRefresh.h"
#include "game/core/MonoSingleton.h"
#include "game/core/TimeEvent.h"

namespace arcroll {

// Runs timed actions on scaled game time and daily-refresh callbacks, once per frame.
class Timer : public MonoSingleton<Timer> {
public:
    // Schedules `tEvent` (nothing happens when its times is 0): excuteTime := now + delay.
    void AddTimeEvent(const std::shared_ptr<TimeEvent>& tEvent);
    // Unschedules `tEvent` when listed.
    void RemoveTimeEvent(const std::shared_ptr<TimeEvent>& tEvent);
    // Registers `dailyRefresh` (once) and stamps its AddTime with now.
    void AddDailyRefreshEvent(const std::shared_ptr<IDailyRefresh>& dailyRefresh);
    // Unregisters `dailyRefresh` when listed.
    void RemoveDailyRefreshEvent(const std::shared_ptr<IDailyRefresh>& dailyRefresh);

    std::vector<std::shared_ptr<TimeEvent>> timeEventList;
    std::vector<std::shared_ptr<IDailyRefresh>> dailyRefreshList;

protected:
    void update() override;
};

}  // namespace arcroll
