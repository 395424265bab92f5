/*
 * Collects the user's locale names from SDL and, only if that gives none, from the first
 * environment variable that is set and not empty.
 */
#include "engine/platform/Locale.h"

#include <cstdlib>

#include <SDL.h>

namespace engine::Locale {

std::vector<std::string> preferredLocales() {
    std::vector<std::string> out;
    // Needs no SDL_Init: on the desktop SDL reads the locale environment itself.
    if (SDL_Locale* list = SDL_GetPreferredLocales()) {
        // The list ends with an entry whose language is null. The country may be missing: "ja"
        // alone stays "ja", with "JP" it becomes "ja_JP".
        for (const SDL_Locale* l = list; l->language; ++l) {
            std::string name = l->language;
            if (l->country) {
                name += "_";
                name += l->country;
            }
            out.push_back(std::move(name));
        }
        SDL_free(list);
    }
    if (out.empty()) {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value && *value) {
                // Taken as it stands, so it may carry an encoding, as in "ja_JP.UTF-8".
                out.emplace_back(value);
                break;
            }
        }
    }
    return out;
}

}  // namespace engine::Locale
