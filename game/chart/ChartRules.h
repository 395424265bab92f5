#pragma once

// Limits that keep a generated chart clearable by a good player. The chart
// generator obeys them and the chart tests check every shipped chart against them.
namespace songgen {

// How fast a finger can turn the ball. Steering turns the ball one degree per
// screen pixel of horizontal drag. A controlled drag that still stops on target
// covers about half of a 1080-pixel-wide phone screen per second; faster flicks
// overshoot and players lose the next arch. So two positions the ball must reach
// one after the other may be at most this many degrees per second of music apart,
// measured the short way round the ring (the ball may turn either way).
constexpr double kMaxTurnDegreesPerSecond = 540.0;

// The ball's angular half-width on the ring.
constexpr double kBallHalfWidthDegrees = 14.7317705;

// Decoys sit around the ring with equal gaps between them and the true arch; a gap
// narrower than the ball plus a little margin would make the true arch impossible
// to take without brushing a decoy.
constexpr double kMinDecoyGapDegrees = 2.0 * kBallHalfWidthDegrees + 6.0;

// After a spiral hands the ball back, the player needs a moment before the next target.
constexpr double kAfterSpiralSeconds = 0.35;

// Exactly this many star notes in every chart (the progress bar's milestones).
constexpr int kStarsPerChart = 3;

}  // namespace songgen
