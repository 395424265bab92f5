#pragma once

#include <functional>

namespace arcroll {

// A timed action run by Timer: first after `delay` seconds of game time,
// then every `interval` seconds, `times` times in all (a negative count repeats for ever).
class TimeEvent {
public:
    TimeEvent(float delay, std::function<void()> action, int times, float interval)
        : delay(delay), action(std::move(action)), times(times), interval(interval) {}

    // excuteTime := current game time + delayTime.
    void SetExcuteTime(float delayTime);

    float delay;
    std::function<void()> action;
    int times;
    float excuteTime = 0.0f;  // game time of the next run
    float interval;
};

}  // namespace arcroll
