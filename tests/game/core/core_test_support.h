#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "tests/support/LogCapture.h"

namespace coretest {

using LogLines = arcroll::testsupport::LogCapture;

// An engine on a manual clock with frames of a quarter second (exact in binary).
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : clock(std::make_shared<engine::ManualFrameClock>()), engine(clock) {}
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) {
            clock->advance(dt);
            engine.runFrame(dt);
        }
    }
    std::shared_ptr<engine::ManualFrameClock> clock;
    engine::Engine engine;
};

}  // namespace coretest
