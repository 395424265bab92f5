/*
 * Turns one paragraph into embedding levels with FriBidi, then cuts a range of it into equal-level
 * runs and puts them in visual order. Levels are resolved over the whole paragraph, and a line is
 * then a range of it, so one `BidiParagraph` can serve several lines. Only the order of the runs
 * changes: each keeps its logical start and end.
 */
#include "engine/text/BidiRuns.h"

#include <fribidi.h>

#include <algorithm>

namespace engine::text {

BidiParagraph resolveBidi(std::u32string_view text, BaseDirection base) {
    BidiParagraph out;
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    // Level 0 everywhere is also the answer when FriBidi fails below, so `levels` matches the
    // text's length on every return.
    out.levels.assign(text.size(), 0);
    FriBidiParType dir = base == BaseDirection::LeftToRight   ? FRIBIDI_PAR_LTR
                         : base == BaseDirection::RightToLeft ? FRIBIDI_PAR_RTL
                                                              : FRIBIDI_PAR_ON;
    if (n == 0) {
        out.rtl = base == BaseDirection::RightToLeft;
        return out;
    }
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    // `dir` goes in as the requested direction and comes back resolved. The result is the highest
    // level plus one, so 0 can only mean failure.
    const FriBidiLevel max =
        fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data());
    if (max == 0) {
        // FriBidi failed (out of memory): fall back to plain left to right.
        out.rtl = false;
        return out;
    }
    out.rtl = FRIBIDI_IS_RTL(dir);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.levels[i] = static_cast<std::uint8_t>(levels[i]);
    }
    return out;
}

std::vector<BidiRun> visualRuns(const BidiParagraph& paragraph, std::size_t start, std::size_t end) {
    std::vector<BidiRun> runs;
    end = std::min(end, paragraph.levels.size());
    // A range that is empty after the clamp yields no runs.
    for (std::size_t i = start; i < end;) {
        std::size_t j = i + 1;
        while (j < end && paragraph.levels[j] == paragraph.levels[i]) {
            ++j;
        }
        runs.push_back({i, j, paragraph.levels[i]});
        i = j;
    }
    if (runs.empty()) {
        return runs;
    }
    // Rule L2: from the highest level down to the lowest odd one, reverse every
    // maximal sequence of runs at that level or above.
    std::uint8_t highest = 0;
    // 255 marks that no odd level was seen; the runs are then already in visual order.
    std::uint8_t lowestOdd = 255;
    for (const auto& r : runs) {
        highest = std::max(highest, r.level);
        if (r.rtl()) {
            lowestOdd = std::min(lowestOdd, r.level);
        }
    }
    if (lowestOdd == 255) {
        return runs;
    }
    // For right-to-left text with a number inside, runs A, B, C have levels 1, 2, 1. Level 2
    // reverses B alone, which changes nothing; level 1 reverses all three, giving C, B, A.
    for (int level = highest; level >= lowestOdd; --level) {
        for (std::size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < runs.size() && runs[j].level >= level) {
                ++j;
            }
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return runs;
}

std::vector<BidiRun> visualRuns(std::u32string_view text, BaseDirection base) {
    const BidiParagraph p = resolveBidi(text, base);
    return visualRuns(p, 0, text.size());
}

}  // namespace engine::text
