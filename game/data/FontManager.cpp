/*
 * Reads the font configuration into one shared FontManager and picks a font by language and style
 * from it. GetFont() runs Initialize() on demand, which parses the JSON, loads the fonts it names
 * and builds the language index. A lookup falls from the group's slot to defaultFont, and may
 * still end in null when that is missing too. Reset() drops the shared object, so the next lookup
 * loads everything again.
 */
#include "game/data/FontManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"
#include "engine/text/FontLibrary.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

std::shared_ptr<engine::ui::FontAsset> loadFont(const std::string& path) {
    // An empty path means no font was configured, so it yields null without an error in the log.
    if (path.empty()) {
        return nullptr;
    }
    auto font = engine::Resources::load<engine::ui::FontAsset>(path);
    if (!font) {
        GameLog::Error("FontManager: no font " + path);
    }
    return font;
}

std::shared_ptr<FontManager> parseFontManager(const std::string& text, std::string_view path) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // test below like any other wrong top-level type.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        GameLog::Error("FontManager: " + std::string(path) + " is not a JSON object");
        return nullptr;
    }
    auto manager = std::make_shared<FontManager>();
    for (const auto& group : json.value("FontGroups", nlohmann::json::array())) {
        if (!group.is_object()) {
            continue;
        }
        FontGroup g;
        g.Language = group.value("Language", "");
        const auto fonts = group.value("Fonts", nlohmann::json::array());
        // Stops at the shorter of the two lists: entries past the fourth are ignored, and slots
        // without a string entry stay null.
        for (std::size_t i = 0; i < g.Fonts.size() && i < fonts.size(); ++i) {
            if (fonts[i].is_string()) {
                g.Fonts[i] = loadFont(fonts[i].get<std::string>());
            }
        }
        manager->FontGroups.push_back(std::move(g));
    }
    const auto fallback = json.value("defaultFont", nlohmann::json());
    manager->defaultFont = fallback.is_string() ? loadFont(fallback.get<std::string>()) : nullptr;
    return manager;
}

}  // namespace

std::shared_ptr<engine::ui::FontAsset> FontGroup::GetFont(FontType type) const {
    switch (type) {
        case FontType::Normal:
        case FontType::Bold:
        case FontType::Italic:
            return Fonts[static_cast<int>(type)];
        // Max equals the array's size, so using it as an index would read past the end; this
        // branch keeps every value in range.
        default:
            return Fonts[static_cast<int>(FontType::Italic)];
    }
}

void FontManager::Initialize() {
    if (mFontManager && mFontManager->IsInit) {
        return;
    }
    engine::ui::registerFontLoader();
    const auto asset = engine::Resources::load<engine::TextAsset>("Font/FontManager");
    mFontManager = asset ? parseFontManager(asset->bytes, "Font/FontManager") : nullptr;
    if (!mFontManager) {
        // Texts then use the UI's default fonts and the system's.
        GameLog::Warn("FontManager: no Font/FontManager");
        // An empty manager takes the place of the missing configuration and is marked initialised
        // below, so the load is not tried again until Reset().
        mFontManager = std::make_shared<FontManager>();
    }
    mFontManager->fontGroupsDic.clear();
    for (const FontGroup& group : mFontManager->FontGroups) {
        // The index points into FontGroups, so that vector must not grow, shrink or be reassigned
        // once this loop has run.
        mFontManager->fontGroupsDic.try_emplace(group.Language, &group);
    }
    mFontManager->IsInit = true;
}

std::shared_ptr<engine::ui::FontAsset> FontManager::GetFont(std::string_view language, FontType style) {
    Initialize();
    return mFontManager->GetLocalFont(language, style);
}

std::shared_ptr<engine::ui::FontAsset> FontManager::GetLocalFont(std::string_view language,
                                                                 FontType style) const {
    const auto it = fontGroupsDic.find(language);
    if (it == fontGroupsDic.end()) {
        return defaultFont;
    }
    auto font = it->second->GetFont(style);
    return font ? font : defaultFont;
}

void FontManager::UseLanguageFonts(std::string_view language) {
    std::vector<std::string> families;
    for (FontType style : {FontType::Normal, FontType::Bold}) {
        // Normal comes before Bold, so its family is listed first; when both styles resolve to the
        // same family, it is listed once.
        if (auto font = GetFont(language, style); font && !font->family.empty()) {
            if (std::find(families.begin(), families.end(), font->family) == families.end()) {
                families.push_back(font->family);
            }
        }
    }
    engine::text::FontLibrary::shared().setLanguageFamilies(std::move(families));
}

void FontManager::Reset() {
    mFontManager.reset();
}

}  // namespace arcroll
