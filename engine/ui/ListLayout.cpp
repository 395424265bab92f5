/*
 * Lays list entries end to end and answers which of them a scroll window touches. rebuild fills
 * the offsets, sizes and content length that the other methods read, so it must run again whenever
 * an entry's size changes.
 */
#include "engine/ui/ListLayout.h"

#include <algorithm>

namespace engine::ui {

void ListLayout::rebuild(int count, const std::function<float(int)>& size, float spacing, float paddingStart,
                         float paddingEnd) {
    offsets_.clear();
    sizes_.clear();
    count = std::max(count, 0);
    offsets_.reserve(static_cast<std::size_t>(count));
    sizes_.reserve(static_cast<std::size_t>(count));
    float at = paddingStart;
    for (int i = 0; i < count; ++i) {
        const float s = std::max(0.0f, size(i));
        offsets_.push_back(at);
        sizes_.push_back(s);
        // Spacing goes between entries only, never after the last.
        at += s + (i + 1 < count ? spacing : 0.0f);
    }
    content_ = at + paddingEnd;
}

std::pair<int, int> ListLayout::visibleRange(float scroll, float viewport) const {
    if (offsets_.empty() || viewport <= 0.0f) {
        return {0, -1};
    }
    const float end = scroll + viewport;
    // First entry whose end lies past the window's start.
    auto first = std::partition_point(offsets_.begin(), offsets_.end(), [&](const float& o) {
        // The predicate gets only the offset, so the index is recovered from its address; the
        // parameter must stay a reference into offsets_. The search also needs entry ends that
        // never decrease.
        const auto i = static_cast<std::size_t>(&o - offsets_.data());
        return o + sizes_[i] <= scroll;
    });
    // First entry that starts at or after the window's end.
    auto last = std::lower_bound(offsets_.begin(), offsets_.end(), end);
    const int f = static_cast<int>(first - offsets_.begin());
    const int l = static_cast<int>(last - offsets_.begin()) - 1;
    // Three entries of 100 with spacing 10 start at 0, 110 and 220. A window from 101 to 106 lies
    // in a gap and gives {1, 0}, which is empty.
    return {f, l};
}

float ListLayout::scrollFor(int index, float viewport, float alignment) const {
    if (offsets_.empty()) {
        return 0.0f;
    }
    index = std::clamp(index, 0, count() - 1);
    // Alignment 0.5 centres the entry: offset 500, size 100 and viewport 300 give 400 before
    // clamping.
    const float target = offsetOf(index) - (viewport - sizeOf(index)) * alignment;
    return std::clamp(target, 0.0f, maxScroll(viewport));
}

}  // namespace engine::ui
