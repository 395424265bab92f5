/*
 * Runs tweens on real scene transforms by attaching a TweenManager to an Engine and stepping whole
 * frames. Each frame hands its time to the attached manager, which writes the new values into the
 * transforms. The tests also cover the lifetimes involved: objects destroyed under running tweens,
 * a manager that dies before its engine, and the global manager outliving one engine and serving
 * the next.
 */
#include "engine/tween/SceneTweens.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"

namespace {

using namespace engine;
using namespace engine::tween;

TEST(SceneTweens, EngineDrivesTweensAndADestroyedObjectsTweensDie) {
    Engine engine;
    TweenManager tweens;
    attachToEngine(engine, tweens);
    GameObject* ball = GameObject::create("ball");
    GameObject* icon = GameObject::create("icon");
    Transform& t = *ball->transform();

    // This tween and the axis tween below both write the position of the same parentless object.
    // The axis tween, created later, sets only y, so at half time x is 2 and y is -15.
    moveTo(tweens, t, {4, 0, 0}, 1.0f).setEase(Ease::Linear);
    scaleTo(tweens, t, glm::vec3(2.0f), 1.0f).setEase(Ease::Linear);
    localMoveAxisTo(tweens, t, 1, -30.0f, 1.0f).setEase(Ease::Linear);
    Sequence seq = tweens.sequence();
    seq.append(localMoveTo(tweens, *icon->transform(), {0, 200, 0}, 1.0f));
    engine.runFrame(0.5);
    EXPECT_FLOAT_EQ(t.position().x, 2.0f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(t.localPosition().y, -15.0f);

    destroy(ball);
    destroy(icon);
    engine.runFrame(0.25);  // the objects go at the end of this frame
    engine.runFrame(0.25);
    engine.runFrame(0.75);
    // The frames add up to 1.75 s, well past the sequence's single second.
    EXPECT_FALSE(seq.isActive());  // the sequence ran out without writing to the freed icon
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST(SceneTweens, RotationTakesTheShortWayOnNormalisedAngles) {
    Engine engine;
    TweenManager tweens;
    attachToEngine(engine, tweens);
    GameObject* dial = GameObject::create("dial");
    Transform& t = *dial->transform();
    t.setLocalEulerZ(350.0f);
    // From 350 to 10 the short way is +20, so half-way is 360, which the transform reads back as
    // 0.
    rotateTo(tweens, t, {0, 0, 10}, 1.0f).setEase(Ease::Linear);
    engine.runFrame(0.5);
    EXPECT_NEAR(t.localEulerZ(), 0.0f, 1e-3f) << "half-way through a 20 degree turn";
    engine.runFrame(0.5);
    EXPECT_NEAR(t.localEulerZ(), 10.0f, 1e-3f);
}

TEST(SceneTweens, TimeScaleZeroPausesScaledTweensOnly) {
    Engine engine;
    TweenManager tweens;
    attachToEngine(engine, tweens);
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    localMoveTo(tweens, *a->transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear);
    localMoveTo(tweens, *b->transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear).setUpdate(true);
    Time::setTimeScale(0.0f);
    engine.runFrame(0.5);
    // The time scale is set through a static call, so it is put back before the checks and does
    // not leak into later code.
    Time::setTimeScale(1.0f);
    EXPECT_EQ(a->transform()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0.5f);
}

TEST(SceneTweens, GlobalManagerDrivesItselfOncePerFrameOfWhicheverEngineRuns) {
    for (int run = 0; run < 2; ++run) {  // the second engine starts after the first is gone
        Engine engine;
        GameObject* icon = GameObject::create("icon");
        TweenManager& tweens = TweenManager::global();
        localMoveTo(tweens, *icon->transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear);
        // A program that still attaches it by hand gets the same single hook.
        attachToEngine(engine, tweens);
        // If each call added another hook, the one 0.25 s frame would be counted several times and
        // the icon would move further than 0.25.
        attachToEngine(engine, tweens);
        engine.runFrame(0.25);
        EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, 0.25f) << "engine " << run;
    }
}

TEST(SceneTweens, ManagerGoneBeforeItsEngineIsNoLongerDriven) {
    Engine engine;
    GameObject* icon = GameObject::create("icon");
    {
        // The inner scope ends the manager's life while the engine lives on. Its hook must go with
        // it, so the icon stays where the 0.5 s frame left it.
        TweenManager tweens;
        attachToEngine(engine, tweens);
        localMoveTo(tweens, *icon->transform(), {1, 0, 0}, 1.0f).setEase(Ease::Linear);
        engine.runFrame(0.5);
    }
    engine.runFrame(0.25);  // would call into the freed manager
    EXPECT_FLOAT_EQ(icon->transform()->localPosition().x, 0.5f);
}

}  // namespace
