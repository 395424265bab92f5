#include "game/ads/MaxManager.h"

#include "engine/platform/AdMediationBridge.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"

namespace arcroll {

MaxManager::~MaxManager() {
    if (listening_) {
        if (engine::AdMediationBridge* bridge = engine::AdMediationBridge::current()) {
            bridge->setMessageSink(nullptr);
        }
    }
}

bool MaxManager::ask(const char* method) {
    engine::AdMediationBridge* bridge = engine::AdMediationBridge::current();
    return bridge && bridge->callBool(method);
}

void MaxManager::call(const char* method, const std::vector<std::string>& args) {
    if (engine::AdMediationBridge* bridge = engine::AdMediationBridge::current()) {
        bridge->call(method, args);
    }
}

bool MaxManager::IsNativeReady() {
    return ask("isAvailableNative");
}
bool MaxManager::IsRewardReady() {
    return ask("isAvailableReward");
}
bool MaxManager::IsInterstitialAdReady() {
    return ask("isAvailableInter");
}
bool MaxManager::IsOpenReady() {
    return ask("isAvailableOpen");
}

void MaxManager::ShowNative(const std::string& type, std::function<void()> callback) {
    AdnManager::ShowNative(type, nullptr);
    showType = type;
    callBack = std::move(callback);
    AdsManager::pauseOnOther = true;
    call("showNativeAd", {type});
}

void MaxManager::ShowInter(const std::string& type, std::function<void()> callback) {
    showType = type;
    callBack = std::move(callback);
    AdsManager::pauseOnOther = true;
    AdsManager::pauseOnNonative = true;
    call("showInterAd", {type});
}

void MaxManager::ShowOpen() {
    AdsManager::pauseOnOther = true;
    AdsManager::pauseOnNonative = true;
    call("showOpenAd");
}

void MaxManager::ShowReward(const std::string& type) {
    showType = type;
    AdsManager::pauseOnOther = true;
    AdsManager::pauseOnNonative = true;
    call("showRewardAd", {type});
}

void MaxManager::ShowBanner() {
    call("showBannerAd");
}

void MaxManager::HideBanner() {
    call("hideBannerAd");
}

void MaxManager::ShowDebug() {
    call("showDebug");
}

void MaxManager::Init() {
    engine::AdMediationBridge* bridge = engine::AdMediationBridge::current();
    if (!bridge) {
        return;
    }
    // The bridge speaks from its own threads; the game hears it on the main thread.
    bridge->setMessageSink([](std::string message) {
        AdsEventExecutor::ExecuteInUpdate(
            [message = std::move(message)] { SdkCallback::Instance()->OnMsgCallback(message); });
    });
    listening_ = true;
    bridge->call("InitMax");
}

void MaxManager::ClickAd(const std::string& kind) {
    call("clickAd", {kind});
}

void MaxManager::CloseNative() {
    call("closeNativeAd");
}

}  // namespace arcroll
