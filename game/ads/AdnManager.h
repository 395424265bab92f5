#pragma once

#include <functional>
#include <string>

namespace arcroll {

// The calls into the ad mediation bridge. This base answers "not ready" and
// does nothing; the bridge to the mediation service derives from it.
class AdnManager {
public:
    virtual ~AdnManager() = default;
    virtual bool IsNativeReady() { return false; }
    virtual bool IsRewardReady() { return false; }
    virtual bool IsInterstitialAdReady() { return false; }
    virtual bool IsOpenReady() { return false; }
    // Shows a native ad at placement `showType`; `callback` runs when it closes.
    virtual void ShowNative(const std::string& showType, std::function<void()> callback);
    virtual void ShowInter(const std::string& /*showType*/, std::function<void()> /*callback*/) {}
    virtual void ShowOpen() {}
    virtual void ShowReward(const std::string& /*showType*/) {}
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
    virtual void ShowDebug() {}
    virtual void Init() {}

    bool isCurClick = false;
    std::string showType;
    std::function<void()> callBack;
    bool IsInit = false;
};

}  // namespace arcroll
