#include "game/ads/AdnManager.h"

#include "game/analytics/AnalyticDataHelper.h"

namespace arcroll {

void AdnManager::ShowNative(const std::string& type, std::function<void()> /*callback*/) {
    AnalyticDataHelper::Track("ad_native_shouldshow", {{"type", AnalyticValue(type)}});
}

}  // namespace arcroll
