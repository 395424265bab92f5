#include <gtest/gtest.h>

#include "ScreensHarness.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/GameLoadLayer.h"

namespace arcroll::testing {
namespace {

// The loading screen with its chart and music under the test's control.
class Loading : public ::testing::Test {
protected:
    ScreensHarness s;
    std::function<void()> musicStarted;
    bool chartAtOnce = true;

    void SetUp() override {
        LevelLoadSources& src = LevelLoadSources::current();
        src.loadChart = [this](const std::string&, std::function<void(std::vector<NodeData>&)> onload) {
            std::vector<NodeData> chart{note(30.0f, BlockType::Normal, 180, 60)};
            if (chartAtOnce) {
                onload(chart);
            }
        };
        src.loadMusic = [this](int, std::function<void()> started) { musicStarted = std::move(started); };
        installEnterGameHost();
    }
    void TearDown() override {
        LevelLoadSources::useDefaults();
        GlobalFunc::SetEnterGameHost(nullptr);
    }
    GameLoadLayer* open(int song = 2001) {
        GlobalFunc::enterGame(song, "homepage");
        return GameLoadLayer::Instance();
    }
};

TEST_F(Loading, TheFirstEverLevelWaitsFiveSecondsAtSeventyPercent) {
    s.h.progress.firstEnter = 1;
    GameLoadLayer* load = open();
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(musicStarted);
    musicStarted();
    s.runSeconds(1.0);
    EXPECT_FLOAT_EQ(load->curProgress, 70.0f);
    EXPECT_EQ(textOf(load->text_progress), "70%");
    EXPECT_NEAR(load->progress_front->sizeDelta.x, 400.4f, 1e-3);
    EXPECT_FLOAT_EQ(load->progress_front->sizeDelta.y, 21.0f);
    EXPECT_NEAR(load->img_progress->fillAmount, 0.7f, 1e-6);
    EXPECT_EQ(s.h.music.calls.back(), "pause");  // the song waits, paused, for the first tap
    s.runSeconds(4.0);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    s.runSeconds(0.5);
    EXPECT_EQ(textOf(load->text_progress), "100%");
    // One second at 100 % (reached at about 5.07 s), then the level replaces the loading screen.
    s.runSeconds(0.4);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    s.runSeconds(0.3);
    ASSERT_NE(GameLayer::Instance(), nullptr);
    EXPECT_EQ(GameLayer::Instance()->songBlockList.size(), 1u);
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    EXPECT_NE(GameUILayer::Instance(), nullptr);
}

TEST_F(Loading, ALaterLevelStartsASecondAfterItsPartsArrive) {
    s.h.progress.firstEnter = 0;
    GameLoadLayer* load = open();
    musicStarted();
    // The pools fill one template a frame: eight frames.
    const int frames = s.runUntil([&] { return load->curProgress >= 100.0f; }, 120);
    EXPECT_LE(frames, 10);
    s.runSeconds(1.05);
    EXPECT_NE(GameLayer::Instance(), nullptr);
}

TEST_F(Loading, WithoutMusicTheScreenStaysAtSeventyAtMost) {
    s.h.progress.firstEnter = 0;
    GameLoadLayer* load = open();
    s.runSeconds(10.0);
    EXPECT_FLOAT_EQ(load->curProgress, 70.0f);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_EQ(GameLoadLayer::Instance(), load);
}

TEST_F(Loading, EnteringWhileLoadingOnlyRecordsTheSong) {
    GameLoadLayer* load = open(2001);
    ASSERT_NE(load, nullptr);
    GlobalFunc::enterGame(1001, "settlement_next");
    EXPECT_EQ(GameData::LastSongPlayId(), 1001);
    s.h.run(1);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameLoadLayer), 1);
    EXPECT_EQ(GameLoadLayer::Instance()->songId, 2001);
}

TEST_F(Loading, AMissingChartGoesBackToTheMainScreen) {
    LevelLoadSources::useDefaults();
    LevelLoadSources::current().loadMusic = [this](int, std::function<void()> started) {
        musicStarted = std::move(started);
    };
    s.h.progress.songs[2001].configNote = "no_such_chart";
    open();  // the chart loader answers at once: the screen closes inside enterGame
    s.h.run(1);
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameLoadLayer), 0);
    // The toast tells the player why.
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    ASSERT_NE(high, nullptr);
    bool toast = false;
    for (std::size_t i = 0; i < high->childCount(); ++i) {
        engine::GameObject* t = high->child(i)->findChild("Text");
        auto* label = t ? t->getComponent<engine::ui::Text>() : nullptr;
        toast = toast || (label && label->text == "Songs not ready");
    }
    EXPECT_TRUE(toast);
    // The music that arrives late finds no loading screen.
    if (musicStarted) {
        musicStarted();
    }
    s.runSeconds(2.0);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
}

TEST_F(Loading, ALevelAlreadyRunningSendsTheLoadBackToTheMainScreen) {
    ASSERT_TRUE(s.load({note(30.0f, BlockType::Normal, 180, 60)}));
    GameLayer* running = GameLayer::Instance();
    // enterGame refuses while a level runs, so open the loading screen directly.
    auto* base = LayerManager::ShowLayer(Consts::Layer::GameLoadLayer);
    auto* load = base ? base->gameObject()->getComponent<GameLoadLayer>() : nullptr;
    ASSERT_NE(load, nullptr);
    load->enterGame();
    s.h.run(1);
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    EXPECT_EQ(GameLayer::Instance(), running);
}

}  // namespace
}  // namespace arcroll::testing
