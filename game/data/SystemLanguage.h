#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arcroll {

// The system language's name for a locale text ("de_DE.UTF-8" gives "German",
// "zh_TW" "ChineseTraditional", "zh_CN" "ChineseSimplified"); "Unknown" when unrecognised.
std::string SystemLanguageOfLocale(std::string_view locale);
// The language of the first locale of `locales` (most preferred first) that names one; "Unknown" when none.
std::string SystemLanguageOfLocales(const std::vector<std::string>& locales);
// The same for the user's preferred locales (the desktop's list, else LC_ALL, LC_MESSAGES, LANG).
std::string SystemLanguageOfEnvironment();
// Whether `name` is one of the system-language names ("English", "ChineseSimplified", "Unknown", …).
bool IsSystemLanguageName(std::string_view name);

}  // namespace arcroll
