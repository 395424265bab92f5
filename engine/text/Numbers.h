#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number parsing and printing with the en-US rules: '.' is the decimal point,
// ',' groups thousands (accepted when parsing, written by "N" formats).
// Nothing here reads the process C locale.
//
// Parsing: ASCII whitespace around the number and one leading '+' or '-' are
// allowed. A ',' is taken as a thousands separator only between two digits of
// the integer part; group sizes are not checked ("1,2345" reads as 12345).
// Decimals also accept ".5", "5." and an exponent, and the words "NaN",
// "Infinity" and "-Infinity" (any case); a value beyond the type's range is nullopt.
//
// Printing: fixed and grouped formats round the shortest decimal text of the
// value half away from zero, so 2.675 prints as "2.68" and 0.125 as "0.13", the
// digits a designer typed rather than the binary fraction behind them. A double
// that is exactly a float (every float argument is promoted on the way in) is
// read through its float digits: 0.45f with one decimal is "0.5". A result that
// rounds to zero has no minus sign ("-0.001" with "F2" is "0.00"). Non-finite
// values print as "NaN", "Infinity" and "-Infinity".
namespace engine::text {

// Parses an integer ("1,234", "-5", " 42 "); nullopt when the text is not one or overflows.
std::optional<std::int64_t> parseInt64(std::string_view text);
// Parses an int; nullopt when the text is not one or does not fit.
std::optional<int> parseInt(std::string_view text);
// Parses a decimal number ("1,234.5", "-0.25", "1e3"); nullopt when the text is not one.
std::optional<double> parseDouble(std::string_view text);
// Parses a float; nullopt when the text is not one.
std::optional<float> parseFloat(std::string_view text);

// The shortest text that reads back as the same value ("0.1", "3", "-2.5").
// Scientific notation ("1E+15", "1E-05") only when the point is 15 or more places
// right or more than 4 places left of the first digit. Negative zero prints "0".
std::string toString(double value);
// The shortest text that reads back as the same float ("0.1" for 0.1f).
std::string toString(float value);
// Decimal digits with a leading '-' for negatives.
std::string toString(std::int64_t value);
// Decimal digits with a leading '-' for negatives.
std::string toString(int value);
// Fixed decimals without grouping ("F2": 3.14159 -> "3.14"); rounds half away from zero.
std::string formatFixed(double value, int decimals);
// Fixed decimals with thousands grouping ("N0": 1234567 -> "1,234,567").
std::string formatGrouped(double value, int decimals);
// At least `digits` digits, zero-padded ("D2": 7 -> "07", -7 -> "-07").
std::string formatPadded(std::int64_t value, int digits);

}  // namespace engine::text
