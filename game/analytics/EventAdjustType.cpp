/*
 * Maps an Adjust event type to its name, and the name to the token stored in the settings.
 * AdjustToken returns an empty string when there is no usable token, and
 * AnalyticHelper::AdjustEvent then sends nothing.
 */
#include "game/analytics/EventAdjustType.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/platform/Config.h"
#include "game/core/GameLog.h"

namespace arcroll {

std::string_view EventAdjustTypeText(Event_Adjust_Type type) {
    // Indexed by the enum's numeric value, so the order must follow the enum: value 2 gives
    // "adi_show_success".
    static constexpr std::array<std::string_view, 24> kNames = {
        "ad_impression",
        "ad_impression_value",
        "adi_show_success",
        "adv_show_success",
        "native_show_success",
        "total_ads_revenue_001",
        "total_ads_revenue_002",
        "total_ads_revenue_003",
        "total_ads_revenue_004",
        "total_ads_revenue_005",
        "firstDay_total_ads_revenue_001",
        "firstDay_total_ads_revenue_002",
        "firstDay_total_ads_revenue_003",
        "firstDay_total_ads_revenue_004",
        "firstDay_total_ads_revenue_005",
        "firstDay_total_ads_revenue_010",
        "firstDay_total_ads_revenue_015",
        "firstDay_total_ads_revenue_020",
        "firstDay_total_ads_revenue_025",
        "firstDay_total_ads_revenue_030",
        "firstDay_total_ads_revenue_035",
        "firstDay_total_ads_revenue_040",
        "firstDay_total_ads_revenue_045",
        "firstDay_total_ads_revenue_050",
    };
    const auto i = static_cast<std::size_t>(type);
    // Values outside 0 to 23 give an empty name; a negative one turns into a huge index and fails
    // the same test.
    return i < kNames.size() ? kNames[i] : std::string_view();
}

std::string AdjustToken(Event_Adjust_Type type) {
    const std::string setting = "adjustToken_" + std::string(EventAdjustTypeText(type));
    std::string token = engine::Config::getString(setting);
    const bool wellFormed =
        token.size() == 6 && std::all_of(token.begin(), token.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c));
        });
    // An empty token is returned without a warning. "ab12c3" passes, while "AB12C3" or a
    // five-character token is warned about and replaced by an empty one.
    if (!token.empty() && !wellFormed) {
        // The token itself stays out of the log.
        GameLog::Warn("Adjust: the setting {0} is not 6 lower-case letters and digits; the event is not sent",
                      setting);
        return {};
    }
    return token;
}

}  // namespace arcroll
