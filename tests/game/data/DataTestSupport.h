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
#include "tests/support/LogCapture.h"

namespace arcroll::test {

using LogCapture = testsupport::LogCapture;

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

// A fresh data folder with an open preferences store, the shipped settings,
// the packaged resources of this build and the shipped tables.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env_.ready()); }

    arcroll::testsupport::GameTestEnvironment env_;
    arcroll::testsupport::ShippedTables tables_;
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
