#pragma once

#include <cstdint>
#include <functional>

namespace arcroll {

// The haptic buzz of hits and pickups. Bursts are gated: a buzz within 0.03 s
// of real time after the last one let through is dropped, so a frame full of
// hits buzzes once. Respects the player's vibration setting.
class Vibration {
public:
    // Buzzes for `milliseconds` unless the setting is off or the gate is closed.
    static void Vibrate(std::int64_t milliseconds);
    // Finds the platform vibrator; done by the first buzz.
    static void Init();

    // The real-time clock the gate reads (the engine's realtimeSinceStartup unless replaced).
    static void setRealtimeSource(std::function<double()> now);
    // Forgets the last buzz and the initialisation (tests).
    static void reset();
};

}  // namespace arcroll
