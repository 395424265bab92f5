#include "engine/platform/AdMediationBridge.h"

#include <mutex>

#include "engine/platform/MediationStandIn.h"

namespace engine {
namespace {

struct BridgeState {
    std::mutex mutex;
    bool chosen = false;  // set once a stand-in was made or setCurrent ran
    std::unique_ptr<AdMediationBridge> bridge;
};

BridgeState& state() {
    static BridgeState s;
    return s;
}

}  // namespace

AdMediationBridge* AdMediationBridge::current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.chosen) {
        s.chosen = true;
#ifndef __ANDROID__
        s.bridge = std::make_unique<MediationStandIn>(MediationStandIn::optionsFromSettings());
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
    }
    // The old bridge's worker is joined outside the lock: its sink may be asking for the bridge.
    old.reset();
}

}  // namespace engine
