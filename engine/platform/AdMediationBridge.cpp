#include "engine/platform/AdMediationBridge.h"

#include <cstdlib>
#include <mutex>

#include "engine/platform/MediationStandIn.h"

namespace engine {
namespace {

struct BridgeState {
    std::mutex mutex;
    bool chosen = false;  // set once a stand-in was made or setCurrent ran
    std::unique_ptr<AdMediationBridge> bridge;
};

// Never destroyed: the game's ad side may still ask for the bridge while the
// process exits. The bridge itself (and its worker) is stopped at exit.
BridgeState& state() {
    static BridgeState* s = new BridgeState;
    return *s;
}

void stopAtExit() {
    static const bool registered = [] {
        std::atexit([] { AdMediationBridge::setCurrent(nullptr); });
        return true;
    }();
    (void)registered;
}

}  // namespace

AdMediationBridge* AdMediationBridge::current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.chosen) {
        s.chosen = true;
#ifndef __ANDROID__
        s.bridge = std::make_unique<MediationStandIn>(MediationStandIn::optionsFromSettings());
        stopAtExit();
#endif
    }
    return s.bridge.get();
}

void AdMediationBridge::setCurrent(std::unique_ptr<AdMediationBridge> bridge) {
    std::unique_ptr<AdMediationBridge> old;
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.chosen = true;
        old = std::move(s.bridge);
        s.bridge = std::move(bridge);
        if (s.bridge) {
            stopAtExit();
        }
    }
    // The old bridge's worker is joined outside the lock: its sink may be asking for the bridge.
    old.reset();
}

}  // namespace engine
