#pragma once

#include <cstdint>

namespace engine {

// Turns the jittery times at which the device asks for audio into a smooth
// estimate of where the mix head is at any moment. A second-order delay-locked
// loop: each callback's time is compared with the loop's prediction and only a
// small part of the error is taken in, so one late or early callback barely
// moves the estimate, while the estimated period follows the device's true rate
// (no drift over a long song). The estimate is continuous from one callback to
// the next and never steps backwards. A large error (the device stalled or
// restarted) resets the loop to the new timing.
class PlaybackClock {
public:
    // `bandwidthHz`: how quickly the loop follows changes in timing.
    explicit PlaybackClock(double bandwidthHz = 0.2) : bandwidth_(bandwidthHz) {}

    // Forgets all timing; the next callback starts the loop again.
    void reset() { ready_ = false; }
    // One device callback at `time` (seconds) that mixes `frames` frames starting at mix frame `startFrame`.
    void onCallback(double time, std::int64_t startFrame, int frames, int rate);
    // The estimated mix-head frame at `time`; only meaningful once ready().
    double mixFrameAt(double time) const;
    // True after the first callback.
    bool ready() const { return ready_; }
    // The estimated seconds per callback (for diagnostics).
    double period() const { return e2_; }

private:
    void start(double time, std::int64_t startFrame, int frames, int rate);

    double bandwidth_;
    bool ready_ = false;
    double t0_ = 0, t1_ = 0, e2_ = 0, b_ = 0, c_ = 0;
    std::int64_t f0_ = 0;
    std::int64_t nextFrame_ = 0;
    int frames_ = 0;
};

}  // namespace engine
