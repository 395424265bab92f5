// The level screens drawn offscreen with OpenGL over a real level: the guide
// hand, hearts, keys, the countdown ring, the buttons and the loading bar show
// their painted art, not the plain rectangles that stand in while an atlas
// lacks a sprite.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensHarness.h"
#include "ScreensOffscreen.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/LayerManager.h"

namespace arcroll::testing {
namespace {

class LevelScreensRender : public ScreensOffscreen {};

std::vector<NodeData> quietChart() {
    return {note(60.0f, BlockType::Normal, 180, 60)};
}

// Whether a colour is the HUD's neon pink (a lit heart).
bool pink(glm::ivec3 c) {
    return c.r > 200 && c.g < 150 && c.r > c.b + 40;
}

TEST_F(LevelScreensRender, TheHudShowsTheGuideHandHeartsAndKeySlotsAsShapes) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_NE(hud, nullptr);
    // Before the first tap the guide's hand points at the track: its finger is bright, the space beside it is
    // not.
    s.runSeconds(0.5);
    grab("ARCROLL_SHOT_READY");
    const engine::GameObject* finger = hud->fingerTrans->gameObject();
    const glm::ivec3 fingertip = colourAt(finger, {0.5f, 0.4f});
    const glm::ivec3 beside = colourAt(finger, {0.15f, 0.85f});
    EXPECT_GT(fingertip.r + fingertip.g + fingertip.b, 600);
    EXPECT_LT(beside.r + beside.g + beside.b, 300);
    s.tapToPlay();
    s.runSeconds(2.0);
    hud->LoseHp();  // the last of three hearts is spent
    grab("ARCROLL_SHOT_HUD");
    const engine::GameObject* hearts = hud->hpRoot->gameObject();
    // A heart is lit in its middle and empty in its top corners, between the lobes and at the sides.
    EXPECT_TRUE(pink(colourAt(hearts->child(0))));
    EXPECT_FALSE(pink(colourAt(hearts->child(0), {0.06f, 0.06f})));
    EXPECT_FALSE(pink(colourAt(hearts->child(0), {0.5f, 0.12f})));
    // The spent heart keeps its outline but not its fill.
    EXPECT_FALSE(pink(colourAt(hearts->child(2))));
    // An empty key slot is a dim key shape: its bow's hole shows what lies behind.
    const engine::GameObject* slot = hud->keyRoot->gameObject()->child(0);
    const glm::ivec3 rim = colourAt(slot, {0.33f - 0.14f * 0.75f, 0.33f});
    const glm::ivec3 hole = colourAt(slot, {0.33f, 0.33f});
    EXPECT_GT(rim.r + rim.g + rim.b, hole.r + hole.g + hole.b + 60);
    // A collected key lands in the first slot, gold, under its flash.
    hud->AddKey();
    s.runSeconds(1.1);
    grab("ARCROLL_SHOT_KEY");
    const glm::ivec3 key = colourAt(slot, {0.5f, 0.5f});
    EXPECT_GT(key.r, 200);
    EXPECT_GT(key.r, key.b + 40);
}

TEST_F(LevelScreensRender, TheReviveScreenShowsItsRingAndButton) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    s.tapToPlay();
    s.runSeconds(1.0);
    PlayerScript::Instance()->die();
    s.runSeconds(1.5);
    GameReliveLayer* relive = GameReliveLayer::Instance();
    ASSERT_NE(relive, nullptr);
    grab("ARCROLL_SHOT_REVIVE");
    // The ring is lit at its top, where the countdown starts, and dark in its hole.
    const engine::GameObject* ring = relive->progress360->gameObject();
    const glm::ivec3 top = colourAt(ring, {0.5f, 0.1f});
    const glm::ivec3 hole = colourAt(ring, {0.5f, 0.25f});
    EXPECT_GT(top.g + top.b, 300);
    EXPECT_LT(hole.g + hole.b, 150);
    // The revive button is a lit pill: bright in its middle, rounded off at its corners.
    const engine::GameObject* button = relive->btn_ad->gameObject();
    const glm::ivec3 middle = colourAt(button, {0.5f, 0.7f});
    const glm::ivec3 corner = colourAt(button, {0.02f, 0.04f});
    EXPECT_GT(middle.r, 150);
    EXPECT_GT(middle.b, 150);
    EXPECT_LT(corner.r + corner.b, middle.r + middle.b - 150);
}

