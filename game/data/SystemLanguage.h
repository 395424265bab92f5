#pragma once

#include <string>
#include <string_view>

namespace arcroll {

// The system language's name for a locale text ("de_DE.UTF-8" gives "German",
// "zh_TW" "ChineseTraditional", "zh_CN" "ChineseSimplified"); "Unknown" when unrecognised.
std::string SystemLanguageOfLocale(std::string_view locale);
// The same for the process environment (LC_ALL, LC_MESSAGES, LANG).
std::string SystemLanguageOfEnvironment();
// Whether `name` is one of the system-language names ("English", "ChineseSimplified", "Unknown", …).
bool IsSystemLanguageName(std::string_view name);

}  // namespace arcroll
