/*
 * Checks how a font is picked from a language and a style, first inside a single group and then
 * through the shared manager with the packaged resources. A group maps a style to a slot; the
 * manager finds the group by language name and falls back to a default font. The manager is
 * static, so its test starts from fresh game state and sets the resource root before the first
 * lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Resources.h"
#include "game/data/FontManager.h"
#include "game/data/LangEnum.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll {
namespace {

TEST(FontGroupTest, BoldAndItalicAndOtherSlotsGiveTheItalicFont) {
    FontGroup group;
    for (int i = 0; i < 4; ++i) {
        group.Fonts[static_cast<std::size_t>(i)] = std::make_shared<engine::ui::FontAsset>();
        group.Fonts[static_cast<std::size_t>(i)]->family = "slot" + std::to_string(i);
    }
    EXPECT_EQ(group.GetFont(FontType::Normal)->family, "slot0");
    EXPECT_EQ(group.GetFont(FontType::Bold)->family, "slot1");
    EXPECT_EQ(group.GetFont(FontType::Italic)->family, "slot2");
    // Slot 3 does hold a font here, yet the italic one is returned: values other than Normal and
    // Bold all end at slot 2.
    EXPECT_EQ(group.GetFont(static_cast<FontType>(3))->family, "slot2");
    EXPECT_EQ(group.GetFont(FontType::Max)->family, "slot2");
}

// The shipped configuration: a group of Noto fonts for every language, the first group of a language wins,
// and a slot without a font gives the default font.
TEST(FontManagerTest, EveryLanguageHasItsShippedFonts) {
    testsupport::GameState fresh;  // no font group read before
    testsupport::ResourceRoot root(testsupport::ResourceRoot::packaged());
    struct Case {
        LangEnum language;
        const char* family;
    };
    for (const Case& c :
         {Case{LangEnum::English, "Noto Sans"}, Case{LangEnum::Russian, "Noto Sans"},
          Case{LangEnum::Vietnamese, "Noto Sans"}, Case{LangEnum::Arabic, "Noto Sans Arabic"},
          Case{LangEnum::Thai, "Noto Sans Thai"}, Case{LangEnum::Japanese, "Noto Sans CJK JP"},
          Case{LangEnum::Korean, "Noto Sans CJK KR"}, Case{LangEnum::ChineseSimplified, "Noto Sans CJK SC"},
          Case{LangEnum::ChineseTraditional, "Noto Sans CJK TC"}}) {
        const std::string language(LangName(c.language));
        const auto normal = FontManager::GetFont(language, FontType::Normal);
        const auto bold = FontManager::GetFont(language, FontType::Bold);
        ASSERT_TRUE(normal && bold) << language;
        EXPECT_EQ(normal->family, c.family) << language;
        EXPECT_EQ(bold->family, c.family) << language;
        // Both styles share a family name, so only the face shows that bold is a font of its own.
        EXPECT_NE(normal->face, bold->face) << language;
        EXPECT_EQ(FontManager::GetFont(language, FontType::Italic), FontManager::mFontManager->defaultFont)
            << "no italic is shipped: the default font";
    }
    EXPECT_EQ(FontManager::mFontManager->fontGroupsDic.size(), 15u);
    // An unknown language still gives a usable font, not null.
    EXPECT_EQ(FontManager::GetFont("Klingon", FontType::Normal)->family, "Noto Sans");
}

}  // namespace
}  // namespace arcroll
