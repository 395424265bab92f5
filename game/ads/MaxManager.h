#pragma once

#include <string>
#include <vector>

#include "game/ads/AdnManager.h"

namespace engine {
class AdMediationBridge;
}

namespace arcroll {

// The bridge to the mediation service: every call goes out by method name to
// the platform's bridge object, and every message comes back through the
// main-thread queue into SdkCallback.OnMsgCallback. While the platform has no
// bridge ready, calls do nothing and readiness queries answer false.
class MaxManager : public AdnManager {
public:
    // Stops the bridge's messages reaching a game that no longer has this bridge.
    ~MaxManager() override;

    bool IsNativeReady() override;
    bool IsRewardReady() override;
    bool IsInterstitialAdReady() override;
    bool IsOpenReady() override;
    void ShowNative(const std::string& showType, std::function<void()> callback) override;
    void ShowInter(const std::string& showType, std::function<void()> callback) override;
    void ShowOpen() override;
    void ShowReward(const std::string& showType) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowDebug() override;
    // Points the bridge's messages at the main-thread queue and calls "InitMax".
    void Init() override;
    void ClickAd(const std::string& kind) override;
    void CloseNative() override;

private:
    static bool ask(const char* method);
    static void call(const char* method, const std::vector<std::string>& args = {});
    bool listening_ = false;  // the bridge's messages come to this manager
};

}  // namespace arcroll
