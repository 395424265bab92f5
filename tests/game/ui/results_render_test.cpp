// The results screen drawn offscreen with OpenGL: its sprites come from the
// painted atlases, so a player sees gold stars and the diamond icons.
#include <cstdlib>

#include "MenuHarness.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SongLayer.h"

namespace arcroll::testing {
namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 780;

class ResultsRender : public MenuScene {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Window::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        window_ = engine::Window::open(o, skipReason_).release();
    }
    // The window stays open until the process ends, as the engine's GL tests keep theirs.

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        }
        MenuScene::SetUp();
        std::string error;
        system_ = engine::render::RenderSystem::createForWindow(*window_, error);
        ASSERT_TRUE(system_) << error;
        system_->setUiSource([this] {
            engine::ui::UiSystem::buildDrawList(list_);
            return &list_;
        });
        engine::ui::UiSystem::setScreen({static_cast<float>(kWidth), static_cast<float>(kHeight)});
        engine::GameObject::create("Camera")->addComponent<engine::render::Camera>();
    }
    void TearDown() override {
        system_.reset();
        MenuScene::TearDown();
    }
    // The colour at the centre of `object` on screen.
    glm::ivec3 colourAt(engine::GameObject* object) {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        system_->renderFrame();
        EXPECT_TRUE(system_->backend().readPixels(rgba, w, h));
        const glm::vec2 c = object->getComponent<engine::ui::RectTransform>()->screenRect().center();
        const int x = static_cast<int>(c.x);
        const int y = static_cast<int>(c.y);
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    static inline engine::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::unique_ptr<engine::render::RenderSystem> system_;
    engine::ui::UiDrawList list_;
};

TEST_F(ResultsRender, StarsAndDiamondsShowTheirArt) {
    RunResult run;
    run.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
    run.getStarCount = 3;
    run.getDiamondCount = 0;
    run.isEnd = true;
    GameOverLayer::SetRunSource([run] { return run; });
    LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    runSeconds(3.5);
    engine::GameObject* star = find("Canvas/SafeArea/GameOverLayer(Clone)/stars/slot2/star");
    ASSERT_NE(star, nullptr);
    const glm::ivec3 gold = colourAt(star);
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_GT(gold.r, gold.b + 60);
    if (const char* out = std::getenv("ARCROLL_SHOT")) {
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
    }
}

TEST_F(ResultsRender, TheSongListHeaderShowsItsMilestones) {
    storeStars(1002, 3);
    engine::GameObject* holder = engine::GameObject::create("holder", find("Canvas/SafeArea"));
    auto* rect = holder->addComponent<engine::ui::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::SongLayer, holder->transform());
    ASSERT_NE(base, nullptr);
    base->gameObject()->getComponent<SongLayer>()->loadSongList("homepage");
    run(3);
    engine::GameObject* gem = find(
        "Canvas/SafeArea/holder/SongLayer(Clone)/scroll/content/demo_chapter(Clone)/ani/showRewardRoot/"
        "reward2/close");
    ASSERT_NE(gem, nullptr);
    const glm::ivec3 cyan = colourAt(gem);
    EXPECT_GT(cyan.b, 180);
    EXPECT_GT(cyan.b, cyan.r + 60);
    if (const char* out = std::getenv("ARCROLL_SHOT_LIST")) {
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
    }
}

}  // namespace
}  // namespace arcroll::testing
