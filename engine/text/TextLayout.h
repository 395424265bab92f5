#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/text/BidiRuns.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Shaper.h"

// Laying out UI text in a box: paragraphs at "\n", greedy line breaking at
// spaces (and between ideographs), each line reordered into visual runs and
// shaped run by run, then aligned in the box.
namespace engine::text {

// Where the text block sits in its box (the integer values are the template values).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

struct TextStyle {
    FontChain chain;
    float size = 32.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines that are wider than the box
    float lineSpacing = 1.0f;  // multiple of the primary face's line height
    BaseDirection direction = BaseDirection::Auto;
};

// A glyph at its pen position: x from the box's left edge, baseline y down from the box's top edge.
struct PlacedGlyph {
    FaceId face = kNoFace;
    std::uint32_t index = 0;
    std::uint32_t cluster = 0;  // code point index in the whole text
    float x = 0.0f;
    float y = 0.0f;
};

struct TextLine {
    std::size_t start = 0;  // code points [start, end) of the whole text, trailing spaces excluded
    std::size_t end = 0;
    float left = 0.0f;  // x of the line's left edge after alignment
    float width = 0.0f;
    float baseline = 0.0f;
    std::vector<BidiRun> runs;  // visual order
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines
    float size = 0.0f;    // the text size the glyphs were laid out at
};

// Lays out `utf8` in a box of `boxWidth` x `boxHeight` (a width <= 0 never wraps).
TextLayoutResult layoutText(Shaper& shaper, std::string_view utf8, const TextStyle& style, float boxWidth,
                            float boxHeight);

}  // namespace engine::text
