// The settings screen drawn offscreen with OpenGL in four scripts: its title
// is drawn inside its rectangle, with every letter found in a font. The frames
// are kept as build/<preset>/shots/SetLayer_<language>.png to look at.
#include <filesystem>

#include "MenuRender.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/CommonUtil.h"
#include "game/data/LanguagesManager.h"
#include "game/ui/LanguageLayer.h"
#include "game/ui/RateLayer.h"
#include "tests/support/GameStateGuards.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

// The menus in one language, with the shipped Languages table.
class SettingsRenderScene : public MenuRenderScene {
protected:
    void useLanguage(const std::string& language) {
        GameData::SetLanguage(language);
        LanguagesManager::Instance()->InitLanguage();
    }
    // Keeps the last frame as build/<preset>/shots/<name>.png.
    void keepShot(const std::string& name) {
        const fs::path shots = fs::path(ARCROLL_ASSETS_DIR).parent_path() / "shots";
        fs::create_directories(shots);
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot((shots / (name + ".png")).string(), error)) << error;
    }

    testsupport::ShippedTables tables_{{"Tables/Languages"}};
};

class SettingsRender : public SettingsRenderScene, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SettingsRenderScene::SetUp();
        if (!IsSkipped()) {
            useLanguage(GetParam());
        }
    }
};

TEST_P(SettingsRender, TheTitleIsDrawnInItsRectangleWithNoMissingLetters) {
    ASSERT_NE(LayerManager::ShowLayer(Consts::Layer::SetLayer), nullptr);
    runSeconds(0.2);
    grab();
    keepShot(std::string("SetLayer_") + GetParam());

    engine::GameObject* title = find("Canvas_High/SetLayer(Clone)/panel/title");
    ASSERT_NE(title, nullptr);
    auto* text = title->getComponent<engine::ui::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, LanguagesManager::Instance()->Name("SettingsTitle"));
    EXPECT_NE(text->text, "SettingsTitle");
    ASSERT_FALSE(text->lastLayout().glyphs.empty());
    for (const auto& glyph : text->lastLayout().glyphs) {
        EXPECT_NE(glyph.index, 0u) << "a missing letter at " << glyph.cluster;  // glyph 0 is the notdef box
    }
    // The title's cyan lies inside its rectangle, over the dark panel.
    const engine::ui::UiRect r = title->getComponent<engine::ui::RectTransform>()->screenRect();
    int lit = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()) && y < h_; ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()) && x < w_; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + x) * 4;
            lit += rgba_[i] < 150 && rgba_[i + 1] > 180 && rgba_[i + 2] > 180;
        }
    }
    EXPECT_GT(lit, 60) << GetParam();
}

class SettingsPopupsRender : public SettingsRenderScene {
protected:
    void SetUp() override {
        SettingsRenderScene::SetUp();
        if (!IsSkipped()) {
            useLanguage("English");
        }
    }
};

TEST_F(SettingsPopupsRender, TheChosenStarsInGoldOrGreyTheTickOnTheLanguageInUseAndThePad) {
    auto* rate = LayerManager::ShowLayer(Consts::Layer::RateLayer)->gameObject()->getComponent<RateLayer>();
    rate->onClickStar(3);
    runSeconds(0.1);
    grab();
    keepShot("RateLayer_English");
    const glm::vec2 centre{0.5f, 0.55f};
    const glm::ivec3 lit = colourAt(live(rate->starLst[3]).gameObject(), centre);
    const glm::ivec3 unlit = colourAt(live(rate->starLst[4]).gameObject(), centre);
    EXPECT_GT(lit.r, 200);  // gold
    EXPECT_GT(lit.r, lit.b + 80);
    EXPECT_LT(unlit.r, 80);  // the empty star's navy
    // The grey material draws the gold star in grey.
    auto* filled = live(rate->starLst[3]).gameObject()->child(0)->getComponent<engine::ui::Image>();
    CommonUtil::setGray(filled, true);
    runSeconds(0.05);
    grab();
    const glm::ivec3 gray = colourAt(live(rate->starLst[3]).gameObject(), centre);
    EXPECT_GT(gray.r, 100);
    EXPECT_LE(std::abs(gray.r - gray.b), 3);
    EXPECT_LE(std::abs(gray.r - gray.g), 3);
    rate->onClickClose();

    LayerManager::ShowLayer(Consts::Layer::LanguageLayer);
    runSeconds(0.1);
    grab();
    keepShot("LanguageLayer_English");
    engine::GameObject* root = live(LanguageLayer::instance()->root).gameObject();
    const glm::ivec3 tick = colourAt(root->findChild("English/check"), {0.5f, 0.2f});
    EXPECT_GT(tick.g, 200);  // the cyan tick on the language in use
    EXPECT_LT(tick.r, 120);
    EXPECT_LT(colourAt(root->findChild("French/check"), {0.5f, 0.2f}).g, 120);  // no tick on the others
    LanguageLayer::instance()->Close();

    LayerManager::ShowLayer(Consts::Layer::CalibrateLayer);
    runSeconds(0.1);
    grab();
    keepShot("CalibrateLayer_English");
    const glm::ivec3 rim = colourAt(find("Canvas_High/CalibrateLayer(Clone)/panel/pad"), {0.5f, 0.043f});
    EXPECT_GT(rim.g, 200);  // the pad's cyan rim
}

INSTANTIATE_TEST_SUITE_P(Scripts, SettingsRender, ::testing::Values("English", "Arabic", "Thai", "Japanese"),
                         [](const auto& instance) { return std::string(instance.param); });

}  // namespace
}  // namespace arcroll::testing
