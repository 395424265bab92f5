#pragma once

// A fresh data folder and preferences, an engine stepped by hand, the main-thread
// queue for the bridge's messages, and recorders for every analytics and
// attribution service the ad side reaches.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/AdMediationBridge.h"
#include "engine/platform/Config.h"
#include "engine/platform/MediationStandIn.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdAttribution.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/data/GameData.h"
#include "tests/game/resources/StoreFixture.h"
#include "tests/support/GameTestEnvironment.h"

namespace arcroll::adtest {

// One reported event with its own copy of the properties, so it can be read after the reporting
// call has returned.
struct Recorded {
    std::string name;
    AnalyticProperties properties;
    // The value of property `key`, or monostate.
    AnalyticValue get(const std::string& key) const {
        // Properties are a list of pairs, so a key may occur twice; the first one wins.
        for (const auto& [k, v] : properties) {
            if (k == key)
                return v;
        }
        return {};
    }
};

// One object plays three services, but each kind of report has its own list, so a test can tell
// which service received an event of a given name.
class Recorder : public IAnalyticService, public IFirebaseEvents, public IAdAttribution {
public:
    std::vector<Recorded> events, firebase, adjust, revenue, facebook;
    std::vector<std::pair<std::string, AnalyticValue>> userSets;

    void track(const std::string& name, const AnalyticProperties* properties) override {
        // A null pointer means an event without properties and is kept as an empty list.
        events.push_back({name, properties ? *properties : AnalyticProperties{}});
    }
    void userSet(const std::string& name, const AnalyticValue& value) override {
        userSets.emplace_back(name, value);
    }
    void logEvent(const std::string& name, const AnalyticProperties& parameters) override {
        firebase.push_back({name, parameters});
    }
    void adjustEvent(std::string_view name, std::string_view token) override {
        adjust.push_back({std::string(name), {{"token", std::string(token)}}});
    }
    void adjustAdRevenue(std::string_view source, double value, std::string_view currency,
                         std::string_view network) override {
        revenue.push_back(
            {std::string(source),
             {{"revenue", value}, {"currency", std::string(currency)}, {"network", std::string(network)}}});
    }
    void facebookEvent(std::string_view name, float value, const AnalyticProperties& parameters) override {
        // The value goes in as one more property, widened to double, so tests must read it with
        // std::get<double>. If the parameters already hold a "value", get() finds that one first.
        AnalyticProperties p = parameters;
        p.emplace_back("value", static_cast<double>(value));
        facebook.push_back({std::string(name), p});
    }

    std::size_t count(const std::vector<Recorded>& list, const std::string& name) const {
        std::size_t n = 0;
        for (const auto& r : list)
            n += r.name == name ? 1 : 0;
        return n;
    }
    // Searches from the back for the newest match and returns null if there is none. The pointer
    // leads into the list itself, so a later report or clear() can invalidate it.
    const Recorded* last(const std::vector<Recorded>& list, const std::string& name) const {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }
    void clear() {
        events.clear();
        firebase.clear();
        adjust.clear();
        revenue.clear();
        facebook.clear();
        userSets.clear();
    }
};

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp with recorder and engine still null; googletest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(env.ready());
        recorder = std::make_shared<Recorder>();
        AnalyticDataHelper::Initialise(recorder);
        AnalyticHelper::SetFirebase(recorder);
        AdAttribution::set(recorder);
        engine::EngineOptions options;
        options.fixedStep = 1.0 / 60.0;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        AdsEventExecutor::Initialize();
    }

    void TearDown() override {
        // The bridges go before the engine, as when the game quits.
        AdsManager::InstallBridge(nullptr);
        engine::AdMediationBridge::setCurrent(nullptr);
        engine.reset();
    }

    // Installs a mediation stand-in as the bridge and starts the game's ad side on it.
    engine::MediationStandIn* startAds(engine::MediationStandIn::Options options) {
        auto standIn = std::make_unique<engine::MediationStandIn>(std::move(options));
        // Taken before the move, which leaves standIn null. The caller does not own the result and
        // must not use it once another bridge is set.
        engine::MediationStandIn* raw = standIn.get();
        engine::AdMediationBridge::setCurrent(std::move(standIn));
        AdsManager::Instance()->Init();
        return raw;
    }
    // Sends one bridge message straight to the receiver (the main-thread side).
    void message(const std::string& json) { SdkCallback::Instance()->OnMsgCallback(json); }

    // Steps frames until `done`, for at most 20 s of real time (the bridge answers from its thread).
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is tested first, so one that already holds steps no frame. The short sleep
        // after each step gives the bridge's thread time to answer; without it, game time would
        // race far ahead.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            engine->step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine->step();
    }

    // Must stay the first member: data is a reference taken from it, and members are destroyed in
    // reverse order, so it outlasts the recorder and the engine.
    testsupport::GameTestEnvironment env;
    const testsupport::DataFolder& data = env.data();
    std::shared_ptr<Recorder> recorder;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace arcroll::adtest
