#include "engine/scene/FrameClock.h"

#include <cmath>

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

}  // namespace engine
