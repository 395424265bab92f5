#pragma once

// Collects the platform log's lines of a level and above while it lives, and
// keeps them off stderr (ARCROLL_TEST_LOG set lets them through too). Its sink
// goes with it, also when a test stops at a failed ASSERT, so no later log line
// reaches a capture that is gone. Thread-safe: lines may come from any thread.

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace arcroll::testsupport {

class LogCapture {
public:
    using Line = std::pair<engine::LogLevel, std::string>;

    explicit LogCapture(engine::LogLevel atLeast = engine::LogLevel::Debug) {
        engine::Log::setStderrEnabled(std::getenv("ARCROLL_TEST_LOG") != nullptr);
        token_ = engine::Log::addSink([this, atLeast](engine::LogLevel level, std::string_view line) {
            if (level >= atLeast) {
                std::lock_guard lock(mutex_);
                lines_.emplace_back(level, std::string(line));
            }
        });
    }
    ~LogCapture() {
        engine::Log::removeSink(token_);
        engine::Log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines in order, without their levels.
    std::vector<std::string> lines() const {
        return texts([](const Line&) { return true; });
    }
    // The lines at exactly `level`.
    std::vector<std::string> at(engine::LogLevel level) const {
        return texts([level](const Line& l) { return l.first == level; });
    }
    // The lines that hold `part`.
    std::vector<std::string> linesWith(std::string_view part) const {
        return texts([part](const Line& l) { return l.second.find(part) != std::string::npos; });
    }
    // How many lines hold `part`.
    int count(std::string_view part) const { return static_cast<int>(linesWith(part).size()); }
    // Whether one line holds both `a` and `b`.
    bool contains(std::string_view a, std::string_view b = {}) const {
        return !texts([a, b](const Line& l) {
                    return l.second.find(a) != std::string::npos && l.second.find(b) != std::string::npos;
                }).empty();
    }
    // Whether a line is exactly `text`.
    bool has(std::string_view text) const {
        return !texts([text](const Line& l) { return l.second == text; }).empty();
    }
    // Whether a line at `level` is exactly `text`.
    bool hasAt(engine::LogLevel level, std::string_view text) const {
        return !texts([level, text](const Line& l) { return l.first == level && l.second == text; }).empty();
    }
    // The lines with their levels so far; the capture starts empty again.
    std::vector<Line> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    template <class Keep>
    std::vector<std::string> texts(Keep keep) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const Line& l : lines_) {
            if (keep(l)) {
                out.push_back(l.second);
            }
        }
        return out;
    }

    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int token_ = 0;
};

}  // namespace arcroll::testsupport
