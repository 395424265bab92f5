// The main screen drawn offscreen in one language of each script family, the
// language switched live on the same open screen: every label shows its
// language's text, drawn with that language's font, without a missing glyph.
#include "MenuRender.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Text.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll::testing {
namespace {

class LocalisedRender : public MenuRenderScene {
protected:
    // Pixels of `label`'s rectangle that change when it is not drawn.
    int drawnPixels(engine::ui::Text& label) {
        grab();
        const std::vector<std::uint8_t> with = rgba_;
        label.setEnabled(false);
        grab();
        label.setEnabled(true);
        const engine::ui::UiRect r =
            label.gameObject()->getComponent<engine::ui::RectTransform>()->screenRect();
        int changed = 0;
        for (int y = std::max(0, static_cast<int>(r.min().y)); y < std::min(h_, static_cast<int>(r.max().y));
             ++y) {
            for (int x = std::max(0, static_cast<int>(r.min().x));
                 x < std::min(w_, static_cast<int>(r.max().x)); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                                       static_cast<std::size_t>(x)) *
                                      4;
                changed += std::abs(with[i] - rgba_[i]) + std::abs(with[i + 1] - rgba_[i + 1]) > 40 ? 1 : 0;
            }
        }
        return changed;
    }

    testsupport::ShippedTables tables_;
};

TEST_F(LocalisedRender, EachScriptFamilyDrawsItsTextsWithItsFont) {
    struct Case {
        const char* language;
        const char* settings;  // the Settings tab's label
        const char* family;    // the font its letters come from
        bool rtl;
    };
    const std::vector<Case> cases = {
        {"English", "Settings", "Noto Sans", false},
        {"Arabic", "الإعدادات", "Noto Sans Arabic", true},
        {"Thai", "ตั้งค่า", "Noto Sans Thai", false},
        {"Japanese", "設定", "Noto Sans CJK JP", false},
        {"ChineseSimplified", "设置", "Noto Sans CJK SC", false},
    };
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    runSeconds(0.5);
    const std::string bar = "Canvas/SafeArea/MainLayer(Clone)/bottom/";
    auto* settings = find(bar + "btn_set/label")->getComponent<engine::ui::Text>();
    auto* songs = find(bar + "btn_song/label")->getComponent<engine::ui::Text>();
    ASSERT_TRUE(settings && songs);
    auto& fonts = engine::text::FontLibrary::shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        GameData::SetLanguage(c.language);
        LanguagesManager::Instance()->InitLanguage();
        run(1);
        EXPECT_EQ(settings->text, c.settings);
        EXPECT_EQ(songs->text, LanguagesManager::Instance()->Name("Songs"));
        EXPECT_GT(drawnPixels(*settings), 20) << "nothing drawn in the label's rectangle";
        EXPECT_GT(drawnPixels(*songs), 20) << "nothing drawn in the label's rectangle";
        for (engine::ui::Text* label : {settings, songs}) {
            const auto& layout = label->lastLayout();
            ASSERT_FALSE(layout.glyphs.empty()) << label->text;
            for (const auto& glyph : layout.glyphs) {
                // Glyph 0 is every font's missing-glyph box.
                EXPECT_NE(glyph.index, 0u) << label->text << " at " << glyph.cluster;
                EXPECT_EQ(fonts.familyName(glyph.face), c.family) << label->text << " at " << glyph.cluster;
            }
            ASSERT_EQ(layout.lines.size(), 1u);
            ASSERT_FALSE(layout.lines[0].runs.empty());
            EXPECT_EQ(layout.lines[0].runs[0].rtl(), c.rtl);
        }
        if (const char* dir = std::getenv("ARCROLL_SHOT_DIR")) {
            grab();  // every label drawn
            std::string error;
            EXPECT_TRUE(system_->saveScreenshot(std::string(dir) + "/main_" + c.language + ".png", error))
                << error;
        }
    }
}

// A letter the packaged fonts were cut without (a typed name's) still draws: from a system font.
TEST_F(LocalisedRender, ALetterOutsideThePackagedFontsComesFromTheSystem) {
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    runSeconds(0.2);
    auto* name =
        find("Canvas/SafeArea/MainLayer(Clone)/top/player/text_myName")->getComponent<engine::ui::Text>();
    ASSERT_TRUE(name);
    name->setText("Doğan");  // no text of the table has the g with breve
    grab();
    auto& fonts = engine::text::FontLibrary::shared();
    const std::string packaged = std::string(ARCROLL_ASSETS_DIR);
    bool fromTheSystem = false;
    for (const auto& glyph : name->lastLayout().glyphs) {
        EXPECT_NE(glyph.index, 0u) << "at " << glyph.cluster;
        if (glyph.cluster == 2) {
            fromTheSystem = !fonts.filePath(glyph.face).starts_with(packaged);
        }
    }
    EXPECT_TRUE(fromTheSystem);
}

}  // namespace
}  // namespace arcroll::testing
