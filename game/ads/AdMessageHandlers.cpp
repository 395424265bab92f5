/*
 * Reacts to the ad bridge's messages by reporting analytics, holding the game's sound and clock
 * while an ad is up, and settling rewarded ads. Subscribe puts the handlers into SdkCallback's
 * lists, and several of them then choose their events by the ad's kind. The reward type, the
 * waiting source and the request time are read from AdsManager, so the facade must have stored
 * them before the ad shows. OnShow and OnHide work as a pair, and the source of a rewarded ad is
 * answered by whichever of OnRewardGet and OnHide comes first.
 */
#include "game/ads/AdMessageHandlers.h"

#include <chrono>
#include <string>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Time.h"
#include "engine/text/Format.h"
#include "engine/text/Numbers.h"
#include "game/ads/AdAttribution.h"
#include "game/ads/AdAudioPause.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MsgType.h"
#include "game/ads/RevenueHelper.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {

// Seconds after a rewarded request past which closing the ad counts as watched.
constexpr std::chrono::seconds kRewardedWatchTime{10};

// Compares the characters, not the pointers, since adType is a string. A kind that matches no
// branch of a handler falls through without an event of its own.
bool is(const AdCallbackInfo& info, const char* kind) {
    return info.adType == kind;
}

// Null until a bridge is installed, and InstallBridge can replace it later, so callers fetch it
// afresh and test it instead of keeping the pointer.
AdnManager* bridge() {
    return AdsManager::adMgr.get();
}

std::string showType() {
    return bridge() ? bridge()->showType : std::string();
}

std::string flag(bool b) {
    return b ? "True" : "False";
}

std::string typeName(AdType type) {
    return std::string(AdTypeName(type));
}

// "type" = placement, the kind, its revenue, the stored native counters and flags, the unit.
AnalyticProperties nativeProperties(const AdCallbackInfo& info) {
    // The counters are only read here; OnRevenuePaid raises them and stores the last revenue. An
    // event built before that message therefore still carries the values left by earlier native
    // ads.
    return {
        {"type", showType()},
        {"adtype", info.adType},
        {"adrevenue", info.revenue},
        {"countAll", GameData::GetNativeCnt("")},
        {"isClick", GameData::LastNativeIsClick()},
        {"lastadrevenue", GameData::LastNativeRevenue()},
        {"unitID", info.adUnitId},
        {"countUniq", GameData::GetNativeCnt(info.adUnitId)},
    };
}

// Pays the waiting source as soon as the reward message arrives, without waiting for the ad to
// close. isRewarded stays true until the next ShowRewardAds, so rewardedClosed can still report a
// finished ad.
void rewardedGiven() {
    AdsManager* ads = AdsManager::Instance();
    GameLog::Info("[AdManager] RewardedVideoAdRewardedEvent");
    ads->isRewarded = true;
    if (IAdRewarded* source = ads->source) {
        // Cleared before the call for two reasons: the close message that follows must not answer
        // the same source again, and the source may ask for another ad inside OnAdRewarded, which
        // stores a new source that a later clear would wipe.
        ads->source = nullptr;
        source->OnAdRewarded(true, ads->rewardType);
    }
    AnalyticDataHelper::Track(EventName::ad_reward_given, {{"type", typeName(ads->rewardType)}});
}

// Settles a rewarded ad whose reward message did not come before the close. If it did come, source
// is already null and only the event is sent.
void rewardedClosed() {
    AdsManager* ads = AdsManager::Instance();
    GameLog::Info("[AdManager] RewardedVideoAdClosedEvent " + flag(ads->isRewarded));
    // The time runs from the accepted request, not from the moment the ad appeared. Without a
    // reward message, an ad requested at 12:00:00 and closed at 12:00:14 counts as watched (14 >
    // 10), while one closed at 12:00:08 answers the source with false.
    if (!ads->isRewarded && std::chrono::system_clock::now() - ads->adsTime > kRewardedWatchTime) {
        ads->isRewarded = true;
    }
    if (IAdRewarded* source = ads->source) {
        ads->source = nullptr;
        source->OnAdRewarded(ads->isRewarded, ads->rewardType);
    }
    AnalyticDataHelper::Track(EventName::ad_reward_close, {{"isFinish", ads->isRewarded}});
}

}  // namespace

