// The popups, the results screen and the loading bar drawn offscreen with
// OpenGL: they share the pause and revive screens' look, rounded panels and
// painted pill buttons, and the results screen keeps its parts on screen.
#include "MenuRender.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/RewardLayer.h"

namespace arcroll::testing {
namespace {

class PopupStyleRender : public MenuRenderScene {
protected:
    // Saves the frame as NAME.png in the folder ARCROLL_SHOT_DIR names (to look at by eye).
    void saveShot(const std::string& name) {
        if (const char* dir = std::getenv("ARCROLL_SHOT_DIR")) {
            std::string error;
            EXPECT_TRUE(system_->saveScreenshot(std::string(dir) + "/" + name + ".png", error)) << error;
        }
    }
};

TEST_F(PopupStyleRender, GuideTip) {
    LayerManager::ShowLayer(Consts::Layer::GuideLayer);
    runSeconds(1.0);
    grab();
    saveShot("guide");
}

TEST_F(PopupStyleRender, Reward) {
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    ASSERT_NE(base, nullptr);
    base->gameObject()->getComponent<RewardLayer>()->Init("1", "30", true);
    runSeconds(1.0);
    grab();
    saveShot("reward");
}

TEST_F(PopupStyleRender, Welcome) {
    LayerManager::ShowLayer(Consts::Layer::WelComeLayer);
    runSeconds(1.0);
    grab();
    saveShot("welcome");
}

TEST_F(PopupStyleRender, Results) {
    storeStars(1002, 3);  // no new best: no reward popup over the screen
    RunResult run;
    run.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
    run.getStarCount = 3;
    run.isEnd = true;
    GameOverLayer::SetRunSource([run] { return run; });
    LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    runSeconds(0.6);
    grab();
    saveShot("results_early");
    runSeconds(4.0);
    grab();
    saveShot("results");
}

TEST_F(PopupStyleRender, Loading) {
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    runSeconds(0.8);
    grab();
    saveShot("load");
}

}  // namespace
}  // namespace arcroll::testing
