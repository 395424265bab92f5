/*
 * Fills a page with horizontal shelves stacked downwards: an insert takes the next free x on a
 * shelf that fits, or opens a new shelf at top_. Space comes back through reset, not piece by
 * piece.
 */
#include "engine/text/RectPacker.h"

namespace engine::text {

ShelfPacker::ShelfPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

std::optional<PackedSpot> ShelfPacker::insert(int w, int h) {
    if (w < 0 || h < 0) {
        return std::nullopt;
    }
    const int pw = w + padding_;
    const int ph = h + padding_;
    if (pw > width_ || ph > height_) {
        return std::nullopt;
    }
    // The lowest shelf that fits wastes the least height; glyphs of one size share shelves.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= ph && width_ - s.used >= pw && (!best || s.height < best->height)) {
            best = &s;
        }
    }
    // For ph = 10 a shelf up to 10 + 5 + 2 = 17 high is taken at once.
    if (best && best->height <= ph + ph / 2 + 2) {
        PackedSpot spot{best->used, best->y};
        best->used += pw;
        return spot;
    }
    if (top_ + ph <= height_) {
        shelves_.push_back({top_, ph, pw});
        PackedSpot spot{0, top_};
        top_ += ph;
        return spot;
    }
    // No height is left for a new shelf, so the overly tall one is used.
    if (best) {
        PackedSpot spot{best->used, best->y};
        best->used += pw;
        return spot;
    }
    return std::nullopt;
}

void ShelfPacker::reset() {
    shelves_.clear();
    top_ = 0;
}

}  // namespace engine::text
