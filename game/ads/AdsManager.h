#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/scene/MessageBus.h"
#include "game/ads/AdnManager.h"
#include "game/data/AdType.h"

namespace arcroll {

// The ad facade the screens call. Ads are off for every player (the no-ads
// flag): a rewarded action is granted at once, interstitial and app-open ads
// are never asked for. With the flag off, requests less than 3 s apart are
// dropped, and a rewarded ad that has not loaded yet shows the waiting ring. Banners and the native ads two
// screens show run through the bridge; while `isNoAds` (a setting of the facade's object, off unless a scene
// sets it) is on, banners are neither shown nor hidden.
class AdsManager : public engine::Component {
public:
    // The facade, found on first use (created on its own kept object when the scene has none).
    static AdsManager* Instance();

    // Installs the bridge to the mediation service, starts it, and starts the revenue helper.
    void Init();
    // Grants the reward of `type` to `src` at once (no-ads flag), else asks for a rewarded ad.
    void ShowRewardAds(AdType type, IAdRewarded* src);
    // Returns at once with the no-ads flag, else shows an interstitial when one is ready.
    void ShowInterstitialVideo(AdType type, const std::string& showType);
    // Returns at once with the no-ads flag, else shows an app-open ad when one is ready.
    void ShowOpenAd();
    // The waiting ring closed: shows the rewarded ad if it has loaded since, else tells the source it failed.
    void OnRewardWaitEnded();
    // Asks the bridge for the banner (not while isNoAds or when banners are not allowed).
    void ShowBanner();
    // Takes the banner down under the same condition.
    void HideBanner();
    // The mediation service's debugger.
    void ShowDebugView();
    // The free-diamonds reward with no one waiting for it.
    void OnClickShowReward();
    // The application gained or lost focus: remembers when it left, closes the
    // welcome screen and, coming back, shows the banner the game wanted.
    void OnApplicationFocus(bool focus);
    // Holds (false) or releases (true) the game's sound and clock around an ad.
    void ToggleGameActivities(bool isActive);

    AdType rewardType = AdType::FreeRevive;
    AdType interType = AdType::FreeRevive;
    IAdRewarded* source = nullptr;
    std::chrono::system_clock::time_point adsTime{};
    bool isNoAds = false;
    bool allowBanner = true;
    bool isRewarded = false;
    bool IsBannerShow = false;
    // A rewarded request waits for its ad to load.
    bool waitingForReward = false;
    // Ad requests closer together than this are dropped.
    static constexpr std::chrono::seconds kThrottle{3};
    std::chrono::system_clock::time_point lastDateTime = std::chrono::system_clock::now();

    // The bridge to the mediation service the facade and the screens call: Init installs the
    // real one, tests install their own.
    static inline std::unique_ptr<AdnManager> adMgr;
    // Puts `bridge` in the place of adMgr (null: none) and hands back the one it replaces.
    static std::unique_ptr<AdnManager> InstallBridge(std::unique_ptr<AdnManager> bridge) {
        return std::exchange(adMgr, std::move(bridge));
    }
    static inline bool pauseOnOther = false;
    static inline bool pauseOnNonative = false;
    static inline bool canShowOpenAdOnStart = false;
    static inline bool resumeCanShow = false;

protected:
    void awake() override;
    void onDestroy() override;

private:
    // True (logged) when the last request was less than kThrottle ago; else remembers now.
    bool Throttled();
    engine::ListenerToken waitListener_ = 0;
};

}  // namespace arcroll
