#include "engine/scene/FrameClock.h"

#include <cmath>
#include <thread>

#if defined(__linux__)
#include <cerrno>
#include <ctime>
#endif

namespace engine {
namespace {
// Readings of exactly k steps must give k steps despite rounding in the clock.
constexpr double kStepSlack = 1e-9;
}  // namespace

int FixedStepAccumulator::advance(double now) {
    if (!started_) {
        reset(now);
        return 0;
    }
    const double elapsed = now - last_;
    last_ = now;
    if (elapsed > 0.0) {
        carried_ += elapsed;
    }
    int steps = static_cast<int>(std::floor((carried_ + kStepSlack) / step_));
    carried_ -= steps * step_;
    if (carried_ < 0.0) {
        carried_ = 0.0;
    }
    if (steps > maxSteps_) {
        steps = maxSteps_;
        carried_ = 0.0;
    }
    return steps;
}

void sleepUntilMonotonic(double seconds) {
#if defined(__linux__)
    // std::chrono::steady_clock is CLOCK_MONOTONIC here; an absolute wait on it
    // wakes within the timer slack (tens of microseconds) of the deadline.
    timespec deadline{};
    deadline.tv_sec = static_cast<time_t>(std::floor(seconds));
    deadline.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    if (deadline.tv_nsec >= 1'000'000'000L) {
        deadline.tv_nsec = 999'999'999L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
#else
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds))));
#endif
}

void FramePacer::wait(FrameClock& clock) {
    const double now = clock.now();
    if (period_ <= 0.0 || !started_) {
        frameStart_ = now;
        started_ = period_ > 0.0;
        return;
    }
    const double due = frameStart_ + period_;
    if (now >= due) {
        frameStart_ = now;  // late: this frame starts now, nothing is owed
        return;
    }
    clock.sleepUntil(due);
    frameStart_ = due;
}

}  // namespace engine
