#pragma once

#include <string>
#include <string_view>

namespace arcroll {

// The named Adjust events. Each has a 6-character token held in the settings
// as "adjustToken_" + the member's name; none is built in.
enum class Event_Adjust_Type {
    ad_impression,
    ad_impression_value,
    adi_show_success,
    adv_show_success,
    native_show_success,
    total_ads_revenue_001,
    total_ads_revenue_002,
    total_ads_revenue_003,
    total_ads_revenue_004,
    total_ads_revenue_005,
    firstDay_total_ads_revenue_001,
    firstDay_total_ads_revenue_002,
    firstDay_total_ads_revenue_003,
    firstDay_total_ads_revenue_004,
    firstDay_total_ads_revenue_005,
    firstDay_total_ads_revenue_010,
    firstDay_total_ads_revenue_015,
    firstDay_total_ads_revenue_020,
    firstDay_total_ads_revenue_025,
    firstDay_total_ads_revenue_030,
    firstDay_total_ads_revenue_035,
    firstDay_total_ads_revenue_040,
    firstDay_total_ads_revenue_045,
    firstDay_total_ads_revenue_050,
};

// The member's name ("adi_show_success"); empty for a value outside the enumeration.
std::string_view EventAdjustTypeText(Event_Adjust_Type type);
// The token of `type` from the settings; empty when unset or not 6 lower-case letters and digits (logged).
std::string AdjustToken(Event_Adjust_Type type);

}  // namespace arcroll
