#include "game/ads/SdkCallback.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "game/ads/AdSdkUtils.h"
#include "game/ads/KeptInstance.h"
#include "game/ads/MsgType.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"

namespace arcroll {
namespace {
KeptInstance<SdkCallback> s_instance("SdkCallback");

AdCallbackInfo readInfo(const nlohmann::json& dict) {
    AdCallbackInfo info;
    info.adType = AdSdkUtils::GetStringFromDictionary(dict, "adType");
    info.revenue = AdSdkUtils::GetDoubleFromDictionary(dict, "revenue", -1.0);
    info.adNetwork = AdSdkUtils::GetStringFromDictionary(dict, "adNetwork");
    info.adUnitId = AdSdkUtils::GetStringFromDictionary(dict, "adUnitId");
    info.adFormat = AdSdkUtils::GetStringFromDictionary(dict, "displayName");
    info.placement = AdSdkUtils::GetStringFromDictionary(dict, "placement");
    info.adError = AdSdkUtils::GetStringFromDictionary(dict, "adError");
    info.adPlatform = AdSdkUtils::GetStringFromDictionary(dict, "adPlatform");
    info.precision = AdSdkUtils::GetIntFromDictionary(dict, "precision", -1);
    return info;
}

}  // namespace

SdkCallback* SdkCallback::Instance() {
    return s_instance.get();
}

void SdkCallback::awake() {
    if (!s_instance.current()) {
        s_instance.publish(this);
        GameLog::Info("Sdkcallback创建成功");
    }
}

void SdkCallback::onDestroy() {
    s_instance.forget(this);
}

void SdkCallback::ClearSubscribers() {
    for (HandlerList* list :
         {&onAdInitEvent, &onAdLoadEvent, &onAdLoadFaildEvent, &onAdLoadSuccessEvent, &onAdRevenuePaidEvent,
          &onAdHideEvent, &onAdClickEvent, &onAdShowEvent, &onAdRewardGetEvent, &onAdPreloadSucceedEvent,
          &onAdPreloadFailEvent, &onAdExhaustedEvent}) {
        list->clear();
    }
}

void SdkCallback::notify(const HandlerList& list, const AdCallbackInfo& info, std::string_view listName) {
    // A copy: a handler may subscribe or unsubscribe while the list runs.
    const HandlerList handlers = list;
    for (const Handler& handler : handlers) {
        if (!handler) {
            continue;
        }
        try {
            handler(info);
        } catch (const std::exception& e) {
            GameLog::Warn("SdkCallback " + std::string(listName) + " handler failed: " + e.what());
        }
    }
}

void SdkCallback::OnMsgCallback(std::string_view jsonData) {
    if (jsonData.empty()) {
        return;
    }
    if (jsonData.size() > kMaxMessageBytes) {
        GameLog::Warn("SdkCallback dropped a message of " + std::to_string(jsonData.size()) + " bytes");
        return;
    }
    GameLog::Debug("SdkCallback Data" + std::string(jsonData));
    nlohmann::json dict;
    try {
        dict = nlohmann::json::parse(jsonData);
    } catch (const std::exception& e) {
        GameLog::Warn(std::string("SdkCallback dropped a message that is not JSON: ") + e.what());
        return;
    }
    if (!dict.is_object()) {
        GameLog::Warn("SdkCallback dropped a message that is not a JSON object");
        return;
    }
    const int type = AdSdkUtils::GetIntFromDictionary(dict, "type", -1);
    const AdCallbackInfo info = readInfo(dict);
    switch (static_cast<MsgType>(type)) {
        case MsgType::AD_INIT:
            notify(onAdInitEvent, info, "onAdInitEvent");
            break;
        case MsgType::AD_LOAD:
            notify(onAdLoadEvent, info, "onAdLoadEvent");
            break;
        case MsgType::AD_LOAD_FAIL:
            notify(onAdLoadFaildEvent, info, "onAdLoadFaildEvent");
            break;
        case MsgType::AD_LOAD_SUCCESS:
            // The loading screen, when it is up, completes its bar on any ad load.
            engine::MessageBus::shared().send(EMessageType::AdLoadSucceed, info.adType);
            notify(onAdLoadSuccessEvent, info, "onAdLoadSuccessEvent");
            break;
        case MsgType::AD_REVENUE:
            if (!std::isfinite(info.revenue) || info.revenue < 0.0) {
                GameLog::Warn("SdkCallback ignored a revenue message without a usable revenue: " +
                              AdSdkUtils::GetStringFromDictionary(dict, "revenue", "(none)"));
                break;
            }
            notify(onAdRevenuePaidEvent, info, "onAdRevenuePaidEvent");
            adtype = info.adType;
            adNetwork = info.adNetwork;
            adrevenue = info.revenue;
            adUnitId = info.adUnitId;
            adFormat = info.adFormat;
            break;
        case MsgType::AD_HIDE:
        case MsgType::AD_CLICK: {
            // Hides and clicks carry what the last paid impression said.
            AdCallbackInfo last = info;
            last.revenue = adrevenue;
            last.adNetwork = adNetwork;
            last.adUnitId = adUnitId;
            last.adFormat = adFormat;
            if (type == static_cast<int>(MsgType::AD_HIDE)) {
                notify(onAdHideEvent, last, "onAdHideEvent");
            } else {
                notify(onAdClickEvent, last, "onAdClickEvent");
            }
            break;
        }
        case MsgType::AD_SHOW:
            notify(onAdShowEvent, info, "onAdShowEvent");
            break;
        case MsgType::AD_REWARD_GET:
            notify(onAdRewardGetEvent, info, "onAdRewardGetEvent");
            break;
        case MsgType::AD_PRELOAD_SUCCEED:
            notify(onAdPreloadSucceedEvent, info, "onAdPreloadSucceedEvent");
            break;
        case MsgType::AD_PRELOAD_FAIL:
            notify(onAdPreloadFailEvent, info, "onAdPreloadFailEvent");
            break;
        case MsgType::AD_EXHAUSTED:
            notify(onAdExhaustedEvent, info, "onAdExhaustedEvent");
            break;
        default:
            // AD_DO_SHOW, AD_RESULT, a missing "type" or an unknown one: nothing to do.
            break;
    }
}

}  // namespace arcroll
