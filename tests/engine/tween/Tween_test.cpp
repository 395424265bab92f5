/*
 * Drives a TweenManager by hand, passing scaled and unscaled time to update, and checks what the
 * tweens write and when their callbacks fire. Values are reached through getter and setter
 * functions or through a Target, and sequences place tweens, gaps and callbacks on one timeline.
 * Tween and Sequence are handles into the manager's pool, so many tests look at what a handle
 * still reaches after its tween has ended, been killed or given up its slot. Start values are read
 * when a tween starts, not when it is created, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"

namespace {

using namespace engine::tween;

// A stand-in for a scene object's transform.
struct Target : TweenTarget {
    glm::vec3 position{0.0f}, local{0.0f}, scale{1.0f}, euler{0.0f};
    glm::vec3 tweenPosition() const override { return position; }
    void setTweenPosition(const glm::vec3& p) override { position = p; }
    glm::vec3 tweenLocalPosition() const override { return local; }
    void setTweenLocalPosition(const glm::vec3& p) override { local = p; }
    glm::vec3 tweenLocalScale() const override { return scale; }
    void setTweenLocalScale(const glm::vec3& s) override { scale = s; }
    // Angles are stored just as they are written, without wrapping, so the tests can see results
    // such as 370 or 720 degrees.
    glm::vec3 tweenLocalEulerAngles() const override { return euler; }
    void setTweenLocalEulerAngles(const glm::vec3& e) override { euler = e; }
};

// The callbacks in the tests capture local variables by reference, and the fixture's manager
// outlives those locals, so nothing may update it once a test body has returned.
class TweenTest : public ::testing::Test {
protected:
    // Steps of 1/16 s add up exactly, so times below are exact.
    void run(float seconds, float step = 0.0625f) {
        // The small margin keeps a rounding error in t from adding one step too many; 0.5 s at the
        // default step is exactly 8 updates.
        for (float t = 0.0f; t < seconds - 1e-6f; t += step) {
            tweens.update(step, step);
        }
    }
    // The tween keeps a reference to `value`, so the variable must stay alive for as long as the
    // tween is updated.
    Tween floatTween(float& value, float end, float duration) {
        return tweens.to([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }

    TweenManager tweens;
    std::vector<std::string> log;
};

TEST_F(TweenTest, ValueTweenReadsItsStartWhenItStartsAndEndsExactly) {
    float value = 0.0f;
    int completions = 0;
    Tween t = floatTween(value, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    value = 2.0f;  // changed before the first update: the tween starts from here
    run(0.5f);
    // 2 + (10 - 2) * 0.5 = 6; a start value read at creation would have given 5.
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_TRUE(t.isPlaying());
    run(0.5f);
    // Exact on purpose: the last step has to deliver the end value itself, not an interpolation
    // that comes close to it.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.isActive());  // auto-killed
    run(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseAndRelativeEnd) {
    float value = 1.0f;
    // The 4 is an offset from the start value here, so the tween runs from 1 to 5.
    floatTween(value, 4.0f, 1.0f).setRelative();
    run(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f + 4.0f * 0.75f);  // OutQuad at half time
    run(0.5f);
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenTest, DelayWaitsThenCarriesTheRestOfTheFrame) {
    float value = 0.0f;
    bool started = false;
    floatTween(value, 1.0f, 1.0f).setEase(Ease::Linear).setDelay(0.25f).onStart([&] { started = true; });
    // Still 0.125 s short of the delay, so there is neither a start callback nor a write.
    tweens.update(0.125f, 0.125f);
    EXPECT_FALSE(started);
    EXPECT_EQ(value, 0.0f);
    tweens.update(0.375f, 0.375f);  // 0.25 s of this frame is past the delay
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsPaused) {
    float scaled = 0.0f, unscaled = 0.0f;
    floatTween(scaled, 1.0f, 1.0f).setEase(Ease::Linear);
    floatTween(unscaled, 1.0f, 1.0f).setEase(Ease::Linear).setUpdate(true);
    // The first argument is scaled time and the second unscaled, so this is a frame of half a
    // second with the game's clock stopped.
    tweens.update(0.0f, 0.5f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTest, TransformTweens) {
    Target obj;
    obj.local = {5, 6, 7};
    tweens.scale(obj, 2.0f, 0.5f).setEase(Ease::Linear);
    tweens.move(obj, {4, 0, 0}, 0.5f);
    tweens.localMoveAxis(obj, 1, -30.0f, 0.5f);
    // Beyond360 turns through the full difference. By the short-way rule used for `dial` below, 0
    // to 720 would be no turn at all.
    tweens.rotate(obj, {0, 0, 720}, 0.5f, RotateMode::Beyond360).setEase(Ease::Linear);
    Target dial;
    dial.euler = {0, 350, 90};
    // The shorter direction is chosen for each axis on its own, and the end is the start plus that
    // turn, left unwrapped: 350 + 20 = 370.
    tweens.rotate(dial, {0, 10, -80}, 0.5f).setEase(Ease::Linear);  // the short way round
    run(0.25f);
    EXPECT_FLOAT_EQ(obj.scale.x, 1.5f);
    EXPECT_FLOAT_EQ(obj.euler.z, 360.0f);  // whole turns are kept
    EXPECT_EQ(obj.local.x, 5.0f);          // the other axes are left alone
    EXPECT_EQ(obj.local.z, 7.0f);
    run(0.25f);
    EXPECT_EQ(obj.scale, glm::vec3(2.0f));
    EXPECT_EQ(obj.position, glm::vec3(4, 0, 0));
    EXPECT_EQ(obj.local, glm::vec3(5, -30, 7));
    EXPECT_EQ(obj.euler.z, 720.0f);
    EXPECT_FLOAT_EQ(dial.euler.y, 370.0f);  // +20 degrees, not -340
    EXPECT_FLOAT_EQ(dial.euler.z, -80.0f);  // -170 degrees, not +190
}

TEST_F(TweenTest, PathMovesThroughItsWaypoints) {
    Target obj;
    obj.position = {0, 0, 0};
    const std::vector<glm::vec3> waypoints = {{1.2f, 2.5f, 0.3f}, {3, 4, 0}};
    bool done = false;
    tweens.path(obj, waypoints, 0.8f, 10).setEase(Ease::InSine).onComplete([&] { done = true; });
    float nearest = 1e9f;
    // Steps of a millisecond sample the path densely enough to see it pass the first waypoint, and
    // the bound ends the loop if completion never comes.
    for (int i = 0; i < 800 && !done; ++i) {
        tweens.update(0.001f, 0.001f);
        nearest = std::min(nearest, glm::distance(obj.position, waypoints[0]));
    }
    EXPECT_TRUE(done);
    EXPECT_LT(nearest, 0.02f);
    EXPECT_EQ(obj.position, waypoints[1]);
}

TEST_F(TweenTest, SequenceOrdersAppendJoinIntervalAndCallbacks) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    float seen = -1.0f;
    Sequence seq = tweens.sequence();
    // The timeline is: a from 0 to 0.5, b joined at a's start and over at 0.25, the gap up to
    // 0.75, the callback at 0.75, and c from 0.75 to 1. The inserted callback has a time of its
    // own, 0.125, and does not move the end, so the order of the calls is not the order of firing.
    seq.append(floatTween(a, 1.0f, 0.5f).setEase(Ease::Linear))
        .join(floatTween(b, 1.0f, 0.25f).setEase(Ease::Linear))
        .appendInterval(0.25f)
        .appendCallback([&] {
            log.push_back("after interval");
            seen = a;
        })
        .append(floatTween(c, 1.0f, 0.25f).onComplete([&] { log.push_back("c done"); }))
        .insertCallback(0.125f, [&] { log.push_back("early"); })
        .onComplete([&] { log.push_back("sequence done"); });
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);

    run(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 1.0f);  // joined: ran alongside the first tween
    EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"early"}));
    // This lands on 0.75 s exactly: the callback there has fired, while c, which begins at the
    // same moment, has not moved yet.
    run(0.5f);
    EXPECT_EQ(seen, 1.0f);  // the callback came after the interval that followed the first tween
    EXPECT_EQ(c, 0.0f);
    run(0.25f);
    EXPECT_EQ(c, 1.0f);
    // The child's completion is reported before that of the sequence holding it, though both fall
    // on the same update.
    EXPECT_EQ(log, (std::vector<std::string>{"early", "after interval", "c done", "sequence done"}));
    EXPECT_FALSE(seq.isActive());
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, LaterTweenInSequenceStartsFromWhereTheEarlierOneLeftIt) {
    Target layer;
    layer.scale = glm::vec3(0.0f);
    // Auto-kill is switched off so that the finished sequence still exists when restart() is
    // called below.
    Sequence show = tweens.sequence();
    show.append(tweens.scale(layer, 1.1f, 0.25f))
        .append(tweens.scale(layer, 1.0f, 0.125f))
        .setAutoKill(false);
    run(0.25f);
    EXPECT_FLOAT_EQ(layer.scale.x, 1.1f);
    run(0.0625f);
    // Lying between 1.0 and 1.1 proves that the second tween read its start on being reached. With
    // the 0 present at creation, the scale would still be below 1 here.
    EXPECT_GT(layer.scale.x, 1.0f);
    EXPECT_LT(layer.scale.x, 1.1f);
    run(0.0625f);
    EXPECT_EQ(layer.scale, glm::vec3(1.0f));
    // Rewinding undoes the later tween first, so the earliest start value is what remains.
    show.restart();
    EXPECT_EQ(layer.scale, glm::vec3(0.0f));
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    float restart = 0.0f, yoyo = 0.0f, forever = 0.0f;
    int restartDone = 0, yoyoDone = 0;
    // Completion belongs to the whole run of loops, not to each one: three loops of 0.5 s report
    // once, at 1.5 s.
    floatTween(restart, 1.0f, 0.5f).setEase(Ease::Linear).setLoops(3).onComplete([&] { ++restartDone; });
    floatTween(yoyo, 1.0f, 0.5f).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo).onComplete([&] {
        ++yoyoDone;
    });
    Tween endless = floatTween(forever, 1.0f, 0.5f).setEase(Ease::Linear).setLoops(-1, LoopType::Yoyo);
    run(0.625f);
    EXPECT_FLOAT_EQ(restart, 0.25f);  // second loop, a quarter in
    EXPECT_FLOAT_EQ(yoyo, 0.75f);     // on the way back
    run(0.375f);
    EXPECT_EQ(restartDone, 0);
    EXPECT_EQ(yoyoDone, 1);
    EXPECT_EQ(yoyo, 0.0f);  // two yoyo loops end where they began
    run(0.5f);
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(restart, 1.0f);
    run(100.25f);
    EXPECT_TRUE(endless.isPlaying());
    EXPECT_FLOAT_EQ(forever, 0.5f);  // 101.75 s = 203.5 loops: half-way back
    endless.complete();              // endless loops have no end to jump to
    EXPECT_TRUE(endless.isActive());
}

TEST_F(TweenTest, EndlessSequenceReplaysFromItsCapturedStart) {
    Target finger;
    finger.local.x = 100.0f;
    int loops = 0;
    Sequence hint = tweens.sequence();
    // One loop lasts 2 s: 100 to 0, then 0 to -157. The captured starts are kept for later loops;
    // reading them again would make the second loop set out from -157 instead of 100.
    hint.append(tweens.localMoveAxis(finger, 0, 0.0f, 1.0f).setEase(Ease::Linear))
        .append(tweens.localMoveAxis(finger, 0, -157.0f, 1.0f).setEase(Ease::Linear))
        .appendCallback([&] { ++loops; })
        .setLoops(-1);
    run(1.5f);
    EXPECT_FLOAT_EQ(finger.local.x, -78.5f);
    run(1.0f);
    EXPECT_FLOAT_EQ(finger.local.x, 50.0f);  // 2.5 s: back in the first move of the second loop
    run(3.5f);
    // At 6 s the callback at the very end of the third loop has fired, and the position already
    // belongs to the next loop.
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(finger.local.x, 100.0f);  // 6 s: the fourth loop starts over from the captured start
}

TEST_F(TweenTest, KeptSequenceRestartsFromTheBeginning) {
    Target text;
    float alpha = 1.0f;
    int hidden = 0;
    Sequence pop = tweens.sequence();
    pop.append(tweens.localMoveAxis(text, 1, -30.0f, 0.5f))
        .join(tweens.fade([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.5f))
        .setAutoKill(false)
        .onComplete([&] { ++hidden; });
    // Set after the sequence was built but before its first update, so -50 is the start value that
    // is captured and later restored.
    text.local.y = -50.0f;
    run(0.5f);
    EXPECT_EQ(text.local.y, -30.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_TRUE(pop.isComplete());
    EXPECT_TRUE(pop.isActive());
    // A kept sequence resting at its end must not complete again as more time passes.
    run(0.5f);
    EXPECT_EQ(hidden, 1);

    // The rewind writes the start values at once; the checks that follow run without an update in
    // between.
    pop.restart();
    EXPECT_EQ(text.local.y, -50.0f);  // rewound to the start values it read the first time
    EXPECT_EQ(alpha, 1.0f);
    run(0.25f);
    EXPECT_GT(text.local.y, -50.0f);
    EXPECT_LT(text.local.y, -30.0f);
    run(0.25f);
    EXPECT_EQ(hidden, 2);
    // With auto-kill off the sequence stays in the manager after completing, so an explicit kill
    // is needed to release it and its children.
    pop.kill();
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, CallbacksAtTimeZeroFireOnEveryLoop) {
    int fired = 0;
    float v = 0.0f;
    Sequence seq = tweens.sequence();
    // Time zero of one loop is also the end of the loop before it, so a callback there is easily
    // skipped or fired twice. Three loops must give exactly three calls, with no fourth at 0.75 s.
    seq.appendCallback([&] { ++fired; }).append(floatTween(v, 1.0f, 0.25f)).setLoops(3);
    run(0.75f);
    EXPECT_EQ(fired, 3);
}

TEST_F(TweenTest, KillDuringUpdate) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    // These handles are declared before the callback that captures them and are filled in later;
    // until then tc is empty and reports itself inactive, which lets the callback create its tween
    // only once.
    Tween tb;
    Tween tc;
    Tween ta = floatTween(a, 1.0f, 1.0f).onUpdate([&] {
        tb.kill();  // b comes later in this frame's order and must not move
        if (!tc.isActive()) {
            tc = floatTween(c, 1.0f, 1.0f).setEase(Ease::Linear);  // created mid-update
        }
    });
    tb = floatTween(b, 1.0f, 1.0f);
    tweens.update(0.25f, 0.25f);
    EXPECT_GT(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FALSE(tb.isActive());
    EXPECT_EQ(c, 0.0f);  // moves from the next update on
    tweens.update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(c, 0.25f);

    // A tween that kills itself, and one that kills every tween, from their own callbacks.
    Tween self;
    // The lambda refers to `self` by reference, so it sees the handle assigned here by the time
    // the first update calls it.
    self = floatTween(a, 5.0f, 1.0f).onUpdate([&] { self.kill(); });
    tweens.update(0.25f, 0.25f);
    EXPECT_FALSE(self.isActive());
    // The tween of c has run for only 0.75 of its 1 s by the end of the next update, so a live
    // count of zero shows that killAll reached it.
    floatTween(b, 5.0f, 0.25f).onComplete([&] { tweens.killAll(); });
    tweens.update(0.25f, 0.25f);
    EXPECT_EQ(tweens.liveCount(), 0u);
    EXPECT_FALSE(ta.isActive());
}

TEST_F(TweenTest, SequenceKilledByItsOwnCallback) {
    float a = 0.0f, b = 0.0f;
    Sequence seq = tweens.sequence();
    // The callback at 0.25 s kills the sequence while it is being stepped. The tween of b behind
    // it must then never start, and no child may stay behind as a live tween.
    seq.append(floatTween(a, 1.0f, 0.25f))
        .appendCallback([&] { seq.kill(); })
        .append(floatTween(b, 1.0f, 0.25f));
    run(1.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(tweens.liveCount(), 0u);
}

TEST_F(TweenTest, KillOwnerStopsOnlyThatObjectsTweens) {
    Target doomed, other;
    int sequenceDone = 0;
    tweens.move(doomed, {1, 0, 0}, 1.0f);
    tweens.scale(doomed, 3.0f, 1.0f);
    tweens.move(other, {1, 0, 0}, 1.0f).setEase(Ease::Linear);
    Sequence seq = tweens.sequence();
    // The sequence has no owner; only the tween inside it is tied to `doomed`. Killing by owner
    // silences that child and leaves the timeline running.
    seq.append(tweens.localMove(doomed, {0, 9, 0}, 0.5f)).onComplete([&] { ++sequenceDone; });
    // A nested sequence owned by the object silences everything inside it.
    float glow = 0.0f;
    Sequence inner = tweens.sequence();
    inner.append(floatTween(glow, 1.0f, 1.0f)).setOwner(&doomed);
    tweens.sequence().append(inner);
    run(0.25f);
    // A copy of the state part-way through, to compare with after the kill and another second of
    // updates.
    const Target frozen = doomed;
    const float frozenGlow = glow;
    tweens.killOwner(&doomed);
    run(1.0f);
    // Without this check the comparison below would also pass if the nested tween had never moved.
    EXPECT_GT(frozenGlow, 0.0f);
    EXPECT_EQ(glow, frozenGlow);
    EXPECT_EQ(doomed.position, frozen.position);
    EXPECT_EQ(doomed.scale, frozen.scale);
    EXPECT_EQ(doomed.local, frozen.local);  // the sequence's tween stopped writing...
    EXPECT_EQ(sequenceDone, 1);             // ...but the sequence ran to its end
    EXPECT_EQ(other.position, glm::vec3(1, 0, 0));
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    float a = 0.0f, b = 0.0f;
    Tween old = floatTween(a, 1.0f, 0.25f);
    run(0.25f);
    EXPECT_FALSE(old.isActive());
    Tween fresh = floatTween(b, 1.0f, 1.0f);
    EXPECT_EQ(fresh.id().index, old.id().index);  // the pool gave the slot back
    // Both handles carry the same slot index, so the index alone cannot tell them apart, and the
    // old handle must be recognised as out of date. Had setLoops(-1) got through, the fresh tween
    // would never end and the last check would fail.
    old.kill();
    old.setLoops(-1);
    EXPECT_TRUE(fresh.isActive());
    run(1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(fresh.isActive());
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndFiresWhatIsLeft) {
    float a = 0.0f, b = 0.0f;
    std::vector<std::string> order;
    Sequence seq = tweens.sequence();
    seq.append(floatTween(a, 1.0f, 1.0f))
        .appendCallback([&] { order.push_back("callback"); })
        .append(floatTween(b, 2.0f, 1.0f))
        .onComplete([&] { order.push_back("complete"); });
    run(0.5f);
    // At 0.5 s the tween of b has not started. complete() has to walk the rest of the timeline in
    // order: finish a, fire the callback, take b to its end, then report completion.
    seq.complete();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(seq.isActive());

    // A tween that completes itself from its own update callback ends once.
    float e = 0.0f;
    int ends = 0;
    Tween te;
    // complete() is called here while the update of the same tween is still in progress, so the
    // end can be reached from two places and must be reported from just one.
    te = floatTween(e, 3.0f, 1.0f).onUpdate([&] { te.complete(); }).onComplete([&] { ++ends; });
    run(0.0625f);
    EXPECT_EQ(e, 3.0f);
    EXPECT_EQ(ends, 1);

    // kill(true) completes a tween that never updated; kill() leaves it where it is.
    float c = 0.0f, d = 0.0f;
    floatTween(c, 7.0f, 1.0f).kill(true);
    Tween td = floatTween(d, 7.0f, 1.0f);
    td.kill();
    run(1.0f);
    EXPECT_EQ(c, 7.0f);
    EXPECT_EQ(d, 0.0f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float v = 0.0f;
    Tween t = floatTween(v, 1.0f, 1.0f).setEase(Ease::Linear);
    run(0.25f);
    t.pause();
    // Time that passes while paused is not made up later: 0.25 s before and 0.75 s after add up to
    // the full duration.
    run(1.0f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    t.play();
    run(0.75f);
    EXPECT_EQ(v, 1.0f);
}

}  // namespace
