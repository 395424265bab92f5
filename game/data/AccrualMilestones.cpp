/*
 * Computes which login milestones to list, which page of them to show and how full its bar is.
 * LoginBlockStart gives BuildLogin its minDay; ChoosePage's result can serve as minIndex for
 * ReachIndex, whose tile BarFill then takes. The functions keep no state.
 */
#include "game/data/AccrualMilestones.h"

#include <algorithm>

namespace arcroll::AccrualMilestones {
namespace {

int floorTen(int v) {
    return v / 10 * 10;
}

// An index outside the list counts as total 0, so callers may probe tiles past its end.
float valueAt(const std::vector<AccrualRewardData>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? static_cast<float>(list[index].accrualValue)
                                                               : 0.0f;
}

// (current - from) / (to - from), 0 when the two totals are equal.
float between(float current, float from, float to) {
    return to != from ? (current - from) / (to - from) : 0.0f;
}

}  // namespace

// With 11 claims and 2 to 10 claimed, the loop stops at 12 and floorTen(11) gives 10. Without
// claims it never runs and the result is 0.
int LoginBlockStart(int claims, const ClaimedFn& claimed) {
    int result = 0;
    for (int value = 2; value - 2 < claims; value += 2) {
        result = value;
        if (!claimed(value)) {
            break;
        }
    }
    // The block that holds the milestone: a block of ten ends on its multiple of
    // ten, so an unclaimed 10 stays in the block 2..10 instead of being skipped.
    return result > 0 ? floorTen(result - 1) : 0;
}

std::vector<AccrualRewardData> BuildLogin(const std::vector<AccrualLoginRewardData>& rows, int claims,
                                          int perPage, int minDay) {
    std::vector<AccrualRewardData> list;
    if (perPage <= 0 || static_cast<int>(rows.size()) < perPage) {
        return list;
    }
    // With 14 claims, perPage 5 and minDay 10 this is 10 + 15 - 10 = 15 entries; entry 7 reuses
    // row 2 and adds 10 + 10 to its day.
    const int count = floorTen(claims) + 3 * perPage - minDay;
    for (int i = 0; i < count; ++i) {
        const AccrualLoginRewardData& row = rows[static_cast<std::size_t>(i % perPage)];
        list.push_back({minDay + row.day + 10 * (i / perPage), row.value});
    }
    return list;
}

int ChoosePage(const std::vector<AccrualRewardData>& list, int current, int perPage,
               const ClaimedFn& claimed) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int value = list[i].accrualValue;
        if (current < value || !claimed(value)) {
            // Integer division rounds down to the page's first index: 7 with 5 per page gives 5.
            // perPage must not be 0.
            return static_cast<int>(i) / perPage * perPage;
        }
    }
    return std::max(0, static_cast<int>(list.size()) - perPage);
}

int ReachIndex(const std::vector<AccrualRewardData>& list, int minIndex, int tiles, int current) {
    int reach = tiles - 1;
    // There is no break, so the lowest matching tile wins: totals 2, 4, 6, 8, 10 with current 5
    // end at tile 2.
    for (int k = tiles - 1; k >= 0; --k) {
        if (valueAt(list, minIndex + k) >= static_cast<float>(current)) {
            reach = k;
        }
    }
    return reach;
}

float BarFill(const std::vector<AccrualRewardData>& list, int minIndex, int reachIndex, int current,
              int perPage, bool firstFill) {
    const float c = static_cast<float>(current);
    const int r = reachIndex;
    const int m = minIndex;
    float fill = 0.0f;
    if (!firstFill) {
        if (r > 0 && perPage > 1) {
            const float n1 = static_cast<float>(perPage - 1);
            // Five tiles have four gaps. For totals 2, 4, 6, current 5 and tile 2 this is 1/4 +
            // 0.5/4 = 0.375.
            fill = static_cast<float>(r - 1) / n1 +
                   between(c, valueAt(list, m + r - 1), valueAt(list, m + r)) / n1;
        }
    } else if (perPage > 0) {
        const float n = static_cast<float>(perPage);
        if (r > 0) {
            fill = static_cast<float>(r) / n + between(c, valueAt(list, m + r - 1), valueAt(list, m + r)) / n;
        } else {
            const float first = valueAt(list, m);
            fill = (first != 0.0f ? c / first : 0.0f) / n;
        }
    }
    // A current total beyond the last tile's pushes the fraction above 1, so the clamp keeps the
    // bar full.
    return std::clamp(fill, 0.0f, 1.0f);
}

}  // namespace arcroll::AccrualMilestones
