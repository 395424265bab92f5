/*
 * Converts the text of one table cell to a number or a string. The numeric functions answer
 * nullopt for a cell that does not convert, while the text functions accept any input.
 */
#include "game/data/TableCell.h"

#include <cmath>
#include <limits>

#include "engine/text/Numbers.h"

namespace arcroll::TableCell {

std::optional<int> ToInt(std::string_view cell) {
    if (auto v = engine::text::parseInt(cell)) {
        return v;
    }
    const auto d = engine::text::parseDouble(cell);
    if (!d || !std::isfinite(*d)) {
        return std::nullopt;
    }
    const double nearest = std::round(*d);
    // Whole within a relative tolerance, so "3.0000000001" still counts as 3.
    if (std::abs(*d - nearest) > 1e-6 * std::max(1.0, std::abs(*d))) {
        return std::nullopt;
    }
    // Checked before the cast, since converting a double outside the int range is undefined
    // behaviour.
    if (nearest < static_cast<double>(std::numeric_limits<int>::min()) ||
        nearest > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(nearest);
}

std::optional<std::uint8_t> ToByte(std::string_view cell) {
    // Unlike ToInt, there is no second attempt through parseDouble.
    const auto v = engine::text::parseInt(cell);
    if (!v || *v < 0 || *v > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*v);
}

std::optional<float> ToFloat(std::string_view cell) {
    return engine::text::parseFloat(cell);
}

std::optional<double> ToDouble(std::string_view cell) {
    return engine::text::parseDouble(cell);
}

std::string UnescapeQuotes(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        out.push_back(cell[i]);
        // Skipping the second quote consumes quotes in pairs, so three in a row become two.
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') {
            ++i;
        }
    }
    return out;
}

std::string ToText(std::string_view cell) {
    std::string out = UnescapeQuotes(cell);
    // """hi""" is first unescaped to ""hi"" and then loses the outer pair, leaving "hi" in single
    // quotes marks. A result of just two quotes is kept.
    if (out.size() >= 3 && out.front() == '"' && out.back() == '"') {
        out = out.substr(1, out.size() - 2);
    }
    return out;
}

}  // namespace arcroll::TableCell
