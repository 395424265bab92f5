/*
 * Works out which chapter milestones to show and how full their bar is, from the star thresholds
 * and the player's stars. The functions keep no state: a caller passes the start from PageStart to
 * ReachIndex, and both results to BarFill. The slot logic expects thresholds in ascending order.
 */
#include "game/ui/ChapterRules.h"

#include <algorithm>

namespace arcroll::ChapterRules {
namespace {

// An index outside the list counts as 0 stars, so short pages need no checks in BarFill.
int starAt(const std::vector<ChapterData>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].star
                                                               : 0;
}

}  // namespace

int PageStart(const std::vector<ChapterData>& list, int curStar,
              const std::function<bool(const ChapterData&)>& claimed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!(curStar >= list[i].star && claimed(list[i]))) {
            // Integer division rounds down to a page start: index 7 gives 5.
            return static_cast<int>(i) / kRowLength * kRowLength;
        }
    }
    // This start need not be a multiple of five: 12 milestones give 7, and fewer than five give 0.
    return std::max(0, static_cast<int>(list.size()) - kRowLength);
}

int ReachIndex(const std::vector<ChapterData>& list, int minIndex, int curStar) {
    int reach = kRowLength - 1;
    for (int k = kRowLength - 1; k >= 0; --k) {
        const int index = minIndex + k;
        // Walking downwards lets the lowest matching slot win.
        if (index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)].star >= curStar) {
            reach = k;
        }
    }
    return reach;
}

float BarFill(const std::vector<ChapterData>& list, int minIndex, int reachIndex, int curStar) {
    const int r = reachIndex;
    const int m = minIndex;
    if (r > 0) {
        const float low = static_cast<float>(starAt(list, m + r - 1));
        const float span = static_cast<float>(starAt(list, m + r)) - low;
        // Two milestones on one threshold: the way between them is already covered.
        const float share = span > 0.0f ? (static_cast<float>(curStar) - low) / span : 1.0f;
        // With thresholds 10 and 20, slot 1 and 15 stars, the share is 0.5 and the fill 0.2 + 0.1
        // = 0.3.
        return static_cast<float>(r) * 0.2f + share * 0.2f;
    }
    const int first = starAt(list, m);
    // A first threshold of 0 fills its whole fifth and avoids dividing by zero.
    return first > 0 ? static_cast<float>(curStar) / static_cast<float>(first) * 0.2f : 0.2f;
}

}  // namespace arcroll::ChapterRules
