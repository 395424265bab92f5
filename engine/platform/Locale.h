#pragma once

#include <string>
#include <vector>

namespace engine {

// The user's languages, most preferred first.
namespace Locale {

// Locale names such as "ja_JP" or "pt_BR": the desktop's preferred locales (SDL), else the first set
// of LC_ALL, LC_MESSAGES and LANG. Empty when none is known.
std::vector<std::string> preferredLocales();

}  // namespace Locale
}  // namespace engine
