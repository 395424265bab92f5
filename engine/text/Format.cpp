#include "engine/text/Format.h"

#include <cmath>
#include <optional>

#include "engine/text/Decimal.h"
#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"

// Composite formatting. A placeholder is "{index[,alignment][:format]}".
// Standard formats: D/d[n] (integer, zero-padded to n digits), F/f[n] (fixed,
// n decimals, 2 by default), N/n[n] (fixed with thousands grouping, 2 by
// default), G/g and R/r without digits (the default text). Texts ignore the
// format, as the culture's own rules do. A floating value under "D" is rounded
// half away from zero first. Anything else - an index with no argument, an
// unknown format, more than 99 decimals, a width over 9999 - is copied through
// as written, so the fault shows on screen instead of taking the screen down.
namespace engine::text {
namespace {

constexpr std::size_t kMaxIndexDigits = 6;
constexpr std::size_t kMaxWidthDigits = 4;
constexpr std::size_t kMaxPrecisionDigits = 2;
constexpr int kMaxPlainExponent = 14;

using Value = std::variant<std::int64_t, double, std::string>;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an unsigned decimal of at most `maxDigits` digits at `s[pos]`.
std::optional<int> readNumber(std::string_view s, std::size_t& pos, std::size_t maxDigits) {
    const std::size_t start = pos;
    int value = 0;
    while (pos < s.size() && isDigit(s[pos])) {
        if (pos - start >= maxDigits) {
            return std::nullopt;
        }
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    if (pos == start) {
        return std::nullopt;
    }
    return value;
}

void skipSpaces(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') {
        ++pos;
    }
}

std::string defaultText(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return toString(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d)) {
            return detail::nonFiniteText(*d);
        }
        return detail::renderGeneral(detail::decimalOf(*d), kMaxPlainExponent);
    }
    return std::get<std::string>(v);
}

std::string fixedText(const Value& v, int decimals, bool grouped) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return detail::renderFixed(detail::decimalOf(*i), decimals, grouped);
    }
    const double d = std::get<double>(v);
    return grouped ? formatGrouped(d, decimals) : formatFixed(d, decimals);
}

std::optional<std::string> paddedText(const Value& v, int digits) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        return formatPadded(*i, digits);
    }
    const double d = std::get<double>(v);
    if (!std::isfinite(d)) {
        return detail::nonFiniteText(d);
    }
    const double r = std::round(d);  // half away from zero
    if (!(std::fabs(r) < 9.2e18)) {
        return std::nullopt;
    }
    return formatPadded(static_cast<std::int64_t>(r), digits);
}

// The text of one argument under `spec`; nullopt when the format is not understood.
std::optional<std::string> formatValue(const Value& v, std::string_view spec) {
    if (spec.empty() || std::holds_alternative<std::string>(v)) {
        return defaultText(v);
    }
    const char kind = spec[0];
    std::optional<int> precision;
    if (spec.size() > 1) {
        std::size_t pos = 1;
        precision = readNumber(spec, pos, kMaxPrecisionDigits);
        if (!precision || pos != spec.size()) {
            return std::nullopt;
        }
    }
    switch (kind) {
        case 'D':
        case 'd':
            return paddedText(v, precision.value_or(0));
        case 'F':
        case 'f':
            return fixedText(v, precision.value_or(2), false);
        case 'N':
        case 'n':
            return fixedText(v, precision.value_or(2), true);
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            if (precision) {
                return std::nullopt;
            }
            return defaultText(v);
        default:
            return std::nullopt;
    }
}

// Expands the placeholder whose text between the braces is `body`; false when it is malformed.
bool expand(std::string_view body, std::initializer_list<FormatArg> args, std::string& out) {
    std::size_t pos = 0;
    skipSpaces(body, pos);
    const auto index = readNumber(body, pos, kMaxIndexDigits);
    if (!index || static_cast<std::size_t>(*index) >= args.size()) {
        return false;
    }
    skipSpaces(body, pos);
    int width = 0;
    bool leftAlign = false;
    if (pos < body.size() && body[pos] == ',') {
        ++pos;
        skipSpaces(body, pos);
        if (pos < body.size() && body[pos] == '-') {
            leftAlign = true;
            ++pos;
        }
        const auto w = readNumber(body, pos, kMaxWidthDigits);
        if (!w) {
            return false;
        }
        width = *w;
        skipSpaces(body, pos);
    }
    std::string_view spec;
    if (pos < body.size()) {
        if (body[pos] != ':') {
            return false;
        }
        spec = body.substr(pos + 1);
    }
    const auto text = formatValue((args.begin() + *index)->value(), spec);
    if (!text) {
        return false;
    }
    const std::size_t length = utf8Length(*text);
    const std::size_t pad = static_cast<std::size_t>(width) > length ? width - length : 0;
    if (!leftAlign) {
        out.append(pad, ' ');
    }
    out += *text;
    if (leftAlign) {
        out.append(pad, ' ');
    }
    return true;
}

}  // namespace

std::string formatList(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t brace = format.find_first_of("{}", i);
        if (brace == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, brace - i));
        i = brace;
        const bool doubled = i + 1 < format.size() && format[i + 1] == format[i];
        if (format[i] == '}' || doubled) {
            // "{{" and "}}" are literal braces; so is a stray '}'.
            out.push_back(format[i]);
            i += doubled ? 2 : 1;
            continue;
        }
        const std::size_t next = format.find_first_of("{}", i + 1);
        if (next == std::string_view::npos || format[next] == '{') {
            // An unclosed '{' stays literal and the text after it is still scanned.
            out.push_back('{');
            ++i;
            continue;
        }
        const std::string_view whole = format.substr(i, next - i + 1);
        if (!expand(whole.substr(1, whole.size() - 2), args, out)) {
            out.append(whole);
        }
        i = next + 1;
    }
    return out;
}

}  // namespace engine::text
