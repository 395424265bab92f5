#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace arcroll {

// Typed reads from a parsed bridge message. A member that is missing, null or
// of the wrong kind gives the default. Numbers may come as JSON numbers or as
// texts; either way they are read as text with the en-US rules (thousands
// separators, exponents, surrounding blanks), so "1,234.5", " 7 " and 1e-3 all
// read. Never throws.
class AdSdkUtils {
public:
    using Dictionary = nlohmann::json;

    // A string member; a number or bool member gives its JSON text.
    static std::string GetStringFromDictionary(const Dictionary& dict, std::string_view key,
                                               std::string_view defaultValue = "");
    static double GetDoubleFromDictionary(const Dictionary& dict, std::string_view key, double defaultValue);
    static float GetFloatFromDictionary(const Dictionary& dict, std::string_view key, float defaultValue);
    // An integral number ("3", "3.0", "1,000"); a fraction or a value out of range gives the default.
    static int GetIntFromDictionary(const Dictionary& dict, std::string_view key, int defaultValue);
    static std::int64_t GetLongFromDictionary(const Dictionary& dict, std::string_view key,
                                              std::int64_t defaultValue);
    // true/false, the texts "true"/"false" in any case, or a number (non-zero is true).
    static bool GetBoolFromDictionary(const Dictionary& dict, std::string_view key, bool defaultValue);
};

}  // namespace arcroll
