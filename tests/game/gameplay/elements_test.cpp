#include <cmath>

#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "engine/input/ScriptedInput.h"

namespace arcroll::testing {
namespace {

// Distance between two rolls on the circle.
float turnBetween(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

BlockScript* firstOf(const LevelHarness& h, BlockType t, bool trueBlock = true) {
    for (auto* b : h.elements()) {
        if (b->songData.type == t && b->isTrueBlock == trueBlock)
            return b;
    }
    return nullptr;
}

TEST(Elements, MovingArchesArriveAtTheirEndAngleOnTheBeat) {
    LevelHarness h;
    // In memory: pos is the start angle, moveAB the end angle.
    ASSERT_TRUE(h.load({note(2.0f, BlockType::Move, 90, 40, "30", "1"),
                        note(2.0f, BlockType::Move, 30, 40, "90", "-1"),
                        note(2.0f, BlockType::Move, 50, 40, "90", "0"), note(30.0f, BlockType::Star, 0)}));
    h.level->checkAddBlock();
    h.level->checkAddBlock();
    ASSERT_EQ(h.elements().size(), 3u);
    ASSERT_TRUE(h.start());  // the far star keeps a note left to start on
    h.runUntil([&] { return h.clockNow() >= 1.0f; });
    const auto els = h.elements();
    EXPECT_NEAR(els[0]->curPos, 60.0f, 0.5f);
    EXPECT_NEAR(els[1]->curPos, 60.0f, 0.5f);
    EXPECT_EQ(els[2]->curPos, 50.0f);  // neither "1" nor "-1": stays at its start
    EXPECT_NEAR(els[0]->transform()->localEulerZ(), els[0]->curPos, 1e-3);
    h.runUntil([&] { return h.clockNow() >= 2.0f; });
    EXPECT_EQ(els[0]->curPos, 30.0f);
    EXPECT_EQ(els[1]->curPos, 90.0f);
}

TEST(Elements, ShrinkingArchesNarrowToTheirSizeByTheirTime) {
    LevelHarness h;
    ASSERT_TRUE(
        h.load({note(2.0f, BlockType::ShrinkArch, 0, 30, "0", "120"), note(30.0f, BlockType::Star, 0)}));
    BlockScript* b = h.elements().at(0);
    EXPECT_EQ(b->drawnWidth(), 120.0f);
    const auto* mesh = b->drawMeshArch->mesh().get();
    EXPECT_EQ(mesh->vertices().size(), 6u * 10 + 14);
    ASSERT_TRUE(h.start());
    h.runUntil([&] { return h.clockNow() >= 1.0f; });
    EXPECT_NEAR(b->drawnWidth(), 75.0f, 1.0f);
    h.runUntil([&] { return h.clockNow() >= 2.0f; });
    EXPECT_EQ(b->drawnWidth(), 30.0f);
    EXPECT_EQ(mesh->vertices().size(), 6u * 2 + 14);
    // The collision level uses the final width all along.
    EXPECT_EQ(b->songData.size, 30.0f);
}

TEST(Elements, MissedArchesCostALifeAndLateSteeringStillScores) {
    LevelHarness h;
    ASSERT_TRUE(h.load(
        {note(1.0f, BlockType::Normal, 90, 60, "90", "", "1_60"), note(2.0f, BlockType::Normal, 90, 60)}));
    ASSERT_TRUE(h.start());
    // The ball rests at 180: the first arch at 90 is missed, its decoy just goes.
    h.runUntil([&] { return !h.hud.missClocks.empty(); }, 200);
    ASSERT_EQ(h.hud.missClocks.size(), 1u);
    EXPECT_GT(h.hud.missClocks[0], 1.2f);
    EXPECT_EQ(firstOf(h, BlockType::Normal, false), nullptr);
    // 0.15 s after the second arch's time the ball is turned into it: it still counts.
    h.runUntil([&] { return h.clockNow() >= 2.15f; });
    PlayerScript::Instance()->setRoll(270);  // element angle 90
    h.run();
    EXPECT_EQ(h.level->score, 10);
    h.run(60);
    EXPECT_EQ(h.hud.missClocks.size(), 1u);
}

TEST(Elements, DecoyKillsUnlessItsTrueArchWasScored) {
    for (const bool trueFirst : {true, false}) {
        LevelHarness h;
        ASSERT_TRUE(h.load(
            {note(1.0f, BlockType::Normal, 180, 60, "180", "", "1_60"), note(30.0f, BlockType::Star, 0)}));
        BlockScript* real = firstOf(h, BlockType::Normal, true);
        BlockScript* decoy = firstOf(h, BlockType::Normal, false);
        ASSERT_TRUE(real && decoy);
        engine::GameObject* realObj = real->gameObject();
        engine::GameObject* decoyObj = decoy->gameObject();
        ASSERT_TRUE(h.start());
        if (trueFirst)
            PlayerCollision::Instance()->onTouch(realObj);
        PlayerCollision::Instance()->onTouch(decoyObj);
        EXPECT_EQ(PlayerScript::Instance()->isDie, !trueFirst) << trueFirst;
        EXPECT_EQ(h.level->score, trueFirst ? 10 : 0);
        EXPECT_EQ(h.layers.count("GameReliveLayer"), trueFirst ? 0 : 1);
        EXPECT_EQ(std::count(h.hud.events.begin(), h.hud.events.end(), "HpDie"), trueFirst ? 0 : 1);
        // A touched arch goes back to its pool; the decoy after a score is left where it is.
        EXPECT_EQ(realObj->activeSelf(), !trueFirst);
        EXPECT_EQ(decoyObj->activeSelf(), trueFirst);
    }
}

// A fast song at a low frame rate moves the ball farther in a frame than a pickup
// or an arch is deep: what it passed between two frames still counts, the same
// at every frame rate.
TEST(Elements, WhatTheBallPassesBetweenFramesCountsAtEveryFrameRate) {
    for (const int fps : {20, 30, 60, 120, 240}) {
        LevelHarness h(50);
        h.setStep(1.0 / fps);
        ASSERT_TRUE(h.load({note(4.03f, BlockType::Star, 180), note(5.07f, BlockType::Diamond, 180),
                            note(6.11f, BlockType::Normal, 180, 60), note(7.13f, BlockType::Star, 180)}));
        ASSERT_TRUE(h.start());
        h.runUntil([] { return GameLayer::Instance() == nullptr; }, 12 * fps);
        const RunResult& r = GameLayer::lastRun();
        EXPECT_TRUE(r.isEnd) << fps << " fps";
        EXPECT_EQ(r.getStarCount, 2) << fps << " fps";
        EXPECT_EQ(r.getDiamondCount, 1) << fps << " fps";
        EXPECT_EQ(r.score, 10) << fps << " fps";
        EXPECT_TRUE(h.hud.missClocks.empty()) << fps << " fps";
    }
}

TEST(Elements, PickupsPlayTheirSoundAndEffect) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(1.0f, BlockType::Star, 0), note(1.0f, BlockType::Diamond, 0)}));
    h.level->checkAddBlock();
    BlockScript* star = firstOf(h, BlockType::Star);
    BlockScript* diamond = firstOf(h, BlockType::Diamond);
    diamond->isKey = true;
    ASSERT_TRUE(star && diamond);
    EXPECT_EQ(star->gameObject()->name(), "1");
    // The pickup sits 1.6 above its resting place, on the ring.
    EXPECT_NEAR(star->gameObject()->child(0)->transform()->localPosition().y, 2.0f, 1e-5);
    engine::GameObject* diamondObj = diamond->gameObject();
    PlayerCollision::Instance()->onTouch(star->gameObject()->child(0));
    PlayerCollision::Instance()->onTouch(diamondObj->child(0));
    EXPECT_EQ(h.music.sounds, (std::vector<std::string>{"star1", "diamond"}));
    EXPECT_EQ(h.level->getStarCount, 1);
    EXPECT_EQ(h.level->getDiamondCount, 1);
    EXPECT_EQ(h.hud.stars, std::vector<int>{1});
    EXPECT_TRUE(h.level->mIsGetKey);
    EXPECT_TRUE(PlayerScript::Instance()->hitStar->isPlaying());
    EXPECT_TRUE(PlayerScript::Instance()->hitDiamond->isPlaying());
    EXPECT_EQ(h.music.buzzes, (std::vector<int>{0, 0}));
    // The diamond is back in its pool with its pickup lowered again; the renamed star is gone.
    h.run();
    EXPECT_FALSE(diamondObj->activeSelf());
    EXPECT_NEAR(diamondObj->child(0)->transform()->localPosition().y, 0.4f, 1e-5);
    EXPECT_EQ(diamondObj->getComponent<BlockScript>(), nullptr);
    EXPECT_TRUE(h.elements().empty());
}

