/*
 * Reads typed values out of a parsed JSON message and falls back to the caller's default when a
 * member does not fit. Lookups go through member, which folds a missing key, a null and a
 * non-object into one null result. The numeric reads then turn the member into text and parse
 * that, so a JSON number and a quoted one follow the same path. No state is kept between calls.
 */
#include "game/ads/AdSdkUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/text/Numbers.h"

namespace arcroll {
namespace {

// The pointer leads into dict itself, so it is valid only while dict lives and is not changed.
const nlohmann::json* member(const nlohmann::json& dict, std::string_view key) {
    if (!dict.is_object()) {
        return nullptr;
    }
    auto it = dict.find(key);
    return it == dict.end() || it->is_null() ? nullptr : &*it;
}

// The member as the text a number would be read from.
std::optional<std::string> numberText(const nlohmann::json& dict, std::string_view key) {
    const nlohmann::json* value = member(dict, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number()) {
        return value->dump();
    }
    // Booleans, arrays and objects have no number text, so a numeric read of true gives the
    // default, not 1.
    return std::nullopt;
}

std::optional<double> readDouble(const nlohmann::json& dict, std::string_view key) {
    auto text = numberText(dict, key);
    return text ? engine::text::parseDouble(*text) : std::nullopt;
}

std::optional<std::int64_t> readIntegral(const nlohmann::json& dict, std::string_view key) {
    auto text = numberText(dict, key);
    if (!text) {
        return std::nullopt;
    }
    // Tried first because a double holds whole numbers exactly only up to 2^53; 9007199254740993
    // read through a double would lose its last digit.
    if (auto whole = engine::text::parseInt64(*text)) {
        return whole;
    }
    // "3.0" or "3e2": integral values written as decimals.
    auto real = engine::text::parseDouble(*text);
    // "3e2" reads as 300.0 and passes, while "3.5" fails because its truncated value is 3. The
    // 9.2e18 limit lies just below 2^63, which keeps the cast below defined.
    if (!real || !std::isfinite(*real) || std::trunc(*real) != *real || std::fabs(*real) >= 9.2e18) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*real);
}

}  // namespace

std::string AdSdkUtils::GetStringFromDictionary(const Dictionary& dict, std::string_view key,
                                                std::string_view defaultValue) {
    const nlohmann::json* value = member(dict, key);
    if (!value) {
        return std::string(defaultValue);
    }
    // get returns the bare characters; dump would add quotes and escapes.
    if (value->is_string()) {
        return value->get<std::string>();
    }
    if (value->is_number() || value->is_boolean()) {
        return value->dump();
    }
    return std::string(defaultValue);
}

double AdSdkUtils::GetDoubleFromDictionary(const Dictionary& dict, std::string_view key,
                                           double defaultValue) {
    return readDouble(dict, key).value_or(defaultValue);
}

float AdSdkUtils::GetFloatFromDictionary(const Dictionary& dict, std::string_view key, float defaultValue) {
    auto value = readDouble(dict, key);
    // Converting a finite double beyond the float range is undefined, so 1e39 gives the default.
    // An infinity is let through, since float can hold it.
    if (!value || (std::isfinite(*value) && std::fabs(*value) > std::numeric_limits<float>::max())) {
        return defaultValue;
    }
    return static_cast<float>(*value);
}

int AdSdkUtils::GetIntFromDictionary(const Dictionary& dict, std::string_view key, int defaultValue) {
    auto value = readIntegral(dict, key);
    // Checked in 64 bits before narrowing: 3000000000 gives the default instead of a wrapped
    // negative number.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*value);
}

std::int64_t AdSdkUtils::GetLongFromDictionary(const Dictionary& dict, std::string_view key,
                                               std::int64_t defaultValue) {
    return readIntegral(dict, key).value_or(defaultValue);
}

bool AdSdkUtils::GetBoolFromDictionary(const Dictionary& dict, std::string_view key, bool defaultValue) {
    const nlohmann::json* value = member(dict, key);
    if (!value) {
        return defaultValue;
    }
    if (value->is_boolean()) {
        return value->get<bool>();
    }
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        // The unsigned char parameter matters, because tolower is undefined for negative values,
        // which plain char can give for non-ASCII bytes.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (text == "true")
            return true;
        if (text == "false")
            return false;
    }
    // Texts other than true and false arrive here too, so "1" gives true and "0" gives false. NaN
    // is shut out because it compares unequal to 0.0 and would read as true.
    if (auto number = readDouble(dict, key); number && !std::isnan(*number)) {
        return *number != 0.0;
    }
    return defaultValue;
}

}  // namespace arcroll
