#include "game/ads/AdsManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "game/ads/AdAudioPause.h"
#include "game/ads/AdsMessages.h"
#include "game/ads/KeptInstance.h"
#include "game/ads/MaxManager.h"
#include "game/ads/RevenueHelper.h"
#include "game/core/GameLog.h"
#include "game/ui/LevelScreens.h"

namespace arcroll {
namespace {
KeptInstance<AdsManager> s_instance("AdsManager");
}

AdsManager* AdsManager::Instance() {
    return s_instance.get();
}

void AdsManager::awake() {
    s_instance.publish(this);
}

void AdsManager::onDestroy() {
    s_instance.forget(this);
}

void AdsManager::Init() {
    adMgr = std::make_unique<MaxManager>();
    adMgr->Initialize();
    RevenueHelper::Instance();
}

void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src) {
    // Ads are off: the reward is paid out without an ad.
    if (src) {
        src->OnAdRewarded(true, type);
    }
}

void AdsManager::ShowInterstitialVideo(AdType /*type*/, const std::string& /*showType*/) {}

void AdsManager::ShowOpenAd() {}

void AdsManager::ShowBanner() {
    if (isNoAds || !allowBanner) {
        return;
    }
    IsBannerShow = true;
    if (adMgr) {
        adMgr->ShowBanner();
    }
    engine::MessageBus::shared().send(AdsMessages::BannerWanted, true);
}

void AdsManager::HideBanner() {
    if (isNoAds || !allowBanner) {
        return;
    }
    if (adMgr) {
        adMgr->HideBanner();
    }
    IsBannerShow = false;
    engine::MessageBus::shared().send(AdsMessages::BannerWanted, false);
}

void AdsManager::ShowDebugView() {
    if (adMgr) {
        adMgr->ShowDebug();
    }
}

void AdsManager::OnApplicationFocus(bool focus) {
    auto flag = [](bool b) { return b ? std::string("True") : std::string("False"); };
    GameLog::Info("[AdManager] OnApplicationFocus " + flag(focus) +
                  "   & pauseOnNonative :" + flag(pauseOnNonative));
    if (!pauseOnNonative) {
        if (focus) {
            GameLog::Debug("[AdManager]ShowOpenAd Done ");
            ShowOpenAd();
        } else {
            lastDateTime = std::chrono::system_clock::now();
        }
        const auto away =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - lastDateTime);
        GameLog::Debug("OnAppStateChanged " + std::to_string(away.count()) + " resumeCanShow " +
                       flag(resumeCanShow) + " pauseOnOther " + flag(pauseOnOther));
    }
    closeOpenLayers(Consts::Layer::WelComeLayer);
    if (focus && IsBannerShow) {
        ShowBanner();
    }
}

void AdsManager::ToggleGameActivities(bool isActive) {
    GameLog::Info(std::string("[AdManager] ToggleGameActivities ") +
                  (AdAudioPause::IsPaused() ? "True" : "False"));
    if (isActive) {
        AdAudioPause::ResumeAll();
    } else {
        AdAudioPause::PauseAll();
    }
    engine::Time::setTimeScale(isActive ? 1.0f : 0.0f);
}

void AdsManager::OnClickShowReward() {
    ShowRewardAds(AdType::FreeDiamonds, nullptr);
}

}  // namespace arcroll
