/*
 * Maps the stars picked and the song clock to a fill between 0 and 1.
 */
#include "game/ui/HudProgress.h"

#include <algorithm>

namespace arcroll {

std::optional<float> hudProgress(int starsPicked, float clock, const std::map<int, float>& starTimes) {
    if (starTimes.size() <= 2) {
        return std::nullopt;
    }
    auto at = [&](int k) {
        auto it = starTimes.find(k);
        return it == starTimes.end() ? 0.0f : it->second;
    };
    float p = 1.0f;
    if (starsPicked <= 0) {
        const float t1 = at(1);
        p = t1 > 0.0f ? clock / t1 / 3.0f : 1.0f;
    } else if (starsPicked < 3) {
        const float from = at(starsPicked);
        const float span = at(starsPicked + 1) - from;
        // With stars at 20 and 50 and one picked, clock 35 gives 1/3 + 15/30/3 = 0.5. A gap that
        // is not positive counts as a full third.
        p = static_cast<float>(starsPicked) / 3.0f +
            (span > 0.0f ? (clock - from) / span / 3.0f : 1.0f / 3.0f);
    }
    return std::clamp(p, 0.0f, 1.0f);
}

}  // namespace arcroll
