#pragma once

#include <functional>

namespace arcroll {

// A timed action run by Timer: first after `delay` seconds of game time,
// then every `interval` seconds, `times` times in all (a negative count repeats for ever).
class TimeEvent {
public:
    TimeEvent(float firstDelay, std::function<void()> run, int count, float every)
        : delay(firstDelay), action(std::move(run)), times(count), interval(every) {}

    // excuteTime := current game time + delayTime.
    void SetExcuteTime(float delayTime);

    float delay;
    std::function<void()> action;
    int times;
    float excuteTime = 0.0f;  // game time of the next run
    float interval;
};

}  // namespace arcroll
