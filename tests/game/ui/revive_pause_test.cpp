/*
 * Kills or pauses a simulated run and checks how the revive and pause screens let it go on or end.
 * Each test builds its own ScreensHarness, loads a chart with a single note at 60 seconds, taps to
 * play and then advances frames by hand, so the times checked are simulated seconds. The level's
 * clock and state, the fake music and the open layers are read side by side, because a revive or a
 * resume has to bring all of them back together. Runs that end here are left with lastRun().isEnd
 * false, since the song was not played through.
 */
#include <gtest/gtest.h>

#include "ScreensHarness.h"
#include "engine/scene/Time.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TableGrid.h"

namespace arcroll::testing {
namespace {

// One far note: the run goes on for a minute with nothing to miss.
std::vector<NodeData> quietChart() {
    return {note(60.0f, BlockType::Normal, 180, 60)};
}

// A run in play, killed at `clock` seconds of music.
void dieAt(ScreensHarness& s, double clock) {
    s.tapToPlay();
    s.runUntil([&] { return GameLayer::Instance()->musicPlayTime >= clock; });
    // Whole frames carry the clock a little past the target, so the music position and the level's
    // clock are both set back to the exact value. The rewind test compares to 1e-6 and would fail
    // on the overshoot.
    s.h.music.position = clock;
    GameLayer::Instance()->musicPlayTime = static_cast<float>(clock);
    PlayerScript::Instance()->die();
}

TEST(Revive, WithoutInputTheRunEndsFiveSecondsAfterDeathWithATickPerSecond) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    dieAt(s, 1.0);
    GameReliveLayer* relive = GameReliveLayer::Instance();
    ASSERT_NE(relive, nullptr);
    EXPECT_EQ(textOf(relive->txt_restTime), "5");
    s.runSeconds(1.9);
    EXPECT_FALSE(relive->tr_exit->gameObject()->activeSelf());
    // The label rounds the remaining time up: 5 - 1.9 = 3.1 seconds left reads "4", while the ring
    // shows the unrounded 3.1 / 5 = 0.62.
    EXPECT_EQ(textOf(relive->txt_restTime), "4");
    EXPECT_NEAR(relive->progress360->fillAmount, 3.1f / 5.0f, 0.02f);
    s.runSeconds(0.2);
    EXPECT_TRUE(relive->tr_exit->gameObject()->activeSelf());
    s.runSeconds(2.8);
    ASSERT_NE(GameLayer::Instance(), nullptr);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 1);
    s.runSeconds(0.2);
    // Ticks at 4, 3, 2 and 1 seconds left; then the run is over, not finished.
    EXPECT_EQ(ScreensHarness::sounds(s.h.music, "revive_count"), 4);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_FALSE(GameLayer::lastRun().isEnd);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 0);
}

// The resume point is the death time less three seconds, held at zero: 30 gives 27, but 2 gives 0
// instead of -1.
TEST(Revive, AReviveRewindsThreeSecondsButNotBeforeTheStart) {
    for (const auto& [deathAt, resumeAt] : {std::pair{2.0, 0.0}, std::pair{30.0, 27.0}}) {
        ScreensHarness s;
        ASSERT_TRUE(s.load(quietChart()));
        dieAt(s, deathAt);
        ASSERT_FALSE(s.h.music.playing);
        GameReliveLayer::Instance()->OnAdBtnClick();
        EXPECT_NEAR(s.h.music.position, resumeAt, 1e-6) << deathAt;
        EXPECT_NEAR(GameLayer::Instance()->musicPlayTime, resumeAt, 1e-6) << deathAt;
        EXPECT_EQ(GameLayer::Instance()->gameState, GameLayer::GameState::Gaming);
        EXPECT_TRUE(s.h.music.playing);
        // The click resumes the run at once; the layer is counted as closed one frame later.
        s.h.run(1);
        EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 0);
    }
}

TEST(Revive, RevivesAreUnlimited) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    dieAt(s, 5.0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(GameReliveLayer::Instance(), nullptr) << i;
        GameReliveLayer::Instance()->OnAdBtnClick();
        // Half a second lets the revive layer go away before the next death, so the instance found
        // on the next pass belongs to a new layer. The third pass ends with a fourth death, whose
        // layer is still offered after the loop.
        s.runSeconds(0.5);
        ASSERT_EQ(GameReliveLayer::Instance(), nullptr) << i;
        PlayerScript::Instance()->die();
        s.h.run(1);
    }
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 1);
}

