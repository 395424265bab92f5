#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The ad mediation service as the game reaches it: methods called by name with
// text arguments, and JSON messages back. The service sends its messages from
// its own threads, so the sink must be safe to call from any thread; the game
// hands them on to its main thread.
class AdMediationBridge {
public:
    // Receives one message text; called from the bridge's worker thread.
    using MessageSink = std::function<void(std::string message)>;

    virtual ~AdMediationBridge() = default;

    // Calls a method that answers nothing ("InitMax", "showBannerAd", ...).
    virtual void call(std::string_view method, const std::vector<std::string>& args = {}) = 0;
    // Calls a method that answers a flag ("isAvailableNative", ...); false for an unknown method.
    virtual bool callBool(std::string_view method) = 0;
    // Where messages go from now on (null: they are dropped).
    virtual void setMessageSink(MessageSink sink) = 0;

    // The bridge object, or null while the bridge is not ready (every call is
    // then skipped). On the desktop the mediation stand-in is made on first use
    // with the settings' delay and fill rate.
    static AdMediationBridge* current();
    // Replaces the bridge (null: no bridge at all).
    static void setCurrent(std::unique_ptr<AdMediationBridge> bridge);
};

}  // namespace engine
