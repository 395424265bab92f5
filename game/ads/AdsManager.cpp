#include "game/ads/AdsManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/GameLog.h"
#include "game/ui/LevelScreens.h"

namespace arcroll {
namespace {
engine::Ref<AdsManager> s_instance;
}

AdsManager* AdsManager::Instance() {
    if (AdsManager* live = s_instance.get()) {
        return live;
    }
    engine::GameObject* obj = engine::GameObject::create("AdsManager");
    engine::dontDestroyOnLoad(obj);
    return obj->addComponent<AdsManager>();
}

void AdsManager::awake() {
    if (!s_instance) {
        s_instance = this;
    }
}

void AdsManager::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void AdsManager::Init() {
    adMgr = std::make_unique<AdnManager>();
    adMgr->IsInit = true;
    adMgr->Init();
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
}

void AdsManager::HideBanner() {
    if (isNoAds || !allowBanner) {
        return;
    }
    if (adMgr) {
        adMgr->HideBanner();
    }
    IsBannerShow = false;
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

void AdsManager::OnClickShowReward() {
    ShowRewardAds(AdType::FreeDiamonds, nullptr);
}

}  // namespace arcroll
