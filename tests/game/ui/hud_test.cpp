#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensHarness.h"
#include "game/data/GameData.h"
#include "game/ui/HudProgress.h"

namespace arcroll::testing {
namespace {

// Three true arches at the top of the ring, away from the resting ball (it sits
// at the bottom), so each is missed; then a far note keeps the song going.
std::vector<NodeData> threeMissesChart() {
    return {note(1.0f, BlockType::Normal, 0, 60), note(1.5f, BlockType::Normal, 0, 60),
            note(2.0f, BlockType::Normal, 0, 60), note(60.0f, BlockType::Normal, 180, 60)};
}

int fullHearts(const GameUILayer& hud) {
    int n = 0;
    for (const auto& ref : hud.hpItems) {
        n += ref && heartFull(*ref) ? 1 : 0;
    }
    return n;
}

TEST(Hud, LivesGoWithMissesTheLastKillsAndAReviveGivesOneBack) {
    ScreensHarness s(24, 3);
    ASSERT_TRUE(s.load(threeMissesChart()));
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_NE(hud, nullptr);
    // The template has five hearts; a song with 3 lives shows three of them.
    ASSERT_EQ(hud->hpRoot->gameObject()->childCount(), 5u);
    EXPECT_EQ(hud->hpItems.size(), 3u);
    EXPECT_FALSE(hud->hpRoot->gameObject()->child(3)->activeSelf());
    EXPECT_EQ(fullHearts(*hud), 3);

    s.tapToPlay();
    EXPECT_FALSE(hud->readyPanel->activeSelf());
    EXPECT_TRUE(hud->topObj->activeSelf());
    s.runSeconds(1.8);
    EXPECT_EQ(hud->curHp, 1);
    EXPECT_EQ(fullHearts(*hud), 1);
    EXPECT_TRUE(heartFull(*hud->hpItems[0]));
    EXPECT_EQ(GameUILayer::missCount(), 2);
    EXPECT_TRUE(hud->missObj->activeSelf());
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 0);

    s.runSeconds(0.5);
    EXPECT_EQ(hud->curHp, 0);
    EXPECT_TRUE(PlayerScript::Instance()->isDie);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 1);

    GameReliveLayer::Instance()->OnAdBtnClick();
    s.h.run(1);
    EXPECT_EQ(hud->curHp, 1);
    EXPECT_EQ(fullHearts(*hud), 1);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameReliveLayer), 0);

    hud->HpDie();  // a decoy empties every heart at once
    EXPECT_EQ(hud->curHp, 0);
    EXPECT_EQ(fullHearts(*hud), 0);
}

// The floating texts start from one spot: each hit shows its points in a free text and
// hides the one still floating there, so two numbers are never drawn over each other.
TEST(Hud, FloatingPointsTakeAFreeTextAndHideTheOneStillFloating) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(threeMissesChart()));
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_EQ(hud->list_addScore.size(), 3u);
    const auto shown = [&] {
        std::vector<std::string> texts;
        for (const auto& t : hud->list_addScore) {
            if (t->gameObject()->activeSelf()) {
                texts.push_back(textOf(t));
            }
        }
        return texts;
    };
    hud->refreshScore(10, 3);
    EXPECT_EQ(shown(), std::vector<std::string>{"+10"});
    hud->refreshScore(11, 3);
    EXPECT_EQ(shown(), std::vector<std::string>{"+11"});
    EXPECT_TRUE(hud->list_addScore[1]->gameObject()->activeSelf());
    hud->refreshScore(12, 2);
    EXPECT_EQ(shown(), std::vector<std::string>{"+12"});
    EXPECT_TRUE(hud->perfectObj->activeSelf());
    EXPECT_FALSE(hud->perfectAddObj->activeSelf());
    // Each text floats up 30 units, fades out and hides in half a second.
    s.runSeconds(0.6);
    EXPECT_TRUE(shown().empty());
    EXPECT_NEAR(hud->list_addScore[0]->transform()->localPosition().y, -30.0f, 1e-3);
    EXPECT_NEAR(hud->list_addScore[0]->color.a, 0.0f, 1e-3);
}

TEST(Hud, OnlyTheFirstKeyOfARunCounts) {
    ScreensHarness s;
    GameData::SetKeyCnt(1);
    ASSERT_TRUE(s.load(threeMissesChart()));
    GameUILayer* hud = GameUILayer::Instance();
    EXPECT_EQ(hud->keyCnt, 1);
    hud->AddKey();
    hud->AddKey();
    EXPECT_EQ(hud->keyCnt, 2);
    EXPECT_TRUE(GameLayer::Instance()->mIsGetKey);
    EXPECT_EQ(ScreensHarness::sounds(s.h.music, "star1"), 1);
    // The key lands in its slot after a second; the sparkle goes a second later.
    s.runSeconds(1.05);
    EXPECT_TRUE(hud->keyEffect->activeSelf());
    EXPECT_EQ(hud->keyEffect->parent(), hud->keyItems[1]->gameObject());
    s.runSeconds(1.0);
    EXPECT_FALSE(hud->keyEffect->activeSelf());
}

struct ProgressCase {
    int stars;
    float clock;
    float expected;
};

TEST(Hud, ProgressIsAThirdPerStarMilestone) {
    const std::map<int, float> milestones{{1, 20.0f}, {2, 40.0f}, {3, 60.0f}};
    const ProgressCase cases[] = {
        {0, 10.0f, 1.0f / 6.0f}, {1, 20.0f, 1.0f / 3.0f}, {1, 30.0f, 0.5f}, {2, 50.0f, 5.0f / 6.0f},
        {3, 61.0f, 1.0f},        {0, 90.0f, 1.0f},  // a missed star lets the share grow, up to the cap
        {1, 200.0f, 1.0f},
    };
    for (const ProgressCase& c : cases) {
        const auto p = hudProgress(c.stars, c.clock, milestones);
        ASSERT_TRUE(p);
        EXPECT_NEAR(*p, c.expected, 1e-5) << c.stars << " stars at " << c.clock;
    }
    EXPECT_FALSE(hudProgress(1, 30.0f, {{1, 20.0f}, {2, 40.0f}}));
}

TEST(Hud, TheBarFollowsTheClockAndSetsTheRunsShare) {
    ScreensHarness s;
    ASSERT_TRUE(s.load(threeMissesChart()));
    GameLayer* level = GameLayer::Instance();
    GameUILayer* hud = GameUILayer::Instance();
    level->processStarTimeDic = {{1, 4.0f}, {2, 8.0f}, {3, 12.0f}};
    GameData::GameProcess = 0.0f;
    s.tapToPlay();
    s.runSeconds(1.0);
    const float expected = level->musicPlayTime / 4.0f / 3.0f;
    EXPECT_NEAR(GameData::GameProcess, expected, 1e-4);
    EXPECT_NEAR(hud->progressTrans->sizeDelta.x, 477.0f * expected, 1e-2);
    EXPECT_FLOAT_EQ(hud->progressTrans->sizeDelta.y, 4.0f);

    // Fewer than three milestones: the share keeps its last value.
    level->processStarTimeDic = {{1, 4.0f}};
    const float kept = GameData::GameProcess;
    s.runSeconds(0.5);
    EXPECT_FLOAT_EQ(GameData::GameProcess, kept);

    hud->getStar(2);
    EXPECT_TRUE(hud->progress_bg->gameObject()->findChild("star2")->child(0)->activeSelf());
    EXPECT_FALSE(hud->progress_bg->gameObject()->findChild("star1")->child(0)->activeSelf());
}

}  // namespace
}  // namespace arcroll::testing
