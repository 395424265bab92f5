#include "game/startup/GlobalComponent.h"

#include <clocale>
#include <exception>
#include <locale>

#include "game/core/GameLog.h"

namespace arcroll {
namespace {
engine::Ref<GlobalComponent> s_instance;
}

GlobalComponent* GlobalComponent::Instance() {
    return s_instance.get();
}

void GlobalComponent::UseInvariantCulture() {
    // The "C" locale formats numbers and dates as en-US does (a '.' decimal point, no grouping).
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
}

void GlobalComponent::awake() {
    s_instance = this;
}

void GlobalComponent::start() {
    UseInvariantCulture();
}

void GlobalComponent::update() {
    try {
        if (action_ad_callback) {
            // Cleared before the call so a callback that asks for the next ad is not lost.
            auto callback = std::move(action_ad_callback);
            action_ad_callback = nullptr;
            callback(isWatchAdEnd);
            GameLog::Info(std::string("视频广告关闭回调 ") + (isWatchAdEnd ? "True" : "False") + " 来源：" +
                          reqFrom);
            reqFrom.clear();
        }
    } catch (const std::exception& e) {
        GameLog::Error(std::string("GlobalComponent.Update异常:") + e.what());
    }
}

void GlobalComponent::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
