#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "game/ads/AdnManager.h"
#include "game/data/AdType.h"

namespace arcroll {

// The ad facade the screens call. Ads are off for every player: a rewarded
// action is granted at once, interstitial and app-open ads are never asked
// for. Banners and the native ads two screens show run through the bridge;
// while `isNoAds` (a setting of the facade's object, off unless a scene sets
// it) is on, banners are neither shown nor hidden.
class AdsManager : public engine::Component {
public:
    // The facade, found on first use (created on its own kept object when the scene has none).
    static AdsManager* Instance();

    // Installs the bridge to the mediation service, starts it, and starts the revenue helper.
    void Init();
    // Grants the reward of `type` to `src` at once.
    void ShowRewardAds(AdType type, IAdRewarded* src);
    // Interstitials are never shown: returns at once.
    void ShowInterstitialVideo(AdType type, const std::string& showType);
    // App-open ads are never shown: returns at once.
    void ShowOpenAd();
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
    std::chrono::system_clock::time_point lastDateTime = std::chrono::system_clock::now();

    static inline std::unique_ptr<AdnManager> adMgr;
    static inline bool pauseOnOther = false;
    static inline bool pauseOnNonative = false;
    static inline bool canShowOpenAdOnStart = false;
    static inline bool resumeCanShow = false;

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace arcroll
