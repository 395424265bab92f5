/*
 * Tests layoutText, which breaks text into lines, places them in a box and returns positioned
 * glyphs. The fixture fixes the font and size, so each test varies only the text, the box, the
 * anchor or wrapping. Expected widths are mostly measured first with an unlimited layout and then
 * scaled, which keeps the tests free of exact font metrics. Line bounds and glyph clusters are
 * code point offsets into the whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

using namespace engine::text;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // A boxWidth of 0 sets no limit, which the tests use to measure the natural width of a text.
    TextLayoutResult layout(const std::string& text, float boxWidth,
                            TextAnchor anchor = TextAnchor::UpperLeft, bool wrap = true,
                            float boxHeight = 400.0f) {
        TextStyle style;
        style.chain = FontLibrary::shared().chain("Noto Sans");
        style.size = 32.0f;
        style.anchor = anchor;
        style.wrap = wrap;
        return layoutText(shaper_, text, style, boxWidth, boxHeight);
    }
    // The x of each code point's glyph (first glyph of its cluster).
    static std::map<std::uint32_t, float> xByCluster(const TextLayoutResult& r) {
        std::map<std::uint32_t, float> out;
        for (const auto& g : r.glyphs) {
            // emplace leaves an existing entry alone, so the first glyph of a cluster wins.
            out.emplace(g.cluster, g.x);
        }
        return out;
    }
    Shaper shaper_{FontLibrary::shared()};
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsEveryLineInsideTheBox) {
    const float oneLine = layout("one two three four", 0.0f).width;
    // At 60 percent of its natural width the text cannot fit on one line. The small tolerances
    // below absorb float rounding.
    const TextLayoutResult r = layout("one two three four", oneLine * 0.6f);
    ASSERT_GE(r.lines.size(), 2u);
    for (const auto& line : r.lines) {
        EXPECT_LE(line.width, oneLine * 0.6f + 0.01f);
        EXPECT_NE(utf8Decode("one two three four")[line.start], U' ')
            << "no line starts with the break's space";
    }
    EXPECT_EQ(r.lines[0].start, 0u);
    EXPECT_GT(r.lines[1].baseline, r.lines[0].baseline);
    EXPECT_FALSE(layout("one two three four", oneLine * 0.6f, TextAnchor::UpperLeft, false).lines.size() > 1)
        << "wrapping off keeps one line";
}

// With no space to break at, the line is cut between letters. Each line must still advance, or the
// layout of an overlong word would never end.
TEST_F(TextLayoutTest, AWordWiderThanTheBoxBreaksBetweenLetters) {
    const TextLayoutResult r = layout("abcdefghijklmnop", 100.0f);
    ASSERT_GT(r.lines.size(), 1u);
    for (const auto& line : r.lines) {
        EXPECT_LE(line.width, 100.01f);
        EXPECT_GT(line.end, line.start) << "every line takes at least one letter";
    }
}

TEST_F(TextLayoutTest, NewlinesStartParagraphs) {
    const TextLayoutResult r = layout("first\nsecond\n\nfourth", 0.0f);
    ASSERT_EQ(r.lines.size(), 4u);
    // The newline belongs to neither line: "first" covers 0 to 4, the break is 5 and "second"
    // starts at 6. The two breaks at 12 and 13 leave an empty line between them, so "fourth"
    // starts at 14.
    EXPECT_EQ(r.lines[1].start, 6u);
    EXPECT_EQ(r.lines[2].start, r.lines[2].end) << "an empty line still takes its height";
    EXPECT_EQ(r.lines[3].start, 14u);
}

TEST_F(TextLayoutTest, AnchorsAlignLinesAndBlock) {
    struct Case {
        TextAnchor anchor;
        float leftFraction;  // where the free width goes
        float topFraction;
    };
    const float boxW = 500.0f;
    const float boxH = 300.0f;
    for (const Case c :
         {Case{TextAnchor::UpperLeft, 0.0f, 0.0f}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
          Case{TextAnchor::LowerRight, 1.0f, 1.0f}, Case{TextAnchor::UpperCenter, 0.5f, 0.0f}}) {
        const TextLayoutResult r = layout("Score", boxW, c.anchor, true, boxH);
        ASSERT_EQ(r.lines.size(), 1u);
        const auto& line = r.lines[0];
        EXPECT_NEAR(line.left, (boxW - line.width) * c.leftFraction, 0.01f) << static_cast<int>(c.anchor);
        // The result holds baselines, not the top of the block. Subtracting the baseline of the
        // same text anchored at the top leaves just the vertical shift; the other box height of
        // that layout does not matter, since its top fraction is 0.
        const float blockTop = r.lines[0].baseline - layout("Score", boxW).lines[0].baseline;
        EXPECT_NEAR(blockTop, (boxH - r.height) * c.topFraction, 0.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(r.glyphs.front().x, line.left, 3.0f);
    }
}

TEST_F(TextLayoutTest, DigitsInsideRightToLeftTextReadLeftToRight) {
    for (const char* text :
         {"\u0645\u0631\u062d\u0628\u0627 123", "\u05e9\u05dc\u05d5\u05dd 123", "abc \u05d0\u05d1 456"}) {
        const std::u32string t = utf8Decode(text);
        const auto x = xByCluster(layout(text, 0.0f));
        // The first digit is 1 in two of the texts and 4 in the third.
        const std::size_t d = t.find(U'1') != std::u32string::npos ? t.find(U'1') : t.find(U'4');
        // Checked first because at() throws when a code point has no glyph.
        ASSERT_TRUE(x.count(d) && x.count(d + 1) && x.count(d + 2)) << text;
        EXPECT_LT(x.at(d), x.at(d + 1)) << text;
        EXPECT_LT(x.at(d + 1), x.at(d + 2)) << text;
    }
    // The Hebrew word itself reads right to left, and sits right of the digits in a right-to-left line.
    const std::u32string t = utf8Decode("\u05e9\u05dc\u05d5\u05dd 123");
    const auto x = xByCluster(layout("\u05e9\u05dc\u05d5\u05dd 123", 0.0f));
    // Letters are code points 0 to 3 and digits 5 to 7, so the first letter must be right of the
    // last one, and that one right of the digit 2.
    EXPECT_GT(x.at(0), x.at(3));
    EXPECT_GT(x.at(3), x.at(6));
}

// A box of one and a half words holds one word but not two. Each word is four letters plus a
// space, which gives the starts 0, 5 and 10. Reversing the whole text before breaking it would put
// the last word on top.
TEST_F(TextLayoutTest, WrappedRightToLeftLinesKeepLogicalOrderTopDown) {
    const std::string word = "\u05e9\u05dc\u05d5\u05dd";
    const std::string text = word + " " + word + " " + word;
    const float w = layout(word, 0.0f).width;
    const TextLayoutResult r = layout(text, w * 1.5f);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0].start, 0u);
    EXPECT_EQ(r.lines[1].start, 5u);
    EXPECT_EQ(r.lines[2].start, 10u);
}

// The one line gives callers such as a text cursor a baseline even when there is nothing to draw.
TEST_F(TextLayoutTest, EmptyTextHasOneEmptyLine) {
    const TextLayoutResult r = layout("", 200.0f);
    EXPECT_TRUE(r.glyphs.empty());
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.width, 0.0f);
}

}  // namespace
