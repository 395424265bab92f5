/*
 * Each device callback moves a window from t0_ to t1_ along the clock, and mixFrameAt draws a
 * straight line across it from f0_ to f0_ plus frames_.
 */
#include "engine/audio/PlaybackClock.h"

#include <cmath>

namespace engine {

void PlaybackClock::start(double time, std::int64_t startFrame, int frames, int rate) {
    e2_ = static_cast<double>(frames) / rate;
    t0_ = time;
    t1_ = time + e2_;
    f0_ = startFrame;
    frames_ = frames;
    nextFrame_ = startFrame + frames;
    // At 0.2 Hz with 480 frames at 48000 Hz, e2_ is 0.01 s and b_ about 0.018, so a callback 1 ms
    // late moves t1_ by only about 18 microseconds.
    double omega = 2.0 * 3.14159265358979323846 * bandwidth_ * e2_;
    b_ = std::sqrt(2.0) * omega;
    c_ = omega * omega;
    ready_ = true;
}

void PlaybackClock::onCallback(double time, std::int64_t startFrame, int frames, int rate) {
    if (frames <= 0 || rate <= 0)
        return;
    if (!ready_ || startFrame != nextFrame_ || frames != frames_) {
        start(time, startFrame, frames, rate);
        return;
    }
    double e = time - t1_;
    // Several periods off: the device stalled or was restarted; the old timing means nothing now.
    if (std::fabs(e) > 4.0 * e2_ + 0.02) {
        start(time, startFrame, frames, rate);
        return;
    }
    // The window starts at the old prediction, not the measured time, so the new line joins the
    // previous one.
    t0_ = t1_;
    t1_ += b_ * e + e2_;
    e2_ += c_ * e;
    f0_ = startFrame;
    nextFrame_ = startFrame + frames;
}

double PlaybackClock::mixFrameAt(double time) const {
    double span = t1_ - t0_;
    if (span <= 0)
        return static_cast<double>(f0_);
    return static_cast<double>(f0_) + frames_ * (time - t0_) / span;
}

}  // namespace engine
