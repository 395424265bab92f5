#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace arcroll {

// What one bridge message says about one ad, with the defaults of missing members.
struct AdCallbackInfo {
    std::string adType;  // the ad kind ("nativeAd", ...)
    double revenue = -1.0;
    std::string adNetwork;
    std::string adUnitId;
    std::string adFormat;  // the message's "displayName"
    std::string placement;
    std::string adError;
    std::string adPlatform;
    int precision = -1;  // revenue messages only
};

// Receives the mediation bridge's JSON messages on the main thread and hands
// each to the subscribers of its type. Lives on the kept object "SdkCallback".
class SdkCallback : public engine::Component {
public:
    using Handler = std::function<void(const AdCallbackInfo&)>;
    using HandlerList = std::vector<Handler>;

    // The longest message read; a real one is a few hundred bytes.
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

    // The receiver, created on first use.
    static SdkCallback* Instance();

    // Reads one message and notifies the subscribers of its "type". Anything
    // malformed is dropped with a warning; a failing subscriber is logged and
    // the rest still run. Main thread only.
    void OnMsgCallback(std::string_view jsonData);

    // Empties every list (before a bridge subscribes its handlers).
    static void ClearSubscribers();

    static inline HandlerList onAdInitEvent;
    static inline HandlerList onAdLoadEvent;
    static inline HandlerList onAdLoadFaildEvent;
    static inline HandlerList onAdLoadSuccessEvent;
    static inline HandlerList onAdRevenuePaidEvent;
    static inline HandlerList onAdHideEvent;
    static inline HandlerList onAdClickEvent;
    static inline HandlerList onAdShowEvent;
    static inline HandlerList onAdRewardGetEvent;
    static inline HandlerList onAdPreloadSucceedEvent;
    static inline HandlerList onAdPreloadFailEvent;
    static inline HandlerList onAdExhaustedEvent;

    // From the last revenue message.
    std::string adtype;
    double adrevenue = 0.0;
    std::string adNetwork;
    std::string adUnitId;
    std::string adFormat;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void notify(const HandlerList& list, const AdCallbackInfo& info, std::string_view listName);
};

}  // namespace arcroll
