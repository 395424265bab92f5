#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversion of one table cell to a field's type, by the table format's rules.
namespace arcroll::TableCell {

// An integer ("7", " -3 "), or a decimal number that is whole ("7.0"); nullopt otherwise.
std::optional<int> ToInt(std::string_view cell);
// An integer 0 to 255.
std::optional<std::uint8_t> ToByte(std::string_view cell);
// A decimal number with '.' as the decimal point and ',' grouping thousands.
std::optional<float> ToFloat(std::string_view cell);
std::optional<double> ToDouble(std::string_view cell);
// Doubled quotes become one; then a text of 3 or more characters wrapped in quotes loses them.
std::string ToText(std::string_view cell);
// Every pair of double quotes as one (grid tables keep outer quotes).
std::string UnescapeQuotes(std::string_view cell);

}  // namespace arcroll::TableCell