TEST(Elements, SpiralCarriesTheBallAndLocksTheSteering) {
    LevelHarness h;
    engine::input::ScriptedInput finger;
    engine::input::Input::setSource(&finger);
    ASSERT_TRUE(
        h.load({note(2.0f, BlockType::SpiralArch, 0, -1, "", "4.0"), note(30.0f, BlockType::Normal, 0, 60)}));
    BlockScript* spiral = firstOf(h, BlockType::SpiralArch);
    ASSERT_NE(spiral, nullptr);
    engine::GameObject* spiralObj = spiral->gameObject();
    // 360 degrees at 3 degrees a segment, 2 s x 24 units long.
    EXPECT_EQ(spiral->meshCreator->granularity, 120);
    EXPECT_FLOAT_EQ(spiral->meshCreator->totalLenth, 48.0f);
    ASSERT_TRUE(h.start());
    finger.press(500);
    h.runUntil([&] { return PlayerScript::Instance()->isInLuoXuan; });
    PlayerScript* ball = PlayerScript::Instance();
    const float touchedAt = h.clockNow();
    EXPECT_GE(touchedAt, 2.0f);
    EXPECT_EQ(h.level->score, 10);
    EXPECT_EQ(h.music.buzzes.back(), 2000);
    // Start roll 180 (element angle 0), turning up by 360 over 2 s.
    EXPECT_LT(turnBetween(ball->roll(), 180.0f), 1.0f);
    finger.dragTo(700, 0, 60);  // 200 px of drag while carried: ignored
    h.runUntil([&] { return h.clockNow() >= touchedAt + 1.0f; });
    EXPECT_LT(turnBetween(ball->roll(), 0.0f), 1.5f);
    EXPECT_NEAR(ball->before_x, 700.0f, 1e-3);  // the finger is still followed
    h.runUntil([&] { return !ball->isInLuoXuan; });
    EXPECT_NEAR(h.clockNow(), touchedAt + 1.96f, 2 * kStep);
    EXPECT_FALSE(spiralObj->activeSelf());  // back in its pool
    h.run(10);
    const float after = ball->roll();
    EXPECT_LT(turnBetween(after, 180.0f), 1.5f);
    finger.dragTo(710, 0, 1);
    h.run(2);
    EXPECT_NEAR(turnBetween(ball->roll(), after), 10.0f, 1e-2);  // steering again, without a jump
}

}  // namespace
}  // namespace arcroll::testing
