#pragma once

#include <cstdint>
#include <string>

// Internal to engine/text: numbers as decimal digit strings, so that rounding
// and grouping work on the digits a player would read, never on binary
// fractions and never through the process C locale.
namespace engine::text::detail {

// value = 0.d1d2d3... x 10^intLen, with the sign kept apart.
struct Decimal {
    bool negative = false;
    std::string digits = "0";  // no leading zeros; "0" alone for zero
    int intLen = 1;            // digits before the decimal point; may be <= 0 or beyond digits
};

// The shortest digits that read back as `value` (a double that is exactly a
// float uses the float's shortest digits, see Numbers.h). `value` must be finite.
Decimal decimalOf(double value);
// The shortest digits that read back as `value` as a double. `value` must be finite.
Decimal decimalOfDouble(double value);
// The shortest digits that read back as `value` as a float. `value` must be finite.
Decimal decimalOfFloat(float value);
// The exact digits of `value`.
Decimal decimalOf(std::int64_t value);

// Rounds to `decimals` places after the point, half away from zero.
void roundHalfAway(Decimal& d, int decimals);
// Exactly `decimals` places after the point, optionally with ',' between thousands.
std::string renderFixed(const Decimal& d, int decimals, bool grouped);
// The general layout: plain digits, or d.dddE+XX when the point is far out.
// `maxPlain` is the largest exponent still written without E.
std::string renderGeneral(const Decimal& d, int maxPlain);
// "NaN", "Infinity" or "-Infinity".
std::string nonFiniteText(double value);

}  // namespace engine::text::detail
