/*
 * Formats numbers by way of a decimal digit string, so rounding and layout work on the digits and
 * not on binary fractions. The `decimalOf` functions build a `Decimal`, `roundHalfAway` shortens
 * it in place, and `renderFixed` or `renderGeneral` writes it out. A `Decimal` stands for 0.DIGITS
 * times ten to the power `intLen`, so `intLen` may be zero or negative, or exceed the number of
 * digits. Infinities and NaN have no such form and belong to `nonFiniteText`.
 */
#include "engine/text/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine::text::detail {
namespace {

// Reads the output of std::to_chars(..., chars_format::scientific): "-d.ddde+XX".
Decimal fromScientific(const char* first, const char* last) {
    Decimal d;
    d.digits.clear();
    const char* p = first;
    if (p != last && *p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p != last && *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits.push_back(*p);
        }
    }
    int exponent = 0;
    if (p != last) {
        ++p;  // 'e'
        if (p != last && *p == '+') {
            ++p;
        }
        std::from_chars(p, last, exponent);
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits == "0") {
        d.intLen = 1;
    } else {
        // Scientific form has one digit before the point, hence the plus one: "1.25e+03" becomes
        // digits "125" with `intLen` 4, which is 1250.
        d.intLen = exponent + 1;
    }
    return d;
}

bool isZero(const std::string& digits) {
    return digits.find_first_not_of('0') == std::string::npos;
}

}  // namespace

Decimal decimalOfDouble(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return fromScientific(buf, res.ptr);
}

Decimal decimalOfFloat(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return fromScientific(buf, res.ptr);
}

Decimal decimalOf(double value) {
    // Formatting arguments arrive as doubles even when the game holds floats;
    // 0.1f would otherwise print as 0.10000000149011612.
    if (std::fabs(value) <= 3.4e38) {
        const float f = static_cast<float>(value);
        // An exact round trip means the double holds a float's value, so the float's shorter
        // digits are used. The range test above keeps the cast defined and also turns NaN away.
        if (static_cast<double>(f) == value) {
            return decimalOfFloat(f);
        }
    }
    return decimalOfDouble(value);
}

Decimal decimalOf(std::int64_t value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    Decimal d;
    const char* p = buf;
    // The sign is taken off the text and the number is never negated, so the smallest int64 works
    // too.
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits.assign(p, static_cast<const char*>(res.ptr));
    d.intLen = static_cast<int>(d.digits.size());
    return d;
}

// Rounds the decimal digits, so 1.005 at two decimals gives 1.01 although its binary value lies
// slightly below. Negative `decimals` round left of the point: 1250 at -2 gives 1300.
void roundHalfAway(Decimal& d, int decimals) {
    const long keep = static_cast<long>(d.intLen) + decimals;
    // Nothing to cut; `renderFixed` supplies the missing zeros.
    if (keep >= static_cast<long>(d.digits.size())) {
        return;
    }
    // The first digit lies beyond the one that decides rounding, so the value is under half a
    // unit: 0.004 at one decimal becomes 0.
    if (keep < 0) {
        d.digits = "0";
        d.intLen = 1;
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through trailing nines. 9.99 at one decimal keeps "99", which turns to "00",
        // gains a leading 1 and becomes "100" with `intLen` 2, so 10.0. With no digits kept, 0.06
        // becomes "1" with `intLen` 0, so 0.1.
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[--i] = '0';
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.intLen;
        } else {
            ++d.digits[i - 1];
        }
    }
    if (d.digits.empty() || isZero(d.digits)) {
        d.digits = "0";
        d.intLen = 1;
    }
}

// Cuts digits past `decimals` without rounding, so `roundHalfAway` has to run first where rounding
// is wanted.
std::string renderFixed(const Decimal& d, int decimals, bool grouped) {
    // Positions outside the stored digits read as zero, which fills both ends: 0.05 is "5" with
    // `intLen` -1, and its first decimal is position -1.
    const auto digitAt = [&](long i) {
        return i >= 0 && i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
    };
    std::string intPart;
    if (d.intLen <= 0) {
        intPart = "0";
    } else {
        intPart.reserve(static_cast<std::size_t>(d.intLen));
        for (long i = 0; i < d.intLen; ++i) {
            intPart.push_back(digitAt(i));
        }
    }
    std::string out;
    out.reserve(intPart.size() + intPart.size() / 3 + static_cast<std::size_t>(decimals) + 2);
    // A negative value rounded to zero prints without its sign.
    if (d.negative && !isZero(d.digits)) {
        out.push_back('-');
    }
    if (grouped) {
        // `lead` is the size of the first group, 1 to 3: seven digits give 1, as in 1,234,567, and
        // six give 3, so no comma comes first.
        const std::size_t lead = intPart.size() % 3 == 0 ? 3 : intPart.size() % 3;
        for (std::size_t i = 0; i < intPart.size(); ++i) {
            if (i >= lead && (i - lead) % 3 == 0) {
                out.push_back(',');
            }
            out.push_back(intPart[i]);
        }
    } else {
        out += intPart;
    }
    if (decimals > 0) {
        out.push_back('.');
        for (long i = 0; i < decimals; ++i) {
            out.push_back(digitAt(d.intLen + i));
        }
    }
    return out;
}

std::string renderGeneral(const Decimal& d, int maxPlain) {
    const int exponent = d.intLen - 1;
    const int digitCount = static_cast<int>(d.digits.size());
    // Plain form also covers numbers whose stored digits reach the units place. With `maxPlain` 6,
    // 12345678 stays plain, but 1e20, stored as "1", prints as 1E+20. At the small end 0.0001 is
    // plain and 0.00001 prints as 1E-05.
    if (isZero(d.digits) || (exponent <= std::max(maxPlain, digitCount - 1) && exponent >= -4)) {
        return renderFixed(d, std::max(0, digitCount - d.intLen), false);
    }
    std::string out;
    if (d.negative) {
        out.push_back('-');
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back('.');
        out.append(d.digits, 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int mag = std::abs(exponent);
    if (mag < 10) {
        out.push_back('0');
    }
    out += std::to_string(mag);
    return out;
}

std::string nonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    // Only the sign is looked at, so a finite value must not be passed in.
    return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace engine::text::detail
