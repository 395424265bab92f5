#pragma once

#include <optional>
#include <vector>

namespace arcroll {

// The arithmetic of the timing calibration: taps against a steady beat. Each
// tap's difference to its nearest beat (positive: after it) is kept; the
// median of at least kMinTaps of them is the player's audio offset, so a few
// stray taps do not move it.
class OffsetCalibration {
public:
    static constexpr int kMinTaps = 8;

    // A beat every `beatPeriod` seconds, the first at `firstBeat`.
    explicit OffsetCalibration(double beatPeriod, double firstBeat = 0.0);

    // A tap at clock time `t` (seconds).
    void addTap(double t);
    // Forgets the taps.
    void reset() { diffs_.clear(); }

    int tapCount() const { return static_cast<int>(diffs_.size()); }
    bool ready() const { return tapCount() >= kMinTaps; }
    // The median difference in milliseconds; nothing before kMinTaps taps.
    std::optional<double> offsetMs() const;
    // The signed difference of `t` to its nearest beat, in seconds (within half a beat).
    double differenceToBeat(double t) const;

private:
    double period_;
    double first_;
    std::vector<double> diffs_;
};

}  // namespace arcroll
