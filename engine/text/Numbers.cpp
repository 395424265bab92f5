#include "engine/text/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/text/Decimal.h"

// Printing; the rounding rules are described in Numbers.h.
namespace engine::text {
namespace {

// Doubles keep 15 places before switching to E notation; the same layout is
// used for floats so a float and the double it promotes to print alike.
constexpr int kMaxPlainExponent = 14;

std::string fixed(double value, int decimals, bool grouped) {
    if (!std::isfinite(value)) {
        return detail::nonFiniteText(value);
    }
    decimals = std::max(0, decimals);
    detail::Decimal d = detail::decimalOf(value);
    detail::roundHalfAway(d, decimals);
    return detail::renderFixed(d, decimals, grouped);
}

}  // namespace

std::string toString(double value) {
    if (!std::isfinite(value)) {
        return detail::nonFiniteText(value);
    }
    return detail::renderGeneral(detail::decimalOfDouble(value), kMaxPlainExponent);
}

std::string toString(float value) {
    if (!std::isfinite(value)) {
        return detail::nonFiniteText(value);
    }
    return detail::renderGeneral(detail::decimalOfFloat(value), kMaxPlainExponent);
}

std::string toString(std::int64_t value) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string toString(int value) {
    return toString(static_cast<std::int64_t>(value));
}

std::string formatFixed(double value, int decimals) {
    return fixed(value, decimals, false);
}

std::string formatGrouped(double value, int decimals) {
    return fixed(value, decimals, true);
}

std::string formatPadded(std::int64_t value, int digits) {
    detail::Decimal d = detail::decimalOf(value);
    std::string out = d.negative ? "-" : "";
    if (static_cast<int>(d.digits.size()) < digits) {
        out.append(static_cast<std::size_t>(digits) - d.digits.size(), '0');
    }
    out += d.digits;
    return out;
}

}  // namespace engine::text
