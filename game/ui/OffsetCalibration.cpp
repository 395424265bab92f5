/*
 * Turns taps against a steady beat into one median offset.
 */
#include "game/ui/OffsetCalibration.h"

#include <algorithm>
#include <cmath>

namespace arcroll {

// A period of zero or less is replaced by 1 s, because differenceToBeat divides by it.
OffsetCalibration::OffsetCalibration(double beatPeriod, double firstBeat)
    : period_(beatPeriod > 0.0 ? beatPeriod : 1.0), first_(firstBeat) {}

double OffsetCalibration::differenceToBeat(double t) const {
    // With a period of 0.5 and the first beat at 0, a tap at 1.4 rounds to beat 3 and gives -0.1.
    const double since = t - first_;
    return since - std::round(since / period_) * period_;
}

void OffsetCalibration::addTap(double t) {
    diffs_.push_back(differenceToBeat(t));
}

std::optional<double> OffsetCalibration::offsetMs() const {
    if (!ready()) {
        return std::nullopt;
    }
    std::vector<double> sorted = diffs_;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    const double median = sorted.size() % 2 == 1 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2.0;
    return median * 1000.0;
}

}  // namespace arcroll