// Appends without looking for earlier entries, so a second call on uncleared lists would run each
// handler twice and double the events and counters. AdnManager::Initialize clears the lists just
// before calling this.
void AdMessageHandlers::Subscribe() {
    SdkCallback::onAdInitEvent.push_back(&OnInit);
    SdkCallback::onAdLoadEvent.push_back(&OnLoad);
    SdkCallback::onAdLoadFaildEvent.push_back(&OnLoadFailed);
    SdkCallback::onAdLoadSuccessEvent.push_back(&OnLoadSuccess);
    SdkCallback::onAdRevenuePaidEvent.push_back(&OnRevenuePaid);
    SdkCallback::onAdHideEvent.push_back(&OnHide);
    SdkCallback::onAdClickEvent.push_back(&OnClick);
    SdkCallback::onAdShowEvent.push_back(&OnShow);
    SdkCallback::onAdRewardGetEvent.push_back(&OnRewardGet);
    SdkCallback::onAdPreloadSucceedEvent.push_back(&OnPreloadSucceed);
    SdkCallback::onAdPreloadFailEvent.push_back(&OnPreloadFail);
    SdkCallback::onAdExhaustedEvent.push_back(&OnExhausted);
}

void AdMessageHandlers::OnInit(const AdCallbackInfo& /*info*/) {
    AnalyticDataHelper::Track(EventName::ad_mediation_init_success);
}

void AdMessageHandlers::OnLoad(const AdCallbackInfo& info) {
    const AnalyticProperties unit = {{"unitID", info.adUnitId}};
    if (is(info, AdKind::Native)) {
        AnalyticDataHelper::Track("ad_native_request", unit);
    } else if (is(info, AdKind::Interstitial)) {
        AnalyticDataHelper::Track(EventName::ad_inter_request, unit);
    } else if (is(info, AdKind::Reward)) {
        AnalyticDataHelper::Track(EventName::ad_reward_request, unit);
    }
}

// Native failures send no event. A failed rewarded load also leaves waitingForReward set: the wait
// ends through AdsManager::OnRewardWaitEnded when the ring closes or a later load succeeds.
void AdMessageHandlers::OnLoadFailed(const AdCallbackInfo& info) {
    const AnalyticProperties failure = {{"unitID", info.adUnitId}, {"errorMessage", info.adError}};
    if (is(info, AdKind::Interstitial)) {
        AnalyticDataHelper::Track(EventName::ad_inter_request_fail, failure);
    } else if (is(info, AdKind::Reward)) {
        AnalyticDataHelper::Track(EventName::ad_reward_request_fail, failure);
    }
}

void AdMessageHandlers::OnLoadSuccess(const AdCallbackInfo& info) {
    if (is(info, AdKind::Native)) {
        GameLog::Info("广告加载成功回调");
        GameLog::Info("广告nativeAD加载成功回调");
        AnalyticDataHelper::Track("ad_native_load_success", {{"adtype", info.adType},
                                                             {"adrevenue", info.revenue},
                                                             {"isClick", GameData::LastNativeIsClick()},
                                                             {"lastadrevenue", GameData::LastNativeRevenue()},
                                                             {"unitID", info.adUnitId}});
    } else if (is(info, AdKind::Interstitial) || is(info, AdKind::Reward)) {
        GameLog::Info("广告加载成功回调");
        AnalyticDataHelper::Track(is(info, AdKind::Interstitial) ? EventName::ad_inter_request_success
                                                                 : EventName::ad_reward_request_success,
                                  {{"unitID", info.adUnitId}});
    }
    // A separate test, because the reward kind has already been reported in the chain above and
    // may still have a player waiting for it.
    if (is(info, AdKind::Reward)) {
        AdsManager* ads = AdsManager::Instance();
        if (ads->waitingForReward) {
            // The ad the player waits for has come: the ring goes and the ad shows.
            engine::MessageBus::shared().send(EMessageType::AdiWaitingClose);
            // Asks the bridge again whether the ad is ready, then shows it or tells the source it
            // failed. If closing the ring has already led to this call through AdiWaitingClosed,
            // the cleared flag makes this one return at once.
            ads->OnRewardWaitEnded();
        }
    }
    // An app-open ad: canShowOpenAdOnStart is never set, so none is shown; the
    // loading screen heard of the load before the subscribers ran.
}

