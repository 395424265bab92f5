#pragma once

// Collects the platform log's lines of a level and above while it lives, and
// keeps them off stderr. Its sink goes with it, also when a test stops at a
// failed ASSERT, so no later log line reaches a capture that is gone.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"

namespace arcroll::testsupport {

class LogCapture {
public:
    explicit LogCapture(engine::LogLevel atLeast = engine::LogLevel::Warning) {
        engine::Log::setStderrEnabled(false);
        token_ = engine::Log::addSink([this, atLeast](engine::LogLevel level, std::string_view line) {
            if (level >= atLeast) {
                std::lock_guard lock(mutex_);
                lines_.emplace_back(line);
            }
        });
    }
    ~LogCapture() {
        engine::Log::removeSink(token_);
        engine::Log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that hold `part`.
    std::vector<std::string> linesWith(std::string_view part) const {
        std::vector<std::string> out;
        for (auto& l : lines()) {
            if (l.find(part) != std::string::npos) {
                out.push_back(std::move(l));
            }
        }
        return out;
    }
    // Whether one line holds both `a` and `b`.
    bool contains(const std::string& a, const std::string& b = "") const {
        for (const auto& l : lines()) {
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int token_ = 0;
};

}  // namespace arcroll::testsupport
