#pragma once

// Guards for the game's process-wide state: the ports the level and the ad
// side reach through, the resource store, the game's clock and the singletons
// that keep per-run state. Each one sets its state when it is made and puts it
// back when it goes, whatever the test did in between. Header-only, for the
// game's tests.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "engine/audio/Haptics.h"
#include "game/ads/AdAttribution.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/Event.h"
#include "game/audio/Vibration.h"
#include "game/core/GameClock.h"
#include "game/data/FontManager.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/TableTextSource.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PoolManager.h"
#include "game/resources/AtlasUtil.h"
#include "game/resources/ResmgrNative.h"
#include "game/startup/PlatformUtil.h"
#include "game/ui/LayerManager.h"
#include "game/ui/ToastScript.h"
#include "tests/support/StateGuards.h"

namespace arcroll::testsupport {

// `ports` installed for the level, the ports before them back at the end.
class InstalledPorts {
public:
    explicit InstalledPorts(const GameplayPorts& ports = {}) : previous_(GameplayPorts::current()) {
        GameplayPorts::install(ports);
    }
    ~InstalledPorts() { GameplayPorts::install(previous_); }
    InstalledPorts(const InstalledPorts&) = delete;
    InstalledPorts& operator=(const InstalledPorts&) = delete;

    // Replaces the ports for the rest of the test.
    void install(const GameplayPorts& ports) { GameplayPorts::install(ports); }

private:
    GameplayPorts previous_;
};

// A fresh resource store over the data and assets folders set at the time it
// is made; at the end the store's requests are dropped and the next use makes
// a fresh one again.
class FreshStore {
public:
    FreshStore() { ResmgrNative::Install(std::make_unique<ResmgrNative>()); }
    ~FreshStore() { ResmgrNative::Install(nullptr); }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

    ResmgrNative& operator*() const { return ResmgrNative::Instance(); }
    ResmgrNative* operator->() const { return &ResmgrNative::Instance(); }
};

// The ad bridge `bridge` (none by default) for the test, no bridge at the end.
template <typename Bridge = AdnManager>
class InstalledAdBridge {
public:
    explicit InstalledAdBridge(std::unique_ptr<Bridge> bridge = nullptr) : bridge_(bridge.get()) {
        AdsManager::InstallBridge(std::move(bridge));
    }
    ~InstalledAdBridge() { AdsManager::InstallBridge(nullptr); }
    InstalledAdBridge(const InstalledAdBridge&) = delete;
    InstalledAdBridge& operator=(const InstalledAdBridge&) = delete;

    // The bridge installed by this guard.
    Bridge* operator->() const { return bridge_; }
    Bridge* get() const { return bridge_; }

private:
    Bridge* bridge_;
};

// The game's clock answers `now` for the test, the system clock again at the end.
class ClockAt {
public:
    explicit ClockAt(std::function<GameClock::Clock::time_point()> now) {
        GameClock::SetNowForTests(std::move(now));
    }
    ~ClockAt() { GameClock::SetNowForTests(nullptr); }
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
};

// The tables read their texts from the shipped content folder ("Tables/ballList" is
// content/Tables/ballList.txt), all of them or only those in `only`; no texts at the end.
class ShippedTables {
public:
    explicit ShippedTables(std::set<std::string, std::less<>> only = {}) {
        TableTextSource::SetTableTexts(
            [only = std::move(only)](std::string_view path) -> std::optional<std::string> {
                if (!only.empty() && !only.contains(path)) {
                    return std::nullopt;
                }
                std::ifstream in(
                    std::filesystem::path(ARCROLL_SOURCE_DIR) / "content" / (std::string(path) + ".txt"),
                    std::ios::binary);
                if (!in) {
                    return std::nullopt;
                }
                std::ostringstream text;
                text << in.rdbuf();
                return text.str();
            });
    }
    ~ShippedTables() { TableTextSource::SetTableTexts(nullptr); }
    ShippedTables(const ShippedTables&) = delete;
    ShippedTables& operator=(const ShippedTables&) = delete;
};

// The level's element pools empty at the start and again at the end.
class EmptyPools {
public:
    EmptyPools() { PoolManager::Instance().Clear(); }
    ~EmptyPools() { PoolManager::Instance().Clear(); }
    EmptyPools(const EmptyPools&) = delete;
    EmptyPools& operator=(const EmptyPools&) = delete;
};

// `vibrator` as the device's and `now` as the clock of the vibration gate, with the
// gate open; no vibrator, the real clock and an open gate again at the end.
class VibratorFor {
public:
    VibratorFor(std::unique_ptr<engine::Vibrator> vibrator, std::function<double()> now) {
        engine::Haptics::setVibrator(std::move(vibrator));
        Vibration::reset();
        Vibration::setRealtimeSource(std::move(now));
    }
    ~VibratorFor() {
        Vibration::setRealtimeSource(nullptr);
        Vibration::reset();
        engine::Haptics::setVibrator(nullptr);
    }
    VibratorFor(const VibratorFor&) = delete;
    VibratorFor& operator=(const VibratorFor&) = delete;
};

// `platform` for the test (the desktop's when null), the desktop's again at the end.
class InstalledPlatform {
public:
    explicit InstalledPlatform(std::unique_ptr<PlatformUtil> platform = nullptr) {
        PlatformUtil::setInstance(std::move(platform));
    }
    ~InstalledPlatform() { PlatformUtil::setInstance(nullptr); }
    InstalledPlatform(const InstalledPlatform&) = delete;
    InstalledPlatform& operator=(const InstalledPlatform&) = delete;

    void install(std::unique_ptr<PlatformUtil> platform) { PlatformUtil::setInstance(std::move(platform)); }
};

// The game's singletons with per-run state (layers, run flags, analytics
// helpers and their services, the bridge's subscribers, the toast canvas, the
// fonts, vibration, the level's entry host, the ad bridge, the atlases) as a new process
// has them, at the start and again at the end. The engine's state goes with them.
class GameState {
public:
    GameState() { reset(); }
    ~GameState() { reset(); }
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

private:
    static void reset() {
        LayerManager::Reset();
        GameData::ResetRunFlags();
        AnalyticDataHelper::ResetForTests();
        AnalyticHelper::ResetForTests();
        Event::ResetForTests();
        AdAttribution::set(nullptr);
        SdkCallback::ClearSubscribers();
        ToastScript::resetCanvas();
        FontManager::Reset();
        Vibration::reset();
        GlobalFunc::SetEnterGameHost(nullptr);
        GameClock::SetNowForTests(nullptr);
        AdsManager::InstallBridge(nullptr);
        AtlasUtil::Forget();
    }
    EngineState engine_;
};

}  // namespace arcroll::testsupport
