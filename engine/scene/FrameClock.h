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
    // Returns once now() has reached `seconds` (at once when it has already).
    virtual void sleepUntil(double seconds) = 0;
};

// Sleeps the calling thread until the monotonic clock (the one SteadyFrameClock
// reads) shows `seconds`: an absolute deadline, so a late wake-up is not added to
// the next frame's wait.
void sleepUntilMonotonic(double seconds);

// The real monotonic clock.
class SteadyFrameClock final : public FrameClock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleepUntil(double seconds) override { sleepUntilMonotonic(seconds); }
};

// A clock that moves only when told to.
class ManualFrameClock final : public FrameClock {
public:
    double now() const override { return now_; }
    // Sleeping moves the reading to the deadline; slept() adds up how far.
    void sleepUntil(double seconds) override {
        if (seconds > now_) {
            slept_ += seconds - now_;
            now_ = seconds;
        }
    }
    double slept() const { return slept_; }
    // Moves the clock forward by `seconds`.
    void advance(double seconds) { now_ += seconds; }
    // Sets the reading.
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0.0;
    double slept_ = 0.0;
};

// Holds a loop to a frame rate on its clock: each wait sleeps until one period
// after the last frame began. A frame that comes late starts the count afresh
// instead of being followed by a burst of short frames.
class FramePacer {
public:
    // `period` seconds per frame; 0 or less never waits.
    void setPeriod(double period) { period_ = period; }
    double period() const { return period_; }
    // Sleeps on `clock` until the next frame is due and marks its start.
    void wait(FrameClock& clock);

private:
    double period_ = 0.0;
    double frameStart_ = 0.0;
    bool started_ = false;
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