void AdMessageHandlers::OnShow(const AdCallbackInfo& info) {
    GameLog::Info("广告展示回调");
    // Sound and clock stop before the kind is looked at, so this holds for whatever ad sends a
    // show message. OnHide is the counterpart that releases both.
    AdAudioPause::PauseAll();
    engine::Time::setTimeScale(0.0f);
    GameLog::Info(engine::text::formatText("广告展示设置当前Time{0}", engine::Time::timeScale()));
    AdsManager* ads = AdsManager::Instance();
    if (is(info, AdKind::Native)) {
        AnalyticDataHelper::Track(EventName::ad_native_show_success, nativeProperties(info));
        engine::MessageBus::shared().send(EMessageType::NativeShow, showType());
    } else if (is(info, AdKind::Interstitial)) {
        const AnalyticProperties type = {{"type", typeName(ads->interType)}};
        AnalyticDataHelper::Track(EventName::ad_inter_show_success, type);
        AnalyticHelper::TrackEvent(EventDataType::adi_show_success, type, false);
        AdAttribution::current().adjustEvent("adi_show_success", AdAttribution::token("adi_show_success"));
        // Raised before UserSet reads it back, so the user property includes this ad: a stored 4
        // becomes 5 and 5 is sent. The rewarded branch below keeps the same order with its own
        // counter.
        GameData::SetUserAdiShowCount(GameData::UserAdiShowCount() + 1);
        AnalyticDataHelper::UserSet(EventName::adiCount, GameData::UserAdiShowCount());
    } else if (is(info, AdKind::Reward)) {
        const AnalyticProperties type = {{"type", typeName(ads->rewardType)}};
        AnalyticDataHelper::Track(EventName::ad_reward_show_success, type);
        AnalyticHelper::TrackEvent(EventDataType::adv_show_success, type, false);
        AdAttribution::current().adjustEvent("adv_show_success", AdAttribution::token("adv_show_success"));
        GameData::SetUserAdvShowCount(GameData::UserAdvShowCount() + 1);
        AnalyticDataHelper::UserSet(EventName::advCount, GameData::UserAdvShowCount());
    }
}

void AdMessageHandlers::OnHide(const AdCallbackInfo& info) {
    AdAudioPause::ResumeAll();
    // Sets normal speed outright instead of restoring the value from before OnShow, so a slower or
    // faster clock set earlier does not survive an ad.
    engine::Time::setTimeScale(1.0f);
    AdsManager::pauseOnOther = false;
    // Closing a native ad leaves this flag as it is. While it is on,
    // AdsManager::OnApplicationFocus neither asks for an app-open ad nor records when the player
    // left.
    if (!is(info, AdKind::Native)) {
        AdsManager::pauseOnNonative = false;
    }
    GameLog::Info("[AdManager]" + info.adType +
                  "广告关闭回调   & pauseOnNonative :" + flag(AdsManager::pauseOnNonative));
    if (AdnManager* ad = bridge(); ad && ad->callBack) {
        // Taken first: the callback belongs to this ad and may ask for the next one.
        auto callback = std::move(ad->callBack);
        // A moved-from std::function may still hold something, so it is emptied explicitly;
        // otherwise the next hide could run it again. This comes before the call so that a
        // callback stored by the next ad request is kept.
        ad->callBack = nullptr;
        callback();
    }
    if (is(info, AdKind::Native)) {
        AnalyticDataHelper::Track("ad_native_hide", nativeProperties(info));
        engine::MessageBus::shared().send(EMessageType::NativeClose);
        // The stored flag tells the next native ad's events whether this one was clicked. If ad A
        // is clicked, OnClick stores 1 and this test keeps it; ad B's revenue message reports that
        // 1 and clears isCurClick, and if B closes unclicked, 0 is stored here.
        if (!(bridge() && bridge()->isCurClick)) {
            GameData::SetLastNativeIsClick(0);
        }
    } else if (is(info, AdKind::Interstitial)) {
        GameLog::Info("[AdManager] InterstitialAdClosedEvent");
    } else if (is(info, AdKind::Reward)) {
        rewardedClosed();
    }
}

