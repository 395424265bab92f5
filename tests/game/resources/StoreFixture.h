#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Crypto.h"
#include "engine/net/Http.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "game/resources/ResNames.h"
#include "game/resources/ResmgrNative.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/HostileServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NginxServer.h"

namespace arcroll::testsupport {

// A fresh data folder, packaged folder and store for every test.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ready());
        std::filesystem::create_directories(streaming());
    }

    ResmgrNative& store() { return ResmgrNative::Instance(); }
    std::filesystem::path streaming() const { return assets.path() / "StreamingAssets"; }
    std::filesystem::path cache() const { return data.path() / "vercache"; }

    // Runs frames (poll, then the store's step) until `done` or the limit. The
    // store's watchdogs count real time, so a test with hostile servers sets
    // small limits (stallSeconds) and waits for the outcome, never for a time.
    bool frames(const std::function<bool()>& done, int limitMs = 30000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // One frame.
    void frame() {
        engine::net::Http::poll();
        store().Update();
    }

    LogCapture log;
    GameTestEnvironment env{GameTestEnvironment::Prefs::Closed, {}};
    const DataFolder& data = env.data();
    TempDir assets;
    AssetsFolder assetsFolder{assets.path()};
    FreshStore freshStore_;
};

inline std::string sha1(std::string_view bytes) {
    return engine::crypto::sha1Base64(bytes);
}

}  // namespace arcroll::testsupport
