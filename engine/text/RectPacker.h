#pragma once

#include <optional>
#include <vector>

// Places rectangles in a fixed-size page, shelf by shelf: fast, and tight
// enough for glyphs, whose heights at one text size barely differ.
namespace engine::text {

struct PackedSpot {
    int x = 0;
    int y = 0;
};

class ShelfPacker {
public:
    ShelfPacker(int width, int height, int padding = 1);

    // A free spot for a `w` x `h` rectangle (padding kept around it); nothing when the page is full.
    std::optional<PackedSpot> insert(int w, int h);
    // Forgets everything placed.
    void reset();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y;
        int height;
        int used;
    };
    int width_;
    int height_;
    int padding_;
    int top_ = 0;  // first row under the last shelf
    std::vector<Shelf> shelves_;
};

}  // namespace engine::text
