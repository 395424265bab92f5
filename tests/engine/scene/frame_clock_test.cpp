#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/FrameClock.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

TEST(FixedStepAccumulatorTest, TurnsReadingsIntoWholeStepsAndCarriesTheRest) {
    FixedStepAccumulator acc(1.0 / 120.0, 8);
    EXPECT_EQ(acc.advance(10.0), 0);  // the first reading only starts the count
    EXPECT_EQ(acc.advance(10.0 + 1.0 / 60.0), 2);
    EXPECT_EQ(acc.advance(10.0 + 1.0 / 60.0 + 0.004), 0);  // under one step: carried
    EXPECT_NEAR(acc.carried(), 0.004, 1e-12);
    EXPECT_EQ(acc.advance(10.0 + 1.0 / 60.0 + 0.009), 1);
    EXPECT_EQ(acc.advance(5.0), 0);   // a clock going back gives nothing
    EXPECT_EQ(acc.advance(15.0), 8);  // a long stall is capped...
    EXPECT_EQ(acc.carried(), 0.0);    // ...and not owed afterwards
}

TEST(FixedStepAccumulatorTest, ManyOddReadingsAddUpExactly) {
    FixedStepAccumulator acc(1.0 / 120.0, 8);
    acc.reset(0.0);
    int total = 0;
    double now = 0.0;
    for (int i = 0; i < 600; ++i) {
        now += (i % 3 == 0) ? 0.013 : 0.0021;  // irregular display frames
        total += acc.advance(now);
    }
    EXPECT_EQ(total, static_cast<int>(now * 120.0 + 1e-9));
}

TEST(EngineTickTest, FixedStepRunsDueFramesOnTheManualClock) {
    auto clock = std::make_shared<ManualFrameClock>();
    EngineOptions options;
    options.fixedStep = 1.0 / 120.0;
    Engine engine(clock, options);
    EXPECT_EQ(engine.tick(), 0);
    clock->advance(0.05);
    EXPECT_EQ(engine.tick(), 6);
    EXPECT_EQ(Time::frameCount(), 6u);
    EXPECT_NEAR(Time::time(), 0.05, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(1.0 / 120.0));
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.05, 1e-12);
    Time::setTimeScale(0.5f);
    engine.step();
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(0.5 / 120.0));
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(1.0 / 120.0));
    EXPECT_NEAR(Time::unscaledTime(), 0.05 + 1.0 / 120.0, 1e-9);
    Time::setTimeScale(-3.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST(EngineTickTest, VariableStepClampsAStall) {
    auto clock = std::make_shared<ManualFrameClock>();
    Engine engine(clock);
    clock->advance(0.02);
    EXPECT_EQ(engine.tick(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
    clock->advance(5.0);
    engine.tick();
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(1.0 / 3.0));
}

}  // namespace

namespace {

TEST(FramePacerTest, SleepsToTheTargetRateAndOwesNothingAfterALateFrame) {
    auto clock = std::make_shared<ManualFrameClock>();
    Engine engine(clock);
    engine.setTargetFrameRate(50);
    std::vector<double> starts;
    const double work[] = {0.004, 0.004, 0.019, 0.050, 0.001, 0.0};
    for (double w : work) {
        engine.waitForNextFrame();
        starts.push_back(clock->now());
        engine.tick();
        clock->advance(w);  // the frame's own work
    }
    // On time the frames start exactly 20 ms apart; the 50 ms frame is followed at once
    // by the next, and the count starts again from there.
    const double want[] = {0.0, 0.020, 0.040, 0.060, 0.110, 0.130};
    ASSERT_EQ(starts.size(), std::size(want));
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i], want[i], 1e-12) << i;
    }
    EXPECT_NEAR(Time::deltaTime(), 0.020f, 1e-6f);  // the loop's frames are the rate's frames

    // Vsync holds the frames, or no rate is set: no sleeping at all.
    const double slept = clock->slept();
    engine.setDisplayPaced(true);
    engine.waitForNextFrame();
    engine.waitForNextFrame();
    engine.setDisplayPaced(false);
    engine.setTargetFrameRate(0);
    engine.waitForNextFrame();
    engine.waitForNextFrame();
    EXPECT_EQ(clock->slept(), slept);
}

TEST(FramePacerTest, FixedStepLoopsSleepToTheNextStep) {
    auto clock = std::make_shared<ManualFrameClock>();
    EngineOptions options;
    options.fixedStep = 1.0 / 100.0;
    Engine engine(clock, options);
    int frames = 0;
    for (int i = 0; i < 10; ++i) {
        engine.waitForNextFrame();
        frames += engine.tick();
        clock->advance(0.001);
    }
    EXPECT_EQ(frames, 9);  // the first wait only starts the count: one step per wait after it
}

// A background load that finishes after it has been asked about a given number of times.
struct FakeLoad {
    int busyPolls = 0;
    int polls = 0;
    bool busy() {
        ++polls;
        return busyPolls-- > 0;
    }
};

TEST(EngineIoWaitTest, FixedStepsWaitForBackgroundLoads) {
    EngineOptions options;
    options.fixedStep = 1.0 / 120.0;
    options.waitForIo = true;
    Engine engine(std::make_shared<ManualFrameClock>(), options);
    FakeLoad load;
    const auto token = engine.addIoSource([&load] { return load.busy(); });
    int busyWhenFrameRan = 99;
    engine.addStage(FrameStage::Update, [&] { busyWhenFrameRan = load.busyPolls; });
    load.busyPolls = 5;
    engine.step();
    EXPECT_EQ(busyWhenFrameRan, -1);  // the frame ran only once the load was done
    EXPECT_EQ(load.polls, 6);

    // The variable-step window loop never waits.
    engine.setFixedStep(0.0);
    load.busyPolls = 5;
    load.polls = 0;
    engine.tick();
    EXPECT_EQ(load.polls, 0);

    // A source that is gone is not asked.
    engine.setFixedStep(1.0 / 120.0);
    engine.removeIoSource(token);
    engine.step();
    EXPECT_EQ(load.polls, 0);
}

TEST(EngineIoWaitTest, AStuckLoadStopsTheWaitingAfterTheLimitUntilItEnds) {
    EngineOptions options;
    options.fixedStep = 1.0 / 120.0;
    options.waitForIo = true;
    options.ioWaitLimit = 0.01;  // real seconds; the test only counts how often the load is asked
    Engine engine(std::make_shared<ManualFrameClock>(), options);
    bool stuck = true;
    int polls = 0;
    engine.addIoSource([&] {
        ++polls;
        return stuck;
    });
    engine.step();
    EXPECT_GT(polls, 1);  // waited, then gave up
    polls = 0;
    engine.step();
    engine.step();
    EXPECT_EQ(polls, 2);  // still stuck: asked once a step, no more waiting
    stuck = false;
    engine.step();  // idle once: the next busy spell is waited for again
    stuck = true;
    polls = 0;
    engine.step();
    EXPECT_GT(polls, 1);
    EXPECT_EQ(engine.frameIndex(), 5u);
}

}  // namespace
