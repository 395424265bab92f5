/*
 * Turns an analytics data event into the text it is reported under, by using the enum value as a
 * position in a fixed name table.
 */
#include "game/analytics/EventDataType.h"

#include <array>

namespace arcroll {

std::string_view EventDataTypeText(EventDataType type) {
    // Entries stand in the enumeration's order, so a new member needs its name at the same
    // position and a larger array size.
    static constexpr std::array<std::string_view, 28> kNames = {
        "page_main",
        "page_prepare",
        "page_revive",
        "page_settlement",
        "page_show_shop",
        "click_play",
        "click_return",
        "game_start",
        "game_enter",
        "game_again",
        "game_revive",
        "click_next",
        "click_replay",
        "click_listen",
        "click_back",
        "click_song_filter",
        "game_finish",
        "play_song",
        "adv_show",
        "adv_show_success",
        "adi_show",
        "adi_show_success",
        "Ad_revenue_impression",
        "Total_Ads_Revenue_001",
        "Total_Ads_Revenue_002",
        "Total_Ads_Revenue_003",
        "user_type",
        "Ram",
    };
    const auto index = static_cast<std::size_t>(type);
    // The 28 names cover 0 to 27; 28 gives an empty view.
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace arcroll