TEST_F(LevelScreensRender, ThePauseScreenShowsItsButtons) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    s.tapToPlay();
    s.runSeconds(1.0);
    ASSERT_TRUE(PauseRunningGame());
    s.h.run(2);
    engine::GameObject* layer =
        GamePauseLayer::Instance() ? GamePauseLayer::Instance()->gameObject() : nullptr;
    ASSERT_NE(layer, nullptr);
    grab("ARCROLL_SHOT_PAUSE");
    const engine::GameObject* resume = layer->findChild("btn_resume");
    const engine::GameObject* quit = layer->findChild("btn_exit");
    ASSERT_TRUE(resume && quit);
    const glm::ivec3 lit = colourAt(resume, {0.5f, 0.7f});
    EXPECT_GT(lit.r, 150);
    EXPECT_LT(colourAt(resume, {0.02f, 0.04f}).r, lit.r - 100);
    // The quit button is an outline: its cyan edge is brighter than its middle.
    const glm::ivec3 edge = colourAt(quit, {0.5f, 0.095f});
    const glm::ivec3 inside = colourAt(quit, {0.5f, 0.5f});
    EXPECT_GT(edge.b, 150);
    EXPECT_GT(edge.g + edge.b, inside.g + inside.b + 150);
}

// The level's loading sources and enter host, put back to the game's own when the case ends.
struct LoadSourcesForTest {
    LoadSourcesForTest() { installEnterGameHost(); }
    ~LoadSourcesForTest() {
        LevelLoadSources::useDefaults();
        GlobalFunc::SetEnterGameHost(nullptr);
    }
};

TEST_F(LevelScreensRender, TheLoadingBarIsALitPill) {
    ScreensHarness s;
    LoadSourcesForTest restore;
    LevelLoadSources& src = LevelLoadSources::current();
    src.loadChart = [](const std::string&, std::function<void(std::vector<NodeData>&)> onload, LoadReport) {
        std::vector<NodeData> chart = quietChart();
        onload(chart);
    };
    std::function<void()> musicStarted;
    src.loadMusic = [&](int, std::function<void()> started, LoadReport) {
        musicStarted = std::move(started);
    };
    src.realTime = [] { return 0.0; };
    s.h.progress.firstEnter = 1;  // the first level waits at 70 %
    GlobalFunc::enterGame(2001, "homepage");
    GameLoadLayer* load = GameLoadLayer::Instance();
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(musicStarted);
    musicStarted();
    s.runSeconds(1.0);
    grab("ARCROLL_SHOT_LOAD");
    // The fill is lit from above: its top is paler than its bottom; the track past it stays dark.
    const engine::GameObject* front = load->progress_front->gameObject();
    const glm::ivec3 top = colourAt(front, {0.5f, 0.25f});
    const glm::ivec3 bottom = colourAt(front, {0.5f, 0.8f});
    EXPECT_GT(bottom.b, 180);
    EXPECT_GT(top.r, bottom.r + 50);
    const glm::ivec3 track = colourAt(front->parent(), {0.9f, 0.5f});
    EXPECT_LT(track.r + track.g + track.b, 250);
}

TEST_F(LevelScreensRender, ASongThatCannotLoadLeavesTheToastOverTheMainScreen) {
    ScreensHarness s;
    LoadSourcesForTest restore;
    LevelLoadSources& src = LevelLoadSources::current();
    src.loadChart = [](const std::string&, auto, LoadReport) {};
    src.loadMusic = [](int id, auto, LoadReport report) {
        report.failed("the music of song " + std::to_string(id) + " did not load");
    };
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    s.h.run(1);
    GlobalFunc::enterGame(2001, "homepage");
    s.runSeconds(0.3);  // the toast has risen part of its way
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    grab("ARCROLL_SHOT_LOAD_FAILED");
    // The toast's message is drawn over the main screen's song list: light text on its dark band.
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    ASSERT_NE(high, nullptr);
    ASSERT_EQ(high->childCount(), 1u);
    const engine::GameObject* label = high->child(0)->findChild("Text");
    ASSERT_NE(label, nullptr);
    int brightest = 0;
    int darkest = 765;
    for (float x = 0.02f; x < 0.98f; x += 0.005f) {
        const glm::ivec3 c = colourAt(label, {x, 0.5f});
        brightest = std::max(brightest, c.r + c.g + c.b);
        darkest = std::min(darkest, c.r + c.g + c.b);
    }
    EXPECT_GT(brightest, 600);
    EXPECT_LT(darkest, 150);
}

}  // namespace
}  // namespace arcroll::testing
