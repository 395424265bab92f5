#pragma once

// A fresh data folder, preferences, engine and UI roots over the build's
// packaged assets, with the screens registered and the level entry recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/AndroidDataManager.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/resources/ResmgrNative.h"
#include "game/startup/StartupScene.h"
#include "game/ui/LayerManager.h"
#include "game/ui/LevelScreens.h"
#include "tests/game/resources/StoreFixture.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/NginxServer.h"

namespace arcroll::testsupport {

// Records what entering a level asked of the screens.
class RecordingHost : public IEnterGameHost {
public:
    struct Entry {
        int songId;
        std::string from;
    };
    std::vector<Entry> entries;
    std::function<void()> onEnter;  // runs when a level is entered

    void StopSongPreview() override {}
    bool IsLevelLoadingOrRunning() override { return false; }
    void OpenLevelLoading(int songId, const std::string& from) override {
        entries.push_back({songId, from});
        if (onEnter) {
            onEnter();
        }
    }
    void CloseResultsAndMainScreens() override {}
};

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ready());
        auto* remote = AndroidDataManager::Instance();
        remote->AuditState = false;
        remote->LoadPackagedCountryList();
        engine::EngineOptions options;
        options.fixedStep = 1.0 / 60.0;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        engine::ui::UiSystem::install(*engine);
        engine::ui::UiSystem::setScreen({720.0f, 1560.0f});
        registerUiLayers();
        registerStartupComponents();
        host = std::make_shared<RecordingHost>();
        GlobalFunc::SetEnterGameHost(host);
    }

    void TearDown() override {
        engine.reset();
        GlobalFunc::SetEnterGameHost(nullptr);
    }

    // Runs frames until `done`, for at most 20 s of real time (network answers arrive in the background).
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            engine->step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    // Runs frames for `seconds` of real time, so answers in flight arrive.
    void settle(double seconds = 0.3) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            engine->step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine->step();
        }
    }

    GameTestEnvironment env;
    AssetsFolder assets{ARCROLL_ASSETS_DIR};
    FreshStore store;
    const DataFolder& data = env.data();
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<RecordingHost> host;
};

}  // namespace arcroll::testsupport
