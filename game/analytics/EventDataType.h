#pragma once

#include <cstdint>
#include <string_view>

namespace arcroll {

// Firebase event names; the name sent is the member's name.
enum class EventDataType : std::int32_t {
    page_main = 0,
    page_prepare = 1,
    page_revive = 2,
    page_settlement = 3,
    page_show_shop = 4,
    click_play = 5,
    click_return = 6,
    game_start = 7,
    game_enter = 8,
    game_again = 9,
    game_revive = 10,
    click_next = 11,
    click_replay = 12,
    click_listen = 13,
    click_back = 14,
    click_song_filter = 15,
    game_finish = 16,
    play_song = 17,
    adv_show = 18,
    adv_show_success = 19,
    adi_show = 20,
    adi_show_success = 21,
    Ad_revenue_impression = 22,
    Total_Ads_Revenue_001 = 23,
    Total_Ads_Revenue_002 = 24,
    Total_Ads_Revenue_003 = 25,
    user_type = 26,
    Ram = 27,
};

// The member's name ("click_replay"); empty for a value outside the enumeration.
std::string_view EventDataTypeText(EventDataType type);

}  // namespace arcroll
