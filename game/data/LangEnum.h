#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace arcroll {

// The languages the game ships texts for, in the column order of the Languages
// table; All counts them.
enum class LangEnum {
    English = 0,
    Arabic = 1,
    ChineseSimplified = 2,
    ChineseTraditional = 3,
    French = 4,
    German = 5,
    Indonesian = 6,
    Italian = 7,
    Japanese = 8,
    Korean = 9,
    Portuguese = 10,
    Russian = 11,
    Spanish = 12,
    Thai = 13,
    Vietnamese = 14,
    All = 15,
};

// The language ids (the table's column names), indexed by LangEnum.
inline constexpr std::array<std::string_view, 15> kLangNames = {
    "English",  "Arabic", "ChineseSimplified", "ChineseTraditional",
    "French",   "German", "Indonesian",        "Italian",
    "Japanese", "Korean", "Portuguese",        "Russian",
    "Spanish",  "Thai",   "Vietnamese",
};

// The id of `lang` ("" for All).
constexpr std::string_view LangName(LangEnum lang) {
    const auto index = static_cast<std::size_t>(lang);
    return index < kLangNames.size() ? kLangNames[index] : std::string_view();
}

// The language of id `name`, when the game knows it.
constexpr std::optional<LangEnum> LangOfName(std::string_view name) {
    for (std::size_t i = 0; i < kLangNames.size(); ++i) {
        if (kLangNames[i] == name) {
            return static_cast<LangEnum>(i);
        }
    }
    return std::nullopt;
}

}  // namespace arcroll
