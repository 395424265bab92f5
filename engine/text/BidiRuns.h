#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Bidirectional text: embedding levels of one paragraph (FriBidi) and the runs
// of one line in visual order. Shaping alone never reorders, so "123" inside
// right-to-left text only reads right when the digits get a run of their own.
namespace engine::text {

enum class BaseDirection { Auto, LeftToRight, RightToLeft };

// Levels of one paragraph: one per code point; odd levels run right to left.
struct BidiParagraph {
    std::vector<std::uint8_t> levels;
    bool rtl = false;  // the paragraph's own direction
};

// A stretch of equal level: code points [start, end) of the paragraph.
struct BidiRun {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint8_t level = 0;
    bool rtl() const { return (level & 1u) != 0; }
};

// Resolves the levels of `text` (one paragraph, no line breaks inside); Auto takes the first strong letter.
BidiParagraph resolveBidi(std::u32string_view text, BaseDirection base = BaseDirection::Auto);
// The runs of code points [start, end) of a resolved paragraph, in visual order left to right.
std::vector<BidiRun> visualRuns(const BidiParagraph& paragraph, std::size_t start, std::size_t end);
// Both at once for a single-line text.
std::vector<BidiRun> visualRuns(std::u32string_view text, BaseDirection base = BaseDirection::Auto);

}  // namespace engine::text
