#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number parsing and printing with the en-US rules: '.' is the decimal point,
// ',' groups thousands (accepted when parsing, written by "N" formats).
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
std::string toString(double value);
std::string toString(std::int64_t value);
// Fixed decimals without grouping ("F2": 3.14159 -> "3.14"); rounds half away from zero.
std::string formatFixed(double value, int decimals);
// Fixed decimals with thousands grouping ("N0": 1234567 -> "1,234,567").
std::string formatGrouped(double value, int decimals);
// At least `digits` digits, zero-padded ("D2": 7 -> "07", -7 -> "-07").
std::string formatPadded(std::int64_t value, int digits);

}  // namespace engine::text
