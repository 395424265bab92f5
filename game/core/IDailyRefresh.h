#pragma once

#include "game/core/CalendarDay.h"

namespace arcroll {

// Something that wants one call on the first frame of a later calendar day
// than the moment it was registered with Timer.
class IDailyRefresh {
public:
    virtual ~IDailyRefresh() = default;
    virtual DateTime AddTime() const = 0;
    virtual void SetAddTime(DateTime time) = 0;
    virtual void OnDailyRefresh() = 0;
};

}  // namespace arcroll
