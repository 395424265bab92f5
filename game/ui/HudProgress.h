#pragma once

#include <map>
#include <optional>

namespace arcroll {

// The run's share of the song as the HUD's progress bar shows it, measured
// between the star milestones t1, t2, t3 (each star a third of the bar): with
// k stars picked up and the clock at t, k = 0 gives t / t1 / 3, k = 1 or 2
// gives k/3 + (t - tk) / (tk+1 - tk) / 3, and three stars give 1. A missed star
// leaves k behind, so the share grows on with t; it is capped at 1. Levels with
// fewer than three milestones have no share (nullopt).
std::optional<float> hudProgress(int starsPicked, float clock, const std::map<int, float>& starTimes);

}  // namespace arcroll
