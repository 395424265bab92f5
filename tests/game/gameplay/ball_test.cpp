#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "engine/input/ScriptedInput.h"
#include "game/gameplay/CanvasInput.h"

namespace arcroll::testing {
namespace {

struct Running {
    LevelHarness h;
    engine::input::ScriptedInput finger;
    explicit Running(int speed = 24) : h(speed) {
        engine::input::Input::setSource(&finger);
        h.load({note(50.0f, BlockType::Normal, 0, 60), note(60.0f, BlockType::Normal, 0, 60)});
        h.start();
    }
};

TEST(Ball, DragTurnsOneDegreePerPixelAfterThePress) {
    Running r;
    PlayerScript* ball = PlayerScript::Instance();
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(ball->roll(), 0.0f);
    r.finger.press(100);
    r.h.run();
    EXPECT_FLOAT_EQ(ball->roll(), 0.0f);  // the press frame turns nothing
    EXPECT_EQ(ball->before_x, 100.0f);
    r.finger.dragTo(190, 0, 9);
    r.h.run(9);
    EXPECT_NEAR(ball->roll(), 90.0f, 1e-3);
    // Released and pressed elsewhere: no jump.
    r.finger.release().press(600).dragTo(590, 0, 1);
    r.h.run(3);
    EXPECT_NEAR(ball->roll(), 80.0f, 1e-3);
    // The ball's depth follows the clock, the camera rig follows the ball.
    EXPECT_FLOAT_EQ(ball->transform()->localPosition().z, r.h.clockNow() * 24.0f);
    EXPECT_FLOAT_EQ(r.h.level->cameraTrans->localPosition().z - ball->transform()->localPosition().z,
                    ball->cameraOffset.z);
}

TEST(Ball, DragScalesWithTheStoredSensitivity) {
    // 1.2, the default, is one degree per pixel.
    for (const auto& [sensitivity, degrees] : {std::pair{1.2f, 90.0f}, {2.4f, 180.0f}, {0.6f, 45.0f}}) {
        LevelHarness h;
        engine::input::ScriptedInput finger;
        engine::input::Input::setSource(&finger);
        h.progress.sensitivityValue = sensitivity;
        h.load({note(50.0f, BlockType::Normal, 0, 60)});
        h.start();
        finger.press(100);
        h.run();
        finger.dragTo(190, 0, 9);
        h.run(9);
        EXPECT_NEAR(PlayerScript::Instance()->roll(), degrees, 1e-3) << sensitivity;
        engine::input::Input::setSource(nullptr);
    }
}

TEST(Ball, TheClockRunsBehindTheMusicByTheAudioOffsetAndTheBallIsDrawnAheadByTheVisualOffset) {
    LevelHarness h;
    h.progress.audioOffsetSeconds = 0.05f;
    h.progress.visualOffsetSeconds = 0.02f;
    h.load({note(50.0f, BlockType::Normal, 0, 60)});
    PlayerScript* ball = PlayerScript::Instance();
    ASSERT_NE(ball, nullptr);
    const float rootZ = ball->ballRoot->localPosition().z;
    h.start();
    EXPECT_FLOAT_EQ(h.clockNow(), -0.05f);  // the first beat is heard 50 ms after it is played
    h.run(120);
    EXPECT_NEAR(h.clockNow(), h.music.position - 0.05, 1e-4);
    // The collider rides the clock; the visible ball and the camera are drawn 20 ms ahead of it.
    EXPECT_FLOAT_EQ(ball->transform()->localPosition().z, h.clockNow() * 24.0f);
    EXPECT_NEAR(ball->ballRoot->localPosition().z - rootZ, 0.02f * 24.0f, 1e-4);
    EXPECT_NEAR(h.level->cameraTrans->localPosition().z - ball->transform()->localPosition().z,
                ball->cameraOffset.z + 0.02f * 24.0f, 1e-4);
}

TEST(Ball, DiesOnceAndRevivesThreeSecondsBack) {
    Running r;
    PlayerScript* ball = PlayerScript::Instance();
    r.h.run(10);
    ball->die();
    ball->die();
    EXPECT_EQ(r.h.layers.count("GameReliveLayer"), 1);
    EXPECT_EQ(r.h.level->gameState, GameLayer::GameState::Pause);
    EXPECT_EQ(r.h.music.calls.back(), "pause");
    const float z = ball->transform()->localPosition().z;
    r.h.run(30);
    EXPECT_EQ(ball->transform()->localPosition().z, z);  // stands still while dead

    struct Case {
        double at;
        float restart;
    };
    for (const Case c : {Case{2.4, 0.0f}, Case{10.0, 7.0f}, Case{3.0, 0.0f}}) {
        ball->die();
        r.h.level->comboCount = 5;
        r.h.music.position = c.at;
        ball->relive();
        EXPECT_FALSE(ball->isDie);
        EXPECT_EQ(r.h.level->gameState, GameLayer::GameState::Gaming);
        EXPECT_FLOAT_EQ(r.h.level->musicPlayTime, c.restart) << c.at;
        EXPECT_DOUBLE_EQ(r.h.music.position, c.restart);
        EXPECT_EQ(r.h.level->comboCount, 0);
        EXPECT_EQ(r.h.hud.events.back(), "AddHp");
    }
}

TEST(Ball, TrailFactorFollowsTheSongSpeed) {
    for (const auto& [speed, factor] : {std::pair{24, 1.0f}, std::pair{12, 0.5f}, std::pair{30, 2.5f}}) {
        Running r(speed);
        r.h.run(2);
        PlayerScript* ball = PlayerScript::Instance();
        EXPECT_FLOAT_EQ(ball->julibeishu, factor);
        ASSERT_TRUE(ball->trailOffZ);
        EXPECT_FLOAT_EQ(ball->trailOffZ->zMultiplier, factor);
        EXPECT_FALSE(ball->isSetTrailZ);
    }
}

TEST(Ball, SkinsComeFromTheirTemplates) {
    Running r;
    PlayerScript* ball = PlayerScript::Instance();
    EXPECT_EQ(ball->obj_ball->name(), "5001(Clone)");
    ASSERT_TRUE(ball->ballBody && ball->ballTrail);
    // Trail variant 1 shows, variant 0 hides; the spin waits for play.
    EXPECT_FALSE(ball->ballTrail->getChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(ball->ballTrail->getChild(1)->gameObject()->activeSelf());
    ball->SetBall(5007);
    r.h.run();
    EXPECT_EQ(ball->obj_ball->name(), "5007(Clone)");
    EXPECT_EQ(ball->ballRoot->childCount(), 4u);  // three effects and one skin
    ball->showTrail(1);
    EXPECT_TRUE(ball->ballTrail->getChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(ball->ballTrail->getChild(1)->gameObject()->activeSelf());
    ball->showTrail(7);
    EXPECT_TRUE(ball->ballTrail->getChild(0)->gameObject()->activeSelf());
    ball->SetBall(4242);  // no such skin: the current one stays
    EXPECT_EQ(ball->obj_ball->name(), "5007(Clone)");
}

TEST(CanvasInput, WelcomeAfterThirtyIdleSeconds) {
    for (const int seen : {0, 1}) {
        LevelHarness h;
        h.progress.gameOverCount = seen;
        engine::input::ScriptedInput finger;
        engine::input::Input::setSource(&finger);
        engine::GameObject* ui = engine::GameObject::create("Canvas");
        auto* idle = ui->addComponent<CanvasInput>();
        // A touch at 20 s cancels the countdown; it starts again once the finger is off.
        h.run(20 * 120);
        finger.press(10).wait(10).release();
        h.run(12);
        EXPECT_EQ(idle->pending(), seen == 1);
        h.run(29 * 120);
        EXPECT_EQ(h.layers.count("WelComeLayer"), 0);
        h.run(2 * 120);
        EXPECT_EQ(h.layers.count("WelComeLayer"), seen);
        h.run(60 * 120);
        EXPECT_EQ(h.layers.count("WelComeLayer"), seen);
    }
}

// Keys and buttons keep the player "there" as a touch does; a level never shows
// the welcome back, however still the finger is, and the countdown starts afresh
// once the level is over.
TEST(CanvasInput, KeysCountAndLevelsAreNotWatched) {
    LevelHarness h;
    h.progress.gameOverCount = 1;
    engine::input::ScriptedInput keys;
    engine::input::Input::setSource(&keys);
    engine::GameObject* ui = engine::GameObject::create("Canvas");
    ui->addComponent<CanvasInput>();
    for (int i = 0; i < 3; ++i) {
        h.run(20 * 120);
        keys.key();
    }
    h.run(20 * 120);
    EXPECT_EQ(h.layers.count("WelComeLayer"), 0) << "80 s with a key every 20 s";
    h.run(11 * 120);
    EXPECT_EQ(h.layers.count("WelComeLayer"), 1) << "30 s after the last key";

    // A level steered by keys alone (or not at all): 60 s without a touch.
    h.load({note(50.0f, BlockType::Normal, 0, 60), note(60.0f, BlockType::Normal, 0, 60)});
    h.start();
    h.run(60 * 120);
    EXPECT_EQ(h.layers.count("WelComeLayer"), 1);
    ASSERT_NE(GameLayer::Instance(), nullptr);
    GameLayer::Instance()->gameOver(true);
    h.run(29 * 120);
    EXPECT_EQ(h.layers.count("WelComeLayer"), 1);
    h.run(2 * 120);
    EXPECT_EQ(h.layers.count("WelComeLayer"), 2) << "30 s after the level";
}

}  // namespace
}  // namespace arcroll::testing