// The label says what the next star would bring: its diamonds, in the player's language.
TEST(Revive, TheBonusLabelSitsAtTheNextStar) {
    const char* labels[] = {"+15 diamonds", "+35 diamonds", "+100 diamonds"};
    for (int k = 0; k < 3; ++k) {
        ScreensHarness s;
        TableGrid grid(2, 3);
        const char* cells[3][2] = {
            {"Key", "English"}, {"Language", "English"}, {"ReviveStarBonus", "+{0} diamonds"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c) {
                // The grid takes column before row, while the array is indexed by row first. The
                // first row is the header, and {0} in the last one is where the diamond count
                // goes.
                grid.Set(c, r, cells[r][c]);
            }
        }
        LanguagesManager::Instance()->Load(grid, "English");
        ASSERT_TRUE(s.load(quietChart()));
        s.tapToPlay();
        // With k stars already earned the label offers star k + 1, so k = 2 reads "+100 diamonds"
        // and is placed by the third star.
        GameLayer::Instance()->getStarCount = k;
        PlayerScript::Instance()->die();
        // Progress is set by hand after the death, before the frame that lets the layer draw it:
        // 0.5 must give a bar half as wide as its background.
        GameData::GameProcess = 0.5f;
        s.h.run(1);
        GameReliveLayer* r = GameReliveLayer::Instance();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(textOf(r->rewardTxt), labels[k]);
        const engine::Ref<engine::GameObject>* stars[] = {&r->star1, &r->star2, &r->star3};
        auto* holder = (*stars[k])->parent()->getComponent<engine::ui::RectTransform>();
        auto* label = r->rewardTr->gameObject()->getComponent<engine::ui::RectTransform>();
        EXPECT_FLOAT_EQ(label->anchoredPosition.x, holder->anchoredPosition.x - 0.5f) << k;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((*stars[i])->activeSelf(), i < k) << k << " star " << i;
        }
        EXPECT_FLOAT_EQ(r->processTr->sizeDelta.x, r->processBg->sizeDelta.x * 0.5f);
    }
}

TEST(Revive, ExitEndsTheRun) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    dieAt(s, 3.0);
    GameReliveLayer::Instance()->onClickExit();
    s.h.run(1);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_FALSE(GameLayer::lastRun().isEnd);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 0);
}

TEST(Pause, PauseStopsTheRunAndResumeOrQuitLeaveIt) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(quietChart()));
    EXPECT_FALSE(PauseRunningGame());  // nothing to pause before the first tap
    s.tapToPlay();
    s.runSeconds(1.0);
    ASSERT_TRUE(PauseRunningGame());
    EXPECT_FALSE(s.h.music.playing);
    EXPECT_EQ(GameLayer::Instance()->gameState, GameLayer::GameState::Pause);
    ASSERT_NE(GamePauseLayer::Instance(), nullptr);
    EXPECT_FALSE(PauseRunningGame());  // already paused: no second pause layer
    const float stopped = GameLayer::Instance()->musicPlayTime;
    s.runSeconds(1.0);
    // Exact equality is meant here: a paused clock takes no frame time at all, not even a rounding
    // step.
    EXPECT_EQ(GameLayer::Instance()->musicPlayTime, stopped);

    GamePauseLayer::Instance()->onClickBack();
    EXPECT_EQ(GameLayer::Instance()->gameState, GameLayer::GameState::Gaming);
    EXPECT_TRUE(s.h.music.playing);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    s.runSeconds(0.5);
    // The state and the music are back right after the click, but the pause layer is checked only
    // after half a second of frames.
    EXPECT_EQ(GamePauseLayer::Instance(), nullptr);
    EXPECT_GT(GameLayer::Instance()->musicPlayTime, stopped);

    // The second pause shows that a resumed run can be paused again, and gives the quit path a
    // fresh layer to leave from.
    ASSERT_TRUE(PauseRunningGame());
    GamePauseLayer::Instance()->onClickExit();
    s.h.run(1);
    EXPECT_EQ(GamePauseLayer::Instance(), nullptr);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_FALSE(GameLayer::lastRun().isEnd);
}

}  // namespace
}  // namespace arcroll::testing
