#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/FontAsset.h"

namespace arcroll {

// A font's style slot in a FontGroup.
enum class FontType { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3, Max = 4 };

// The fonts one language is shown in.
struct FontGroup {
    std::string Language;  // a language id ("Japanese")
    std::array<std::shared_ptr<engine::ui::FontAsset>, static_cast<int>(FontType::Max)> Fonts{};
    std::map<std::string, std::shared_ptr<engine::ui::FontAsset>> MapFonts;  // read by nothing

    // Fonts[type] for Normal, Bold and Italic; any other value (BoldAndItalic too) gives the italic font.
    std::shared_ptr<engine::ui::FontAsset> GetFont(FontType type) const;
};

// Which font each language is shown in: the packaged configuration "Font/FontManager" (JSON:
// "FontGroups" of {"Language", "Fonts": four font resource paths, "" for none}, and "defaultFont").
class FontManager {
public:
    // Loads the configuration once and indexes its groups by language (the first group of a language wins).
    static void Initialize();
    // The font of `language` in `style`, initialising first when needed.
    static std::shared_ptr<engine::ui::FontAsset> GetFont(std::string_view language, FontType style);
    // Makes the UI's texts prefer the fonts of `language` (its ideograph forms, its script's font).
    static void UseLanguageFonts(std::string_view language);
    // Forgets the loaded configuration (tests, or after the packaged resources changed).
    static void Reset();

    // The group's font for the style, or defaultFont when the language has no group or the group no font
    // there.
    std::shared_ptr<engine::ui::FontAsset> GetLocalFont(std::string_view language, FontType style) const;

    std::vector<FontGroup> FontGroups;
    std::map<std::string, const FontGroup*, std::less<>> fontGroupsDic;
    std::shared_ptr<engine::ui::FontAsset> defaultFont;
    bool IsInit = false;

    static inline std::shared_ptr<FontManager> mFontManager;
};

}  // namespace arcroll