void AdMessageHandlers::OnClick(const AdCallbackInfo& info) {
    GameLog::Info("广告点击回调");
    if (AdnManager* ad = bridge()) {
        // Set for a click on an ad of whatever kind and cleared by the next OnRevenuePaid. Only
        // the native branch of OnHide reads it here.
        ad->isCurClick = true;
    }
    if (is(info, AdKind::Native)) {
        AnalyticProperties properties = nativeProperties(info);
        properties.emplace_back("adNetwork", info.adNetwork);
        AnalyticDataHelper::Track("ad_native_click", properties);
        // Stored after the event has been built, so the first click on an ad is reported with the
        // flag left by the previous one.
        GameData::SetLastNativeIsClick(1);
    } else if (is(info, AdKind::Interstitial)) {
        GameLog::Info("[AdManager] InterstitialAdClickedEvent");
    } else if (is(info, AdKind::Reward)) {
        GameLog::Info("[AdManager] RewardedVideoClickedEvent");
        AnalyticDataHelper::Track(EventName::ad_reward_click,
                                  {{"type", typeName(AdsManager::Instance()->rewardType)}});
    }
}

// The message's own data is not used: the source and reward type come from the request that
// AdsManager remembers.
void AdMessageHandlers::OnRewardGet(const AdCallbackInfo& /*info*/) {
    GameLog::Info("广告奖励获取回调");
    rewardedGiven();
}

void AdMessageHandlers::OnRevenuePaid(const AdCallbackInfo& info) {
    GameLog::Info("广告价值回调");
    if (AdnManager* ad = bridge()) {
        // A revenue message marks a new impression, so a click remembered from the previous ad
        // must not count for this one.
        ad->isCurClick = false;
    }
    GameLog::Info(engine::text::formatText("OnAdRevenuePaidEvent上报 价值:{0}", info.revenue));
    RevenueHelper::ReportAdRevenue(info.revenue, info.adNetwork, info.adUnitId, info.adType, info.placement,
                                   info.adPlatform, info.precision);
    if (is(info, AdKind::Native)) {
        // Both counters are raised before the event is sent, and the event uses the returned
        // values. This is the one handler that raises them; nativeProperties just reads them.
        const int countAll = GameData::NativeCntAdd("");
        const int countUniq = GameData::NativeCntAdd(info.adUnitId);
        AnalyticDataHelper::Track(EventName::ad_impression, {{"adtype", info.adType},
                                                             {"adrevenue", info.revenue},
                                                             {"countAll", countAll},
                                                             {"isClick", GameData::LastNativeIsClick()},
                                                             {"adNetwork", info.adNetwork},
                                                             {"lastadrevenue", GameData::LastNativeRevenue()},
                                                             {"unitID", info.adUnitId},
                                                             {"countUniq", countUniq},
                                                             {"placement", showType()},
                                                             {"ad_platform", info.adPlatform},
                                                             {"precision", info.precision}});
        // Written after the event so that lastadrevenue means the ad before this one. With native
        // revenues of 0.01 and then 0.02, the second event carries adrevenue 0.02 and
        // lastadrevenue 0.01.
        GameData::SetLastNativeRevenue(engine::text::toString(info.revenue));
    } else {
        AnalyticDataHelper::Track(EventName::ad_impression, {{"adtype", info.adType},
                                                             {"adrevenue", info.revenue},
                                                             {"adNetwork", info.adNetwork},
                                                             {"unitID", info.adUnitId},
                                                             {"placement", showType()},
                                                             {"precision", info.precision}});
        // The banner's appearance is announced from its revenue message; OnShow has no banner
        // branch and sends no BannerShown.
        if (is(info, AdKind::Banner)) {
            engine::MessageBus::shared().send(EMessageType::BannerShown, info.adType);
        }
    }
}

// Like the two handlers below, this one does not check the kind, so the message is reported under
// a reward preload name whatever its adType says.
void AdMessageHandlers::OnPreloadSucceed(const AdCallbackInfo& info) {
    AnalyticDataHelper::Track("ad_reward_preload_succeed", {{"unitID", info.adUnitId}});
}

void AdMessageHandlers::OnPreloadFail(const AdCallbackInfo& info) {
    AnalyticDataHelper::Track("ad_reward_preload_fail",
                              {{"unitID", info.adUnitId}, {"errorMessage", info.adError}});
}

void AdMessageHandlers::OnExhausted(const AdCallbackInfo& info) {
    AnalyticDataHelper::Track("ad_reward_preload_exhausted", {{"unitID", info.adUnitId}});
}

}  // namespace arcroll
