/*
 * Describes how a named column or JSON member is written into a row's field. BindField picks the
 * conversions from the member's C++ type at compile time and stores them as two callbacks, so code
 * holding a TableField needs only the row type, not the field's. Cells go through TableCell, JSON
 * numbers for integer and enum fields through detail::jsonToInt. In each binding a failed
 * conversion returns false and leaves the row's field as it was.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"
#include "game/data/EnumTraits.h"
#include "game/data/TableCell.h"

namespace arcroll {

// One bindable field of a row type: its column/member name, its type name as
// the parse-error message spells it, and how a cell or a JSON member sets it.
// Each row type lists its fields once (`static const std::vector<TableField<Row>>& Fields()`);
// the table parser and the JSON list reader bind by those names.
template <typename Row>
struct TableField {
    std::string name;
    std::string typeName;
    // Converts `cell` and stores it; false when the cell does not convert.
    std::function<bool(Row&, std::string_view cell)> fromCell;
    // Stores a JSON member; false when the member's kind does not fit the field.
    std::function<bool(Row&, const nlohmann::json&)> fromJson;
};

namespace detail {

// Accepts a float only if it is whole: 3.0 gives 3, 3.5 is refused. `out` is written only on
// success, which lets callers pass a row's field directly.
inline bool jsonToInt(const nlohmann::json& j, int& out) {
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d != static_cast<double>(static_cast<std::int64_t>(d)) || d < INT32_MIN || d > INT32_MAX) {
            return false;
        }
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

}  // namespace detail

// The binding of `member` under `name`.
template <typename Row, typename T>
TableField<Row> BindField(std::string name, T Row::*member) {
    TableField<Row> f;
    f.name = std::move(name);
    // Only the branch matching T is instantiated, so the lambdas of the other branches need not
    // compile for it. The callbacks capture the member pointer by value and outlive this call.
    if constexpr (std::is_same_v<T, int>) {
        f.typeName = "Int32";
        f.fromCell = [member](Row& row, std::string_view cell) {
            const auto v = TableCell::ToInt(cell);
            if (v)
                row.*member = *v;
            return v.has_value();
        };
        f.fromJson = [member](Row& row, const nlohmann::json& j) {
            return detail::jsonToInt(j, row.*member);
        };
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        f.typeName = "Byte";
        f.fromCell = [member](Row& row, std::string_view cell) {
            const auto v = TableCell::ToByte(cell);
            if (v)
                row.*member = *v;
            return v.has_value();
        };
        f.fromJson = [member](Row& row, const nlohmann::json& j) {
            // Goes through an int so that the range can be tested before narrowing; a direct cast
            // would turn 256 into 0.
            int v = 0;
            if (!detail::jsonToInt(j, v) || v < 0 || v > 255)
                return false;
            row.*member = static_cast<std::uint8_t>(v);
            return true;
        };
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        f.typeName = std::is_same_v<T, float> ? "Single" : "Double";
        f.fromCell = [member](Row& row, std::string_view cell) {
            if constexpr (std::is_same_v<T, float>) {
                const auto v = TableCell::ToFloat(cell);
                if (v)
                    row.*member = *v;
                return v.has_value();
            } else {
                const auto v = TableCell::ToDouble(cell);
                if (v)
                    row.*member = *v;
                return v.has_value();
            }
        };
        f.fromJson = [member](Row& row, const nlohmann::json& j) {
            // Integers count as numbers here, so a JSON 3 also fills a float or double field.
            if (!j.is_number())
                return false;
            row.*member = j.get<T>();
            return true;
        };
    } else if constexpr (std::is_same_v<T, std::string>) {
        f.typeName = "String";
        // Does not fail: an empty cell stores an empty string.
        f.fromCell = [member](Row& row, std::string_view cell) {
            row.*member = TableCell::ToText(cell);
            return true;
        };
        f.fromJson = [member](Row& row, const nlohmann::json& j) {
            if (!j.is_string())
                return false;
            row.*member = j.get<std::string>();
            return true;
        };
    } else if constexpr (std::is_enum_v<T>) {
        // An enum field needs an EnumTraits specialisation with kTypeName and FromName; without
        // one the binding does not compile.
        f.typeName = std::string(EnumTraits<T>::kTypeName);
        f.fromCell = [member](Row& row, std::string_view cell) {
            const auto text = engine::text::trim(cell);
            if (auto byName = EnumTraits<T>::FromName(text)) {
                row.*member = *byName;
                return true;
            }
            // The name is tried first, then the number. For ShopType, "Ball" and "2" both give
            // Ball. The number is stored as it is, whether or not an enumerator has that value.
            if (auto number = engine::text::parseInt(text)) {
                row.*member = static_cast<T>(*number);
                return true;
            }
            return false;
        };
        f.fromJson = [member](Row& row, const nlohmann::json& j) {
            int v = 0;
            // Here the number comes first, and a string is matched by name only, without trimming:
            // for ShopType, 2 and "Ball" are accepted, but the string "2" is not.
            if (detail::jsonToInt(j, v)) {
                row.*member = static_cast<T>(v);
                return true;
            }
            if (j.is_string()) {
                if (auto byName = EnumTraits<T>::FromName(j.get<std::string>())) {
                    row.*member = *byName;
                    return true;
                }
            }
            return false;
        };
    } else {
        // The condition depends on T, so it fires only when an unsupported type such as bool is
        // bound. A plain `false` could be rejected even with no such binding.
        static_assert(sizeof(T) == 0, "no table binding for this field type");
    }
    return f;
}

}  // namespace arcroll
