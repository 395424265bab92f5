#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/data/TableTextSource.h"
#include "tests/support/GameTestEnvironment.h"

namespace arcroll::test {

// Every log line written while it lives.
class LogCapture {
public:
    LogCapture() {
        engine::Log::setStderrEnabled(false);
        token_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { engine::Log::removeSink(token_); }

    // The lines in order, without their levels.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& l : lines_)
            out.push_back(l.second);
        return out;
    }
    // Whether a line equals `text`.
    bool has(const std::string& text) const {
        for (const auto& l : lines()) {
            if (l == text)
                return true;
        }
        return false;
    }
    // Whether a line at `level` equals `text`.
    bool hasAt(engine::LogLevel level, const std::string& text) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines_) {
            if (l.first == level && l.second == text)
                return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    int token_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
};

// Table texts held in memory, plugged in as the tables' text cache.
class MemoryTables {
public:
    MemoryTables() {
        TableTextSource::SetTableTexts([this](std::string_view path) -> std::optional<std::string> {
            const auto it = texts_.find(std::string(path));
            if (it == texts_.end())
                return std::nullopt;
            return it->second;
        });
    }
    ~MemoryTables() { TableTextSource::SetTableTexts(nullptr); }
    // Stores `text` as the table "Tables/" + name.
    void set(const std::string& name, std::string text) { texts_["Tables/" + name] = std::move(text); }
    void erase(const std::string& name) { texts_.erase("Tables/" + name); }

private:
    std::map<std::string, std::string> texts_;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source folder of the shipped tables.
inline std::filesystem::path sourceTables() {
    return std::filesystem::path(ARCROLL_SOURCE_DIR) / "content/Tables";
}

// Plugs the shipped table sources in as the text cache.
inline void useShippedTables() {
    TableTextSource::SetTableTexts([](std::string_view path) -> std::optional<std::string> {
        const std::string p(path);
        if (!p.starts_with("Tables/"))
            return std::nullopt;
        const auto file = sourceTables() / (p.substr(7) + ".txt");
        if (!std::filesystem::exists(file))
            return std::nullopt;
        return readFile(file);
    });
}

// A fresh data folder with an open preferences store, the shipped settings,
// the packaged resources of this build and the shipped tables.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env_.ready());
        useShippedTables();
    }

    arcroll::testsupport::GameTestEnvironment env_;
    arcroll::testsupport::AssetsFolder assets_{ARCROLL_ASSETS_DIR};
    const std::filesystem::path& dir_ = env_.data().path();
};

// Records what reaches the analytics service.
class RecordingService : public IAnalyticService {
public:
    struct Event {
        std::string name;
        std::optional<AnalyticProperties> properties;
    };
    void track(const std::string& eventName, const AnalyticProperties* properties) override {
        events.push_back(
            {eventName, properties ? std::optional<AnalyticProperties>(*properties) : std::nullopt});
        order.push_back("track:" + eventName);
    }
    void userSet(const std::string& name, const AnalyticValue& value) override {
        userSets.emplace_back(name, value);
        order.push_back("set:" + name);
    }
    // The value of the last user property `name`, if set.
    std::optional<AnalyticValue> userValue(const std::string& name) const {
        std::optional<AnalyticValue> v;
        for (const auto& [n, value] : userSets) {
            if (n == name)
                v = value;
        }
        return v;
    }

    std::vector<Event> events;
    AnalyticProperties userSets;
    std::vector<std::string> order;
};

// The property `name` of `properties`, or a missing value.
inline AnalyticValue property(const AnalyticProperties& properties, const std::string& name) {
    for (const auto& [n, v] : properties) {
        if (n == name)
            return v;
    }
    return std::monostate{};
}

}  // namespace arcroll::test
