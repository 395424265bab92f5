#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "Check.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Time.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdMessageHandlers.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RevenueHelper.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"

namespace {

// One engine, preferences and ad side for the whole run, as a game has.
struct World {
    std::unique_ptr<engine::Engine> engine;
    World() {
        engine::Log::setStderrEnabled(false);
        const auto dir =
            std::filesystem::temp_directory_path() / ("arcroll_fuzz_sdk_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        engine::Preferences::open(dir / "prefs.db");
        engine::EngineOptions options;
        options.fixedStep = 1.0 / 60.0;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        arcroll::AdsManager::adMgr = std::make_unique<arcroll::AdnManager>();
        arcroll::SdkCallback::ClearSubscribers();
        arcroll::AdMessageHandlers::Subscribe();
    }
};

bool usableTotal(std::string_view key) {
    const double total = arcroll::RevenueHelper::StoredTotal(key);
    return std::isfinite(total) && total >= 0.0;
}

}  // namespace

// Any bridge message text: nothing crashes, the totals stay finite and non-negative,
// and the game clock is either running or held by an ad.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    arcroll::SdkCallback::Instance()->OnMsgCallback(text);
    FUZZ_CHECK(usableTotal("Total_All_Ads_Revenue"));
    FUZZ_CHECK(usableTotal("Total_Ads_Revenue"));
    FUZZ_CHECK(usableTotal("Total_Ads_Revenue_005"));
    const float scale = engine::Time::timeScale();
    FUZZ_CHECK(scale == 0.0f || scale == 1.0f);
    // The analytics buffer would grow with every event of the run.
    arcroll::AnalyticDataHelper::ResetForTests();
    return 0;
}
