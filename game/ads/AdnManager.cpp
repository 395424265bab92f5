#include "game/ads/AdnManager.h"

#include "game/ads/AdMessageHandlers.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameLog.h"
#include "game/core/TimerUtil.h"

namespace arcroll {

void AdnManager::Initialize() {
    GameLog::Info("广告初始化");
    IsInit = true;
    SdkCallback::Instance();
    SdkCallback::ClearSubscribers();
    AdMessageHandlers::Subscribe();
    // The bridge may have been replaced within the delay: only the current one starts.
    AdnManager* self = this;
    TimerUtil::getInstance()->delayTime(0.1f, [self] {
        if (AdsManager::adMgr.get() == self) {
            self->Init();
        }
    });
}

void AdnManager::ShowNative(const std::string& type, std::function<void()> /*callback*/) {
    AnalyticDataHelper::Track("ad_native_shouldshow", {{"type", AnalyticValue(type)}});
}

}  // namespace arcroll
