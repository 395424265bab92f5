/*
 * Limits how often a tab switch shows a native ad, using one time shared by the whole program.
 */
#include "game/startup/NativeManager.h"

#include "game/ads/AdsManager.h"

namespace arcroll {
namespace {
constexpr std::chrono::seconds kMinGap{10};
}  // namespace

bool NativeManager::ShowTabNative() {
    const auto now = std::chrono::system_clock::now();
    if (now - showTime < kMinGap) {
        return false;
    }
    AdnManager* bridge = AdsManager::adMgr.get();
    if (!bridge || !bridge->IsNativeReady()) {
        return false;
    }
    bridge->ShowNative("tabNative", nullptr);
    // Only a shown ad starts the gap; refused calls leave it alone.
    showTime = now;
    return true;
}

}  // namespace arcroll
