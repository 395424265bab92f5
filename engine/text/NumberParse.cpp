/*
 * Turns text into integers and floating values, giving nullopt for anything that is not entirely a
 * number or does not fit the type. normalise() decides which shapes are accepted and rewrites
 * them, then std::from_chars converts the result and reports overflow. parseInt() narrows
 * parseInt64(), while parseDouble() and parseFloat() share parseFloating(), which handles the NaN
 * and infinity words before normalise() sees the text.
 */
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"

// Parsing; the accepted forms are described in Numbers.h. The text is first
// checked and copied into the plain form std::from_chars reads (no sign '+',
// no separators), so the C locale never enters.
namespace engine::text {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only a is folded, and only A to Z, so b must already be lower case.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (x != b[i]) {
            return false;
        }
    }
    return true;
}

// Copies the number in `text` into `plain`; false when `text` is not a number
// of the requested shape.
bool normalise(std::string_view text, bool decimal, std::string& plain) {
    text = trim(text);
    std::size_t i = 0;
    const std::size_t n = text.size();
    plain.clear();
    plain.reserve(n + 1);
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            plain.push_back('-');
        }
        ++i;
    }
    std::size_t mantissaDigits = 0;
    // A comma is dropped only between two digits, wherever it falls: "1,234" and "12,34" both lose
    // it, while "1,,2" and "5," stop the loop and fail the final length check.
    while (i < n) {
        if (isDigit(text[i])) {
            plain.push_back(text[i]);
            ++mantissaDigits;
            ++i;
        } else if (text[i] == ',' && mantissaDigits > 0 && isDigit(text[i - 1]) && i + 1 < n &&
                   isDigit(text[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    if (decimal && i < n && text[i] == '.') {
        ++i;
        // ".5" becomes "0.5". A lone "." also gets this zero, but the digit count stays 0 and the
        // text is rejected below.
        if (mantissaDigits == 0) {
            plain.push_back('0');
        }
        plain.push_back('.');
        while (i < n && isDigit(text[i])) {
            plain.push_back(text[i]);
            ++mantissaDigits;
            ++i;
        }
        if (plain.back() == '.') {
            plain.pop_back();  // "5." is 5
        }
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (decimal && i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        plain.push_back('e');
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') {
                plain.push_back('-');
            }
            ++i;
        }
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" fail.
        const std::size_t start = i;
        while (i < n && isDigit(text[i])) {
            plain.push_back(text[i]);
            ++i;
        }
        if (i == start) {
            return false;
        }
    }
    // Leftover characters reject the whole text: "12px" stops at the p, and "1.5" stops at the
    // point when decimal is false.
    return i == n;
}

template <typename T>
std::optional<T> parseFloating(std::string_view text) {
    const std::string_view t = trim(text);
    if (equalsNoCase(t, "nan")) {
        return std::numeric_limits<T>::quiet_NaN();
    }
    if (equalsNoCase(t, "infinity") || equalsNoCase(t, "+infinity")) {
        return std::numeric_limits<T>::infinity();
    }
    if (equalsNoCase(t, "-infinity")) {
        return -std::numeric_limits<T>::infinity();
    }
    std::string plain;
    if (!normalise(t, true, plain)) {
        return std::nullopt;
    }
    T value{};
    const char* end = plain.data() + plain.size();
    const auto res = std::from_chars(plain.data(), end, value);
    // A number too large for T, such as 1e999 for a double, comes back as an error code and gives
    // nullopt, not infinity.
    if (res.ec != std::errc() || res.ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<std::int64_t> parseInt64(std::string_view text) {
    std::string plain;
    if (!normalise(text, false, plain)) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = plain.data() + plain.size();
    const auto res = std::from_chars(plain.data(), end, value);
    if (res.ec != std::errc() || res.ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseInt(std::string_view text) {
    const auto v = parseInt64(text);
    // The range is checked in 64 bits before the cast: 2147483648 gives nullopt instead of
    // wrapping to a negative value.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseFloating<double>(text);
}

std::optional<float> parseFloat(std::string_view text) {
    // Converted straight to float, because going through double could round twice.
    return parseFloating<float>(text);
}

}  // namespace engine::text
