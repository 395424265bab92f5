/*
 * Lays out text in two passes over decoded code points. The first splits paragraphs, resolves
 * direction, measures and breaks lines, then shapes each line and parks it in a pending list. The
 * second needs the number of lines for the block height, so it runs afterwards and sets baselines,
 * left edges and glyph positions. Shaping works with paragraph indices; the paragraph offset turns
 * them into whole-text indices in the result.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <string>

#include "engine/text/Utf8.h"

namespace engine::text {

namespace {

// Decides both where a line may break and what is trimmed from its end. The no-break space U+00A0
// is not listed, so it does neither.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Ideographs and kana break anywhere; that is how CJK lines wrap.
bool isIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool canBreakAfter(std::u32string_view p, std::size_t k) {
    if (k + 1 >= p.size()) {
        return true;
    }
    const char32_t c = p[k];
    const char32_t next = p[k + 1];
    return isSpace(c) || c == U'-' || isIdeographic(c) || isIdeographic(next);
}

struct Paragraph {
    std::size_t offset;  // first code point in the whole text
    std::u32string_view text;
};

// The pieces are views into `all`, which must outlive them. The loop runs one past the end so that
// the end closes the last paragraph: "a\r\nb" gives "a" at 0 and "b" at 3, and empty text gives
// one empty paragraph.
std::vector<Paragraph> splitParagraphs(std::u32string_view all) {
    std::vector<Paragraph> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == U'\n') {
            std::size_t end = i;
            if (end > start && all[end - 1] == U'\r') {
                --end;
            }
            out.push_back({start, all.substr(start, end - start)});
            start = i + 1;
        }
    }
    return out;
}

// Line ends [start, end) of one paragraph, greedy, in code point indices of the paragraph.
std::vector<std::pair<std::size_t, std::size_t>> breakLines(std::u32string_view p,
                                                            const std::vector<float>& adv, float maxWidth) {
    // With "ab cd", 10 per code point and a limit of 35, the "c" would reach 40, so the line ends
    // after the space: [0, 3), then [3, 5).
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t lineStart = 0;
    while (lineStart < p.size()) {
        float width = 0.0f;
        std::size_t lastBreak = std::string::npos;
        std::size_t k = lineStart;
        std::size_t end = p.size();
        for (; k < p.size(); ++k) {
            // Trailing spaces hang past the edge rather than forcing a break.
            if (maxWidth > 0.0f && !isSpace(p[k]) && k > lineStart && width + adv[k] > maxWidth) {
                // A word with no break before the limit is cut in the middle, at k.
                end = lastBreak != std::string::npos ? lastBreak + 1 : k;
                break;
            }
            width += adv[k];
            if (canBreakAfter(p, k)) {
                lastBreak = k;
            }
        }
        lines.emplace_back(lineStart, end);
        lineStart = end;
    }
    // An empty paragraph still yields a line, so blank lines take up height.
    if (lines.empty()) {
        lines.emplace_back(0, 0);
    }
    return lines;
}

}  // namespace

TextLayoutResult layoutText(Shaper& shaper, std::string_view utf8, const TextStyle& style, float boxWidth,
                            float boxHeight) {
    TextLayoutResult result;
    result.size = style.size;
    const std::u32string all = utf8Decode(utf8);
    // Line metrics come from the primary face alone; fallback faces do not change the spacing.
    const FaceMetrics& m = shaper.fonts().metrics(style.chain.primary());
    const float ascent = m.ascender * style.size;
    const float descent = -m.descender * style.size;
    const float lineHeight = m.lineHeight * style.size * style.lineSpacing;
    // Zero switches off both the measuring pass below and the limit in breakLines.
    const float wrapWidth = style.wrap ? boxWidth : 0.0f;

    struct PendingLine {
        TextLine line;
        std::vector<ShapedRun> shaped;  // visual order, clusters relative to the paragraph
        std::size_t offset;
    };
    std::vector<PendingLine> pending;

    for (const Paragraph& para : splitParagraphs(all)) {
        const BidiParagraph bidi = resolveBidi(para.text, style.direction);
        std::vector<float> adv(para.text.size(), 0.0f);
        if (wrapWidth > 0.0f) {
            // Widths in logical order come from shaping each level run once.
            for (std::size_t i = 0; i < para.text.size();) {
                std::size_t j = i + 1;
                // Extends to the end of the equal levels; an odd level is right-to-left.
                while (j < para.text.size() && bidi.levels[j] == bidi.levels[i]) {
                    ++j;
                }
                Shaper::logicalAdvances(
                    shaper.shape(para.text, i, j, (bidi.levels[i] & 1u) != 0, style.chain, style.size), 0,
                    adv);
                i = j;
            }
        }
        for (auto [s, e] : breakLines(para.text, adv, wrapWidth)) {
            // Trimming before shaping keeps trailing spaces out of the width, so centred and
            // right-aligned lines sit by their visible text.
            std::size_t visibleEnd = e;
            while (visibleEnd > s && isSpace(para.text[visibleEnd - 1])) {
                --visibleEnd;
            }
            PendingLine pl;
            pl.offset = para.offset;
            pl.line.start = para.offset + s;
            pl.line.end = para.offset + visibleEnd;
            pl.line.runs = visualRuns(bidi, s, visibleEnd);
            for (BidiRun& run : pl.line.runs) {
                // Each line is shaped again on its own so joins and kerning never reach across a break.
                std::u32string_view lineText = para.text.substr(0, visibleEnd);
                for (ShapedRun& sr :
                     shaper.shape(lineText, run.start, run.end, run.rtl(), style.chain, style.size)) {
                    pl.line.width += sr.advance;
                    pl.shaped.push_back(std::move(sr));
                }
                // Shifted after shaping, because shape takes indices into the paragraph.
                run.start += para.offset;
                run.end += para.offset;
            }
            pending.push_back(std::move(pl));
        }
    }

    const auto lineCount = static_cast<float>(pending.size());
    // Three lines of height 40 with ascent 30 and descent 10 make 2 * 40 + 40 = 120.
    result.height = pending.empty() ? 0.0f : (lineCount - 1.0f) * lineHeight + ascent + descent;
    // Relies on the order of the enum values: MiddleRight is 5, giving column 2 and row 1.
    const int column = static_cast<int>(style.anchor) % 3;
    const int row = static_cast<int>(style.anchor) / 3;
    float top = 0.0f;
    if (row == 1) {
        // A block taller than the box gets a negative top and spills evenly: height 120 in a box
        // of 100 starts at -10.
        top = (boxHeight - result.height) * 0.5f;
    } else if (row == 2) {
        top = boxHeight - result.height;
    }
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PendingLine& pl = pending[i];
        TextLine& line = pl.line;
        line.baseline = top + ascent + static_cast<float>(i) * lineHeight;
        if (column == 1) {
            line.left = (boxWidth - line.width) * 0.5f;
        } else if (column == 2) {
            line.left = boxWidth - line.width;
        }
        result.width = std::max(result.width, line.width);
        float pen = line.left;
        for (const ShapedRun& sr : pl.shaped) {
            for (const ShapedGlyph& g : sr.glyphs) {
                // Offsets move the drawn glyph but not the pen. offsetY points up while y grows
                // downwards, hence the subtraction.
                result.glyphs.push_back({sr.face, g.index, static_cast<std::uint32_t>(pl.offset + g.cluster),
                                         pen + g.offsetX, line.baseline - g.offsetY});
                pen += g.advance;
            }
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

}  // namespace engine::text
