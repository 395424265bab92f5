#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/FontLibrary.h"

// HarfBuzz shaping of one directional run: the run is split where its font
// (fallback per code point) or its script changes, and each piece is shaped in
// the run's direction with its own face.
namespace engine::text {

// One positioned glyph; distances in the units of the text size given to the shaper.
struct ShapedGlyph {
    std::uint32_t index = 0;    // glyph index in its face
    std::uint32_t cluster = 0;  // code point index (in the text passed in) of the cluster's first letter
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;  // up is positive
};

// Code points [start, end) shaped with one face, glyphs in visual order (left to right).
struct ShapedRun {
    FaceId face = kNoFace;
    bool rtl = false;
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<ShapedGlyph> glyphs;
    float advance = 0.0f;  // total width
};

class Shaper {
public:
    explicit Shaper(FontLibrary& fonts) : fonts_(fonts) {}

    // Shapes code points [start, end) of `text` as one direction at `size`, with `chain` and per-letter
    // fallback. The pieces come back in visual order, left to right.
    std::vector<ShapedRun> shape(std::u32string_view text, std::size_t start, std::size_t end, bool rtl,
                                 const FontChain& chain, float size);

    // The width of each code point in [start, end) in logical order (a cluster's width on its first letter).
    static void logicalAdvances(const std::vector<ShapedRun>& runs, std::size_t start,
                                std::vector<float>& out);

    FontLibrary& fonts() { return fonts_; }

private:
    FontLibrary& fonts_;
};

}  // namespace engine::text
