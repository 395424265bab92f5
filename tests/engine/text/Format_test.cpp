/*
 * Checks formatText, which replaces {index,width:spec} placeholders with its arguments. Each table
 * row calls it while the array is being built, so the loops only compare finished strings. The
 * tests go from number specs to literal braces and alignment, and end with placeholders that
 * cannot be honoured, which come out exactly as typed.
 */
#include "engine/text/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using engine::text::formatText;

// Rounding goes half away from zero on the decimal digits as written, not on the binary value: the
// double 2.675 lies just below that number, yet F2 gives 2.68. D rounds a floating argument to a
// whole number first, so 7.5 gives 08, and -0.4 gives 00 with no sign. Text and infinity ignore
// the spec.
TEST(Format, Placeholders) {
    const struct {
        std::string got, expected;
    } cases[] = {
        {formatText("{0} of {1:D2}", 3, 7), "3 of 07"},
        {formatText("{0}  {1:D2}:{2:D2}:{3:D2}", "Refresh in:", 5, 3, 9), "Refresh in:  05:03:09"},
        {formatText("{1}{0}{1}", "a", "b"), "bab"},
        {formatText("{0:D}|{0:D5}|{1:d3}", -42, 1234), "-42|-00042|1234"},
        {formatText("{0:f1}", 3), "3.0"},
        {formatText("{0:f1}", 1.5f), "1.5"},
        {formatText("{0:F2}|{1:F2}|{2:F0}|{3:F0}", 3.14159, 2.675, 2.5, -2.5), "3.14|2.68|3|-3"},
        {formatText("{0:F1}", 0.45f), "0.5"},
        {formatText("{0:F}|{1:N}", 2, 1234.5), "2.00|1,234.50"},
        {formatText("{0:N0}|{1:N0}|{2:N2}", 1234567, 999.5, -1234.567), "1,234,567|1,000|-1,234.57"},
        {formatText("{0:N0}", std::numeric_limits<std::int64_t>::max()), "9,223,372,036,854,775,807"},
        {formatText("{0:F1}", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808.0"},
        {formatText("{0:D2}|{1:D2}", 7.5, -0.4), "08|00"},
        {formatText("{0}|{1}|{2}|{3}", 0.1f, 0.1, 1e15, 1e-5), "0.1|0.1|1E+15|1E-05"},
        {formatText("{0}|{1}|{2}", true, false, -0.0), "True|False|0"},
        {formatText("{0}|{1}", 42u, -7L), "42|-7"},
        {formatText("{0:D2}|{0:F2}", "text"), "text|text"},
        {formatText("{0:N0}|{0}|{0:F1}", std::numeric_limits<double>::infinity()),
         "Infinity|Infinity|Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Format, BracesAndAlignment) {
    EXPECT_EQ(formatText("{{{0}}}", 5), "{5}");
    EXPECT_EQ(formatText("{{0}} }}{{"), "{0} }{");
    // A positive width pads on the left, a negative one on the right, and longer text is never
    // cut.
    EXPECT_EQ(formatText("[{0,5}|{1,-4}|{2,2}]", 42, "ab", "long"), "[   42|ab  |long]");
    // The spec runs before the padding: 7 becomes 07, then fills four columns.
    EXPECT_EQ(formatText("[{0,4:D2}]", 7), "[  07]");
    // Width counts characters, not bytes.
    EXPECT_EQ(formatText("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");
}

// One bad placeholder does not spoil the rest: in "{ {0}" the lone brace stays and the argument is
// still filled in. 1e30 with D2 is copied because it does not fit a 64-bit integer.
TEST(Format, MalformedPlaceholdersAreCopiedThrough) {
    const struct {
        std::string got, expected;
    } cases[] = {
        {formatText("{1}", 1), "{1}"},
        {formatText("no args {0}"), "no args {0}"},
        {formatText("{x}|{-1}|{}", 1), "{x}|{-1}|{}"},
        {formatText("{0:Q}|{0:F100}|{0:G3}|{0:D2x}", 1), "{0:Q}|{0:F100}|{0:G3}|{0:D2x}"},
        {formatText("{0,}|{0,x}|{0,99999}|{0 x}", 1), "{0,}|{0,x}|{0,99999}|{0 x}"},
        {formatText("{0", 1), "{0"},
        {formatText("a}b{", 1), "a}b{"},
        {formatText("{ {0}", 7), "{ 7"},
        {formatText("{0:D2}", 1e30), "{0:D2}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

}  // namespace
