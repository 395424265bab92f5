// The settings screen drawn offscreen with OpenGL in four scripts: its title
// is drawn inside its rectangle, with every letter found in a font. The frames
// are kept as build/<preset>/shots/SetLayer_<language>.png to look at.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MenuRender.h"
#include "engine/platform/Config.h"
#include "engine/ui/Text.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TableTextSource.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

class SettingsRender : public MenuRenderScene, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MenuRenderScene::SetUp();
        if (IsSkipped()) {
            return;
        }
        std::string error;
        ASSERT_TRUE(engine::Config::loadDefaults(
            std::string(ARCROLL_SOURCE_DIR) + "/content/config/settings.json", error))
            << error;
        TableTextSource::SetTableTexts([](std::string_view path) -> std::optional<std::string> {
            if (path != "Tables/Languages") {
                return std::nullopt;
            }
            std::ifstream in(fs::path(ARCROLL_SOURCE_DIR) / "content/Tables/Languages.txt", std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            return s.str();
        });
        GameData::SetLanguage(GetParam());
        LanguagesManager::Instance()->InitLanguage();
    }
    void TearDown() override {
        TableTextSource::SetTableTexts(nullptr);
        MenuRenderScene::TearDown();
    }
};

TEST_P(SettingsRender, TheTitleIsDrawnInItsRectangleWithNoMissingLetters) {
    ASSERT_NE(LayerManager::ShowLayer(Consts::Layer::SetLayer), nullptr);
    runSeconds(0.2);
    grab();
    const fs::path shots = fs::path(ARCROLL_ASSETS_DIR).parent_path() / "shots";
    fs::create_directories(shots);
    std::string error;
    EXPECT_TRUE(
        system_->saveScreenshot((shots / (std::string("SetLayer_") + GetParam() + ".png")).string(), error))
        << error;

    engine::GameObject* title = find("Canvas_High/SetLayer(Clone)/panel/title");
    ASSERT_NE(title, nullptr);
    auto* text = title->getComponent<engine::ui::Text>();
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

INSTANTIATE_TEST_SUITE_P(Scripts, SettingsRender, ::testing::Values("English", "Arabic", "Thai", "Japanese"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace arcroll::testing
