/*
 * Keeps one global record of clock values that the getters read and `advance` rewrites once per
 * frame, so the values hold still between two calls.
 */
#include "engine/scene/Time.h"

#include <algorithm>

namespace engine {
namespace {

struct TimeState {
    double delta = 0.0;
    double unscaledDelta = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    std::uint64_t frames = 0;
    float scale = 1.0f;
};

TimeState g_time;

}  // namespace

float Time::deltaTime() {
    return static_cast<float>(g_time.delta);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(g_time.unscaledDelta);
}
double Time::time() {
    return g_time.time;
}
double Time::unscaledTime() {
    return g_time.unscaledTime;
}
double Time::realtimeSinceStartup() {
    return g_time.realtime;
}
std::uint64_t Time::frameCount() {
    return g_time.frames;
}
float Time::timeScale() {
    return g_time.scale;
}
void Time::setTimeScale(float scale) {
    // With 0 as the first argument, `std::max` turns a NaN into 0 as well as a negative scale.
    g_time.scale = std::max(0.0f, scale);
}

void Time::reset() {
    g_time = TimeState{};
}

void Time::advance(double unscaledDelta, double realtime) {
    unscaledDelta = std::max(0.0, unscaledDelta);
    g_time.unscaledDelta = unscaledDelta;
    // The scale counts as it stands now: 0.02 s at scale 0.5 adds 0.01 to `time` and 0.02 to
    // `unscaledTime`.
    g_time.delta = unscaledDelta * static_cast<double>(g_time.scale);
    g_time.unscaledTime += unscaledDelta;
    g_time.time += g_time.delta;
    g_time.realtime = realtime;
    ++g_time.frames;
}

}  // namespace engine
