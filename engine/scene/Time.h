#pragma once

#include <cstdint>

namespace engine {

// The frame's clock values, as game code reads them. Written by the Engine
// once per frame in its "advance time" stage; main thread only.
class Time {
public:
    // Seconds the last frame took, times timeScale.
    static float deltaTime();
    // Seconds the last frame took, ignoring timeScale.
    static float unscaledDeltaTime();
    // Scaled seconds since the engine started (sum of deltaTime).
    static double time();
    // Unscaled seconds since the engine started (sum of unscaledDeltaTime).
    static double unscaledTime();
    // Seconds of the engine's clock since the engine started (wall time on the real clock).
    static double realtimeSinceStartup();
    // Frames run so far (1 during the first frame).
    static std::uint64_t frameCount();
    // Factor from real to game time; 0 pauses scaled time. Never negative.
    static float timeScale();
    static void setTimeScale(float scale);

    // Engine side: back to zero with timeScale 1.
    static void reset();
    // Engine side: one frame of `unscaledDelta` seconds; `realtime` is the clock's reading since start.
    static void advance(double unscaledDelta, double realtime);
};

}  // namespace engine
