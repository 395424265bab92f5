/*
 * Decides whether an ad request reaches the bridge and keeps what the message handlers need to
 * finish it. A rewarded request stores its type and source, then either shows the ad or opens the
 * waiting ring; OnRewardWaitEnded resolves that wait. Rewarded and interstitial requests share one
 * throttle time. Init must run before ads can show, since calls without a bridge skip the showing
 * step.
 */
#include "game/ads/AdsManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "game/ads/AdAudioPause.h"
#include "game/ads/KeptInstance.h"
#include "game/ads/MaxManager.h"
#include "game/ads/RevenueHelper.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {
KeptInstance<AdsManager> s_instance("AdsManager");
}

AdsManager* AdsManager::Instance() {
    return s_instance.get();
}

void AdsManager::awake() {
    s_instance.publish(this);
    // The listener holds a Ref instead of the raw pointer, so a message that arrives after this
    // object is destroyed finds null and does nothing.
    engine::Ref<AdsManager> self(this);
    waitListener_ =
        engine::MessageBus::shared().addListener(EMessageType::AdiWaitingClosed, [self](const std::any&) {
            if (AdsManager* me = self.get()) {
                me->OnRewardWaitEnded();
            }
        });
}

void AdsManager::onDestroy() {
    s_instance.forget(this);
    engine::MessageBus::shared().removeListener(waitListener_);
}

void AdsManager::Init() {
    // Installed before Initialize, because the delayed start there runs only if adMgr still points
    // to the same bridge. The bridge it replaces is destroyed here, as the returned pointer is
    // dropped.
    InstallBridge(std::make_unique<MaxManager>());
    adMgr->Initialize();
    RevenueHelper::Instance();
}

bool AdsManager::Throttled() {
    const auto now = std::chrono::system_clock::now();
    // A default adsTime means nothing has been requested yet. The now >= adsTime test covers a
    // clock set back: without it, the negative difference would count as under 3 s and block
    // requests until the clock caught up.
    if (adsTime != std::chrono::system_clock::time_point{} && now - adsTime < kThrottle && now >= adsTime) {
        GameLog::Info("[AdManager] an ad was asked for less than 3 s ago; this request is dropped");
        return true;
    }
    // Only accepted requests move the time. With requests at 0 s, 2 s and 3.5 s, the second is
    // dropped and the third passes, being measured from 0 s.
    adsTime = now;
    return false;
}

void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src) {
    if (GameData::IsNoAds) {
        // Ads are off: the reward is paid out without an ad.
        if (src) {
            src->OnAdRewarded(true, type);
        }
        return;
    }
    // A dropped request does not call src, and the source and type of the earlier request stay in
    // place.
    if (Throttled()) {
        return;
    }
    // Stored before the bridge is asked to show, because the handlers read these fields when the
    // ad reports back. isRewarded is reset so that the previous ad's result does not carry over.
    rewardType = type;
    source = src;
    isRewarded = false;
    AnalyticDataHelper::Track(EventName::ad_reward_shouldshow, {{"type", std::string(AdTypeName(type))}});
    if (adMgr && adMgr->IsRewardReady()) {
        adMgr->ShowReward(std::string(AdTypeName(type)));
        return;
    }
    // Not loaded yet: the player sees the waiting ring; when it runs out, the ad is given up.
    waitingForReward = true;
    // Sent after the flag is set, so a ring that closes at once still finds a pending wait in
    // OnRewardWaitEnded.
    engine::MessageBus::shared().send(EMessageType::AdiWaitingOpen);
}

void AdsManager::OnRewardWaitEnded() {
    // Both the ring's closing message and a finished load lead here; the first to arrive clears
    // the flag, so one wait gives one ad or one answer.
    if (!waitingForReward) {
        return;
    }
    waitingForReward = false;
    if (adMgr && adMgr->IsRewardReady()) {
        adMgr->ShowReward(std::string(AdTypeName(rewardType)));
        return;
    }
    if (IAdRewarded* waiting = source) {
        source = nullptr;
        waiting->OnAdRewarded(false, rewardType);
    }
}

void AdsManager::ShowInterstitialVideo(AdType type, const std::string& showType) {
    // With ads off, Throttled is not evaluated and adsTime stays untouched. Otherwise the time is
    // taken even if no interstitial is ready.
    if (GameData::IsNoAds || Throttled()) {
        return;
    }
    interType = type;
    if (adMgr && adMgr->IsInterstitialAdReady()) {
        AnalyticDataHelper::Track(EventName::ad_inter_shouldshow, {{"type", std::string(AdTypeName(type))}});
        adMgr->ShowInter(showType, nullptr);
    }
}

void AdsManager::ShowOpenAd() {
    if (GameData::IsNoAds) {
        return;
    }
    if (adMgr && adMgr->IsOpenReady()) {
        adMgr->ShowOpen();
    }
}

void AdsManager::ShowBanner() {
    if (isNoAds || !allowBanner) {
        return;
    }
    // Records that the game wants a banner, not that one is visible; it is set even without a
    // bridge, and OnApplicationFocus uses it to ask again on return.
    IsBannerShow = true;
    if (adMgr) {
        adMgr->ShowBanner();
    }
    engine::MessageBus::shared().send(EMessageType::BannerWanted, true);
}

void AdsManager::HideBanner() {
    if (isNoAds || !allowBanner) {
        return;
    }
    if (adMgr) {
        adMgr->HideBanner();
    }
    IsBannerShow = false;
    engine::MessageBus::shared().send(EMessageType::BannerWanted, false);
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
        // Used only for the log line. After leaving at 10:00:00 and returning at 10:00:42 it gives
        // 42; on losing focus it is about 0, as lastDateTime has just been set.
        const auto away =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - lastDateTime);
        GameLog::Debug("OnAppStateChanged " + std::to_string(away.count()) + " resumeCanShow " +
                       flag(resumeCanShow) + " pauseOnOther " + flag(pauseOnOther));
    }
    engine::MessageBus::shared().send(EMessageType::WelComeClose);
    if (focus && IsBannerShow) {
        ShowBanner();
    }
}

void AdsManager::ToggleGameActivities(bool isActive) {
    // Logs the sound's state before this call changes it, not the argument.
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
