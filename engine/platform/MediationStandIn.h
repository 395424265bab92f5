#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AdMediationBridge.h"

namespace engine {

// The desktop's mediation service. It answers "InitMax" with an init message,
// then loads every ad kind after `loadDelay` with the chance `fillRate` of a
// fill (a failed load retries after a growing wait, as mediation SDKs do),
// shows native ads and banners when asked and reports every impression as a
// paid one with a plausible revenue. Everything it reports is a JSON message
// of the bridge's shape sent from its own worker thread.
//
// Banners have no show or hide message (a banner never covers the game); each
// banner load and each refresh while it is up is one paid impression. Native
// ads report show, paid impression, click and hide. The game draws the ads
// itself on the desktop and tells the stand-in about taps with the desktop-only
// methods "clickAd" (argument: the ad kind) and "closeNativeAd".
//
// In scripted mode the stand-in sends nothing of its own: "InitMax" replays the
// given message texts in order, byte for byte, so tests can feed it anything.
class MediationStandIn : public AdMediationBridge {
public:
    struct Options {
        double loadDelaySeconds = 0.5;
        double fillRate = 0.9;
        double bannerRefreshSeconds = 30.0;
        std::uint32_t seed = 0;  // 0: seeded from the clock
        std::optional<std::vector<std::string>> script;
    };

    // The ad kinds as messages name them.
    static constexpr const char* kNative = "nativeAd";
    static constexpr const char* kInterstitial = "interstitialAd";
    static constexpr const char* kOpen = "openAd";
    static constexpr const char* kReward = "rewardAd";
    static constexpr const char* kBanner = "bannerAd";

    explicit MediationStandIn(Options options);
    // Stops the worker; messages not yet sent are dropped.
    ~MediationStandIn() override;
    MediationStandIn(const MediationStandIn&) = delete;
    MediationStandIn& operator=(const MediationStandIn&) = delete;

    void call(std::string_view method, const std::vector<std::string>& args = {}) override;
    bool callBool(std::string_view method) override;
    void setMessageSink(MessageSink sink) override;

    // Options from the settings "adStandInLoadDelaySeconds", "adStandInFillRate"
    // and "adStandInBannerRefreshSeconds".
    static Options optionsFromSettings();

private:
    using Clock = std::chrono::steady_clock;
    struct Job {
        Clock::time_point due;
        std::uint64_t order;
        std::function<void()> run;  // runs on the worker, under no lock
    };
    struct KindState {
        bool loaded = false;
        bool loading = false;
        bool showing = false;
        int failures = 0;
        std::string unitId;
    };

    void schedule(double delaySeconds, std::function<void()> run);
    void workerLoop();
    void send(const std::string& message);
    void startLoad(const std::string& kind);
    void finishLoad(const std::string& kind);
    void showNative(const std::string& placement);
    void closeNative();
    void showBanner();
    void hideBanner();
    void bannerImpression(std::uint64_t generation);
    void click(const std::string& kind);
    std::string message(int type, const std::string& kind, double revenue = -1.0,
                        const std::string& placement = "", const std::string& error = "", int precision = -1);
    double drawRevenue(const std::string& kind);

    Options options_;
    std::mutex mutex_;  // guards everything below
    std::condition_variable wake_;
    std::vector<Job> jobs_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    bool initialised_ = false;
    MessageSink sink_;
    std::mutex sinkMutex_;  // held while a message is handed to the sink
    std::map<std::string, KindState> kinds_;
    std::mt19937 random_;
    bool bannerWanted_ = false;
    std::uint64_t bannerGeneration_ = 0;
    std::string nativePlacement_;
    std::string lastNetwork_;
    std::thread worker_;
};

}  // namespace engine
