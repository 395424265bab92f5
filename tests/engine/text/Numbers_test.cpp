/*
 * Pins both directions of number conversion: text to integer or floating value, and value to
 * shortest, fixed, grouped or zero-padded text. Parsers report failure as an empty optional, so a
 * rejected input cannot be mistaken for zero. The tests are mostly tables of literal inputs and
 * results, and the shortest form is also fed back through parseDouble to show that no digit is
 * lost.
 */
#include "engine/text/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace engine::text;
using I64 = std::numeric_limits<std::int64_t>;

// Blanks are accepted around the number but not inside it, and one sign at most may come directly
// before the digits. A comma must stand between two digits, so ",123", "123," and "1,,234" fail
// while "1,2345" passes. Both limits of the 64-bit range parse, and one step beyond either gives
// nullopt instead of wrapping.
TEST(Numbers, ParseInt64) {
    const struct {
        const char* text;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {" 42 \t", 42},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {"1,234", 1234},
        {"-1,234,567", -1234567},
        {"1,2345", 12345},  // group sizes are not checked
        {"9223372036854775807", I64::max()},
        {"-9223372036854775808", I64::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {",123", std::nullopt},
        {"123,", std::nullopt},
        {"1,,234", std::nullopt},
        {"1, 234", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"0x10", std::nullopt},
        {"\xEF\xBC\x91", std::nullopt},  // a full-width digit one
    };
    for (const auto& c : cases) {
        // The quotes in the message make an empty or blank input visible when a row fails.
        EXPECT_EQ(parseInt64(c.text), c.expected) << '"' << c.text << '"';
    }
}

// The narrower range is checked as well: 2147483648 fits 64 bits but must be refused here, not cut
// down to an int.
TEST(Numbers, ParseIntRange) {
    EXPECT_EQ(parseInt("2,147,483,647"), 2147483647);
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(parseInt("2147483648"), std::nullopt);
    EXPECT_EQ(parseInt("-2147483649"), std::nullopt);
}

// Digits may be missing on one side of the point but not on both, and an exponent needs at least
// one digit. Commas count only before the point, so "1.2,3" fails. A number too large for a
// double, such as 1e400, is refused and does not turn into infinity; infinity comes only from the
// spelled-out word.
TEST(Numbers, ParseDouble) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1,234.5", 1234.5},
        {"-0.25", -0.25},
        {"1e3", 1000.0},
        {"2.5E-3", 0.0025},
        {"1e+2", 100.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5.0},
        {" 3.25\n", 3.25},
        {"+2", 2.0},
        {"0.1", 0.1},
        {"1,5", 15.0},  // ',' groups thousands in this culture, it is never a decimal point
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2,3", std::nullopt},
        {"1e400", std::nullopt},
        {"0x1p3", std::nullopt},
        {"inf", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseDouble(c.text), c.expected) << '"' << c.text << '"';
    }
    // NaN is unequal even to itself, so it cannot be a row in the table above.
    EXPECT_TRUE(std::isnan(parseDouble("NaN").value()));
    EXPECT_EQ(parseDouble(" infinity"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
}

TEST(Numbers, ParseFloat) {
    EXPECT_EQ(parseFloat("0.1"), 0.1f);
    EXPECT_EQ(parseFloat("-1,024.75"), -1024.75f);
    // 3.5e38 would fit a double but lies above the largest float, about 3.4e38.
    EXPECT_EQ(parseFloat("3.5e38"), std::nullopt);
    EXPECT_EQ(parseFloat("x"), std::nullopt);
}

// The output is the shortest text that still identifies the value in its own type: 0.1f prints as
// 0.1, but the same value widened to double needs 0.10000000149011612. 1e15 switches to exponent
// form, while 1234567890123456, of the same magnitude but with sixteen significant digits, stays
// plain. Exponents have at least two digits, and negative zero loses its sign.
TEST(Numbers, ShortestText) {
    const struct {
        std::string got, expected;
    } cases[] = {
        {toString(0.1), "0.1"},
        {toString(3.0), "3"},
        {toString(-2.5), "-2.5"},
        {toString(0.1 + 0.2), "0.30000000000000004"},
        {toString(-0.0), "0"},
        {toString(1e14), "100000000000000"},
        {toString(1e15), "1E+15"},
        {toString(1234567890123456.0), "1234567890123456"},
        {toString(1.2345678901234568e17), "1.2345678901234568E+17"},
        {toString(1e300), "1E+300"},
        {toString(0.0001), "0.0001"},
        {toString(1e-5), "1E-05"},
        {toString(-1.5e-7), "-1.5E-07"},
        {toString(std::nan("")), "NaN"},
        {toString(-std::numeric_limits<double>::infinity()), "-Infinity"},
        {toString(0.1f), "0.1"},
        {toString(16777216.0f), "16777216"},
        {toString(1e20f), "1E+20"},
        {toString(static_cast<double>(0.1f)), "0.10000000149011612"},
        {toString(-12), "-12"},
        {toString(I64::min()), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
    // Exact equality is intended: the text must read back as the same double, down to 5e-324, the
    // smallest positive one.
    for (double v : {0.1, 1.0 / 3.0, 6.02214076e23, 5e-324, -1e-300, 123.456}) {
        EXPECT_EQ(parseDouble(toString(v)), v) << toString(v);
    }
}

// Halves round away from zero on the decimal digits, so 1.005 gives 1.01 though the stored double
// is slightly smaller. A carry may lengthen the number: 9.995 becomes 10.00, and 999.5 becomes
// 1000 and only then gets its comma. A result that rounds to zero drops its minus sign, and a
// negative count of decimals acts as zero. Padding counts digits without the sign: the smallest
// 64-bit value has 19 digits, so a width of 20 adds one zero.
TEST(Numbers, FixedGroupedAndPadded) {
    const struct {
        std::string got, expected;
    } cases[] = {
        {formatFixed(3.14159, 2), "3.14"},
        {formatFixed(2.675, 2), "2.68"},
        {formatFixed(1.005, 2), "1.01"},
        {formatFixed(0.125, 2), "0.13"},
        {formatFixed(-0.125, 2), "-0.13"},
        {formatFixed(2.5, 0), "3"},
        {formatFixed(0.5, 0), "1"},
        {formatFixed(-0.5, 0), "-1"},
        {formatFixed(0.4, 0), "0"},
        {formatFixed(9.995, 2), "10.00"},
        {formatFixed(-0.001, 2), "0.00"},
        {formatFixed(0.0006, 3), "0.001"},
        {formatFixed(1.5e-10, 3), "0.000"},
        {formatFixed(0.0, 3), "0.000"},
        {formatFixed(1e21, 0), "1000000000000000000000"},
        {formatFixed(1.5, 5), "1.50000"},
        {formatFixed(5.0, -1), "5"},
        {formatFixed(std::nan(""), 2), "NaN"},
        {formatGrouped(1234567, 0), "1,234,567"},
        {formatGrouped(999.5, 0), "1,000"},
        {formatGrouped(-1234.567, 2), "-1,234.57"},
        {formatGrouped(100, 0), "100"},
        {formatGrouped(1000, 0), "1,000"},
        {formatGrouped(-999999.5, 0), "-1,000,000"},
        {formatGrouped(123456.0, 1), "123,456.0"},
        {formatGrouped(0.5, 0), "1"},
        {formatPadded(7, 2), "07"},
        {formatPadded(-7, 2), "-07"},
        {formatPadded(123, 2), "123"},
        {formatPadded(0, 0), "0"},
        {formatPadded(I64::min(), 20), "-09223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

}  // namespace
