#include "game/core/Timer.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace arcroll {
namespace {

float gameTime() {
    return static_cast<float>(engine::Time::time());
}

template <class T>
void removeFrom(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

// A failing action is logged and counts as run, so that it neither repeats
// every frame nor holds up the events after it.
template <class F>
void runGuarded(const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::error(std::string(step) + ": " + e.what());
    } catch (...) {
        engine::Log::error(std::string(step) + ": unknown exception");
    }
}

}  // namespace

void TimeEvent::SetExcuteTime(float delayTime) {
    excuteTime = gameTime() + delayTime;
}

void Timer::AddTimeEvent(const std::shared_ptr<TimeEvent>& tEvent) {
    if (!tEvent || tEvent->times == 0) {
        return;
    }
    tEvent->excuteTime = gameTime() + tEvent->delay;
    timeEventList.push_back(tEvent);
}

void Timer::RemoveTimeEvent(const std::shared_ptr<TimeEvent>& tEvent) {
    removeFrom(timeEventList, tEvent);
}

void Timer::AddDailyRefreshEvent(const std::shared_ptr<IDailyRefresh>& dailyRefresh) {
    if (!dailyRefresh ||
        std::find(dailyRefreshList.begin(), dailyRefreshList.end(), dailyRefresh) != dailyRefreshList.end()) {
        return;
    }
    dailyRefresh->SetAddTime(CalendarDay::Now());
    dailyRefreshList.push_back(dailyRefresh);
}

void Timer::RemoveDailyRefreshEvent(const std::shared_ptr<IDailyRefresh>& dailyRefresh) {
    removeFrom(dailyRefreshList, dailyRefresh);
}

// Both walks go by index and re-read the length each step, because actions
// may add or remove events while the walk is on.
void Timer::update() {
    const float now = gameTime();
    for (std::size_t i = 0; i < timeEventList.size();) {
        std::shared_ptr<TimeEvent> ev = timeEventList[i];  // kept alive even if its action removes it
        if (now < ev->excuteTime) {
            ++i;
            continue;
        }
        if (ev->action) {
            runGuarded("Timer.Update", ev->action);
        }
        if (timeEventList.size() < i) {
            return;  // the list shrank under the walk: the rest waits for the next frame
        }
        if (ev->times > INT_MIN) {
            --ev->times;
        }
        if (ev->times != 0) {
            ev->excuteTime = now + ev->interval;
            ++i;
        } else {
            RemoveTimeEvent(ev);  // the next event moved into this index
        }
    }

    const DateTime today = CalendarDay::Now();
    for (std::size_t i = 0; i < dailyRefreshList.size();) {
        std::shared_ptr<IDailyRefresh> entry = dailyRefreshList[i];
        if (!CalendarDay::IsNewerDay(entry->AddTime(), today)) {
            ++i;
            continue;
        }
        runGuarded("Timer.Update", [&] { entry->OnDailyRefresh(); });
        if (dailyRefreshList.size() < i) {
            return;
        }
        RemoveDailyRefreshEvent(entry);
    }
}

}  // namespace arcroll
