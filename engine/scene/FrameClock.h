#pragma once

#include <chrono>

namespace engine {

// Where the frame loop reads time from: a steady wall clock in the game, a
// manual one in tests, so the fixed-step pacing can be checked without a window.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double now() const = 0;
};

// The real monotonic clock.
class SteadyFrameClock final : public FrameClock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// A clock that moves only when told to.
class ManualFrameClock final : public FrameClock {
public:
    double now() const override { return now_; }
    // Moves the clock forward by `seconds`.
    void advance(double seconds) { now_ += seconds; }
    // Sets the reading.
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
};

// Turns clock readings into a whole number of fixed steps, carrying the
// remainder to the next reading. Catching up is capped so a long stall (a
// debugger, a slow load) does not turn into a burst of hundreds of frames.
class FixedStepAccumulator {
public:
    // `step` seconds per frame; at most `maxSteps` frames per reading.
    explicit FixedStepAccumulator(double step, int maxSteps = 8) : step_(step), maxSteps_(maxSteps) {}
    // Starts counting from `now` with nothing carried.
    void reset(double now) {
        last_ = now;
        carried_ = 0.0;
        started_ = true;
    }
    // Steps due since the last reading. Time beyond the cap is dropped, not owed.
    int advance(double now);
    double step() const { return step_; }
    // Time read but not yet turned into a step.
    double carried() const { return carried_; }

private:
    double step_;
    int maxSteps_;
    double last_ = 0.0;
    double carried_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
