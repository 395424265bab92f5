/*
 * Maps locale texts to language names through a fixed table keyed by language code. One locale is
 * cut down to its code and looked up, a list is tried in order until a name other than "Unknown"
 * comes out, and the environment variant feeds the platform's preferred locales into that list
 * search. Chinese is handled apart from the table because its name also depends on the region.
 */
#include "game/data/SystemLanguage.h"

#include <array>
#include <utility>

#include "engine/platform/Locale.h"

namespace arcroll {

namespace {

// Codes are unique but names are not: "nb" and "no" share Norwegian, "hr" and "sr" share
// SerboCroatian. The array size must match the number of rows.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kLanguages = {{
    {"af", "Afrikaans"},     {"ar", "Arabic"},    {"eu", "Basque"},    {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},    {"de", "German"},    {"el", "Greek"},
    {"he", "Hebrew"},        {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"},
    {"it", "Italian"},       {"ja", "Japanese"},  {"ko", "Korean"},    {"lv", "Latvian"},
    {"lt", "Lithuanian"},    {"nb", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},   {"hr", "SerboCroatian"},
    {"sr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"}, {"es", "Spanish"},
    {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},   {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
}};

}  // namespace

std::string SystemLanguageOfLocale(std::string_view locale) {
    // "de_DE.UTF-8" is cut at the underscore to "de"; a text without a separator is used whole.
    // The comparison below is case-sensitive.
    const auto end = locale.find_first_of("_.@-");
    const auto language = locale.substr(0, end);
    if (language == "zh") {
        // "zh_HK.UTF-8" gives "HK" and so ChineseTraditional. A bare "zh" has no region and falls
        // to ChineseSimplified; the npos test keeps end + 1 from wrapping to 0.
        const auto region = end == std::string_view::npos ? std::string_view() : locale.substr(end + 1, 2);
        return region == "TW" || region == "HK" || region == "MO" ? "ChineseTraditional"
                                                                  : "ChineseSimplified";
    }
    for (const auto& [code, name] : kLanguages) {
        if (code == language) {
            return std::string(name);
        }
    }
    return "Unknown";
}

std::string SystemLanguageOfLocales(const std::vector<std::string>& locales) {
    // "C" or an unknown language early in the list does not hide a real preference after it.
    for (const std::string& locale : locales) {
        if (std::string name = SystemLanguageOfLocale(locale); name != "Unknown") {
            return name;
        }
    }
    return "Unknown";
}

std::string SystemLanguageOfEnvironment() {
    return SystemLanguageOfLocales(engine::Locale::preferredLocales());
}

bool IsSystemLanguageName(std::string_view name) {
    // These names are not in the table. "Chinese" is accepted here although SystemLanguageOfLocale
    // never returns it.
    if (name == "Chinese" || name == "ChineseSimplified" || name == "ChineseTraditional" ||
        name == "Unknown") {
        return true;
    }
    for (const auto& entry : kLanguages) {
        if (entry.second == name) {
            return true;
        }
    }
    return false;
}

}  // namespace arcroll
