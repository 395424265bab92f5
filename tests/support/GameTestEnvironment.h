#pragma once

// What a game test starts from: the game's singletons as a new process has
// them, the shipped settings, a fresh data folder with the preferences open in
// it, and the build's packaged resources. All of it is put back when the
// environment goes, also after a failed ASSERT.

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/GameStateGuards.h"
#include "tests/support/StateGuards.h"

namespace arcroll::testsupport {

class GameTestEnvironment {
public:
    enum class Prefs { Open, Closed };

    // `resources`: the resource root (empty: none, every resource load fails).
    explicit GameTestEnvironment(Prefs prefs = Prefs::Open,
                                 const std::filesystem::path& resources = ResourceRoot::packaged())
        : resources_(resources) {
        if (prefs == Prefs::Open) {
            preferences_.emplace(data_.path() / "prefs.db");
        }
    }
    GameTestEnvironment(const GameTestEnvironment&) = delete;
    GameTestEnvironment& operator=(const GameTestEnvironment&) = delete;

    // Success once the settings loaded and the preferences (when asked for) opened; for ASSERT_TRUE.
    ::testing::AssertionResult ready() const {
        if (!settings_.loaded()) {
            return ::testing::AssertionFailure()
                   << "the shipped settings did not load: " << settings_.error();
        }
        if (preferences_ && !preferences_->opened()) {
            return ::testing::AssertionFailure() << "the preferences did not open in " << data_.path();
        }
        return ::testing::AssertionSuccess();
    }
    const DataFolder& data() const { return data_; }

private:
    GameState state_;
    ShippedSettings settings_;
    DataFolder data_;
    ResourceRoot resources_;
    std::optional<OpenPreferences> preferences_;
};

}  // namespace arcroll::testsupport
