#pragma once

#include <functional>
#include <vector>

// Where each entry of a list sits along its scroll axis, and which entries a
// window onto the list overlaps. Offsets run from the start of the content
// (the top of a vertical list) and grow along the scroll direction.
namespace engine::ui {

class ListLayout {
public:
    // Recomputes the offsets for `count` entries sized by `size(index)`.
    void rebuild(int count, const std::function<float(int)>& size, float spacing = 0.0f,
                 float paddingStart = 0.0f, float paddingEnd = 0.0f);

    int count() const { return static_cast<int>(sizes_.size()); }
    // Length of the whole content.
    float contentSize() const { return content_; }
    float offsetOf(int index) const { return offsets_[static_cast<std::size_t>(index)]; }
    float sizeOf(int index) const { return sizes_[static_cast<std::size_t>(index)]; }
    // The entries [first, last] that overlap the window [scroll, scroll + viewport]; first > last when none.
    std::pair<int, int> visibleRange(float scroll, float viewport) const;
    // The scroll position that puts entry `index` at `alignment` of the window (0 start, 1 end), kept in
    // range.
    float scrollFor(int index, float viewport, float alignment = 0.0f) const;
    // The largest scroll position for a window of `viewport`.
    float maxScroll(float viewport) const { return content_ > viewport ? content_ - viewport : 0.0f; }

private:
    std::vector<float> offsets_;
    std::vector<float> sizes_;
    float content_ = 0.0f;
};

}  // namespace engine::ui
