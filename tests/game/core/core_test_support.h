#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace coretest {

// The platform log's lines with their levels.
class LogLines {
public:
    LogLines() {
        engine::Log::setStderrEnabled(false);
        token_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(line));
        });
    }
    ~LogLines() {
        engine::Log::removeSink(token_);
        engine::Log::setStderrEnabled(true);
    }
    std::vector<std::pair<engine::LogLevel, std::string>> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
    int token_ = 0;
};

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
