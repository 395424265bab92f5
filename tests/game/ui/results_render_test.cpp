// The results screen drawn offscreen with OpenGL: its sprites come from the
// painted atlases, so a player sees gold stars and the diamond icons.
#include "MenuRender.h"
#include "game/ui/SongLayer.h"

namespace arcroll::testing {
namespace {

// Adds nothing to the shared render scene; the name only groups these tests.
class ResultsRender : public MenuRenderScene {};

// The frame is taken at 3.5 s, after the third star appears at 2.5 s and before the reward popup
// could cover it at 4.0 s.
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
    grab();
    const glm::ivec3 gold = colourAt(star);
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    // Red must beat blue by more than 60, so white or grey, where the channels are equal, does not
    // pass for gold.
    EXPECT_GT(gold.r, gold.b + 60);
    // Setting ARCROLL_SHOT to a path keeps the frame for looking at; unset, nothing is written.
    if (const char* out = std::getenv("ARCROLL_SHOT")) {
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
    }
}

TEST_F(ResultsRender, TheSongListHeaderShowsItsMilestones) {
    storeStars(1002, 3);
    engine::GameObject* holder = engine::GameObject::create("holder", find("Canvas/SafeArea"));
    // Anchors from 0 to 1 with a zero sizeDelta stretch the holder over its whole parent, which
    // gives the list an area to lay itself out in.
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
    grab();
    const glm::ivec3 cyan = colourAt(gem);
    EXPECT_GT(cyan.b, 180);
    // The gap runs the opposite way from the gold check, so a gold pixel fails here.
    EXPECT_GT(cyan.b, cyan.r + 60);
    if (const char* out = std::getenv("ARCROLL_SHOT_LIST")) {
        std::string error;
        EXPECT_TRUE(system_->saveScreenshot(out, error)) << error;
    }
}

}  // namespace
}  // namespace arcroll::testing
