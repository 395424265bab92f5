/*
 * Tests how mixed left-to-right and right-to-left text is cut into runs and ordered for display.
 * resolveBidi works out the direction of a whole paragraph, and visualRuns lists the runs from
 * left to right, either for a full text or for one line of a resolved paragraph. Run bounds are
 * code point offsets into the paragraph, end exclusive.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/text/BidiRuns.h"
#include "engine/text/Utf8.h"

using namespace engine::text;

namespace {

// Each expected run is {start, end, level}; an odd level reads right to left, an even one left to
// right.
struct RunCase {
    const char* name;
    const char* text;
    BaseDirection base;
    std::vector<BidiRun> expected;  // visual order
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RunCase; it makes
// failures show the case name.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class BidiRunOrder : public ::testing::TestWithParam<RunCase> {};

TEST_P(BidiRunOrder, RunsComeInVisualOrder) {
    const RunCase& c = GetParam();
    const std::vector<BidiRun> runs = visualRuns(utf8Decode(c.text), c.base);
    // Fatal, because the loop indexes both lists by the same i.
    ASSERT_EQ(runs.size(), c.expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].start, c.expected[i].start) << "run " << i;
        EXPECT_EQ(runs[i].end, c.expected[i].end) << "run " << i;
        EXPECT_EQ(runs[i].level, c.expected[i].level) << "run " << i;
    }
}

// In "ltr_with_rtl_digits" the Hebrew and its space are code points 4 to 7 and the digits 8 to 10,
// so {8, 11, 2} comes before {4, 8, 1}. In "forced_rtl_latin" the paragraph has level 1, which
// lifts the Latin letters to 2, the next even level. The names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Mixed, BidiRunOrder,
    ::testing::Values(
        RunCase{"latin", "hello world", BaseDirection::Auto, {{0, 11, 0}}},
        // Hebrew with digits inside a left-to-right line: the digits keep their own run (level 2), shown
        // left of the Hebrew, so "123" never reads "321".
        RunCase{"ltr_with_rtl_digits",
                "abc \u05d0\u05d1\u05d2 123 def",
                BaseDirection::Auto,
                {{0, 4, 0}, {8, 11, 2}, {4, 8, 1}, {11, 15, 0}}},
        // A right-to-left paragraph: whole line reversed, the digit and Latin runs still left to right.
        RunCase{"rtl_paragraph",
                "\u05e9\u05dc\u05d5\u05dd 123 abc",
                BaseDirection::Auto,
                {{9, 12, 2}, {8, 9, 1}, {5, 8, 2}, {0, 5, 1}}},
        RunCase{"arabic_digits",
                "\u0645\u0631\u062d\u0628\u0627 123",
                BaseDirection::Auto,
                {{6, 9, 2}, {0, 6, 1}}},
        RunCase{"forced_rtl_latin", "abc", BaseDirection::RightToLeft, {{0, 3, 2}}},
        RunCase{"empty", "", BaseDirection::Auto, {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Digits are not strong, so the leading "123" decides nothing. An explicit base direction
// overrides the letters.
TEST(BidiParagraphTest, DirectionFollowsFirstStrongLetter) {
    EXPECT_FALSE(resolveBidi(utf8Decode("123 abc \u05d0")).rtl);
    EXPECT_TRUE(resolveBidi(utf8Decode("123 \u05d0 abc")).rtl);
    EXPECT_TRUE(resolveBidi(utf8Decode("abc"), BaseDirection::RightToLeft).rtl);
}

TEST(BidiParagraphTest, LineSliceReordersOnlyItsOwnRuns) {
    // Two lines of one paragraph: each line's runs reorder within that line.
    const std::u32string text = utf8Decode("ab \u05d0\u05d1 cd \u05d2\u05d3");
    const BidiParagraph p = resolveBidi(text);
    // Code points 0 to 5 are "ab ", two Hebrew letters and a space, which falls back to the
    // paragraph level and so forms a third run.
    const auto first = visualRuns(p, 0, 6);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].start, 0u);
    EXPECT_EQ(first[1].start, 3u);
    EXPECT_TRUE(first[1].rtl());
    const auto second = visualRuns(p, 6, text.size());
    ASSERT_EQ(second.size(), 2u);
    // Offsets still count from the start of the paragraph, not of the line.
    EXPECT_EQ(second[0].start, 6u);
    EXPECT_EQ(second[1].start, 9u);
}

}  // namespace
