#pragma once

#include <functional>
#include <string>

namespace arcroll {

// The calls into the ad mediation bridge. This base answers "not ready" and
// does nothing; MaxManager derives from it and reaches the mediation service.
class AdnManager {
public:
    virtual ~AdnManager() = default;

    // Creates the bridge's message receiver, subscribes the game's handlers to
    // every message list and, 0.1 s of game time later, runs Init().
    void Initialize();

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
    // The player tapped an ad of `kind` that the game draws itself (desktop house ads).
    virtual void ClickAd(const std::string& /*kind*/) {}
    // The player closed the native ad that the game draws itself.
    virtual void CloseNative() {}

    bool isCurClick = false;
    std::string showType;
    std::function<void()> callBack;
    bool IsInit = false;
};

}  // namespace arcroll
