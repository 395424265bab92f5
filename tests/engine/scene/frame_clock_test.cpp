#include <gtest/gtest.h>

#include <memory>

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
