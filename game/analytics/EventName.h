#pragma once

#include <string_view>

namespace arcroll {

// The main analytics stream's event and user-property names; the name sent is the member's name.
enum class EventName {
    adiCount = 0,
    advCount = 1,
    ad_impression = 2,
    ad_inter_show_success = 3,
    ad_reward_shouldshow = 4,
    ad_reward_show_success = 5,
    ad_mediation_init_success = 6,
    ad_reward_request = 7,
    ad_reward_request_fail = 8,
    ad_reward_request_success = 9,
    ad_reward_click = 10,
    ad_reward_close = 11,
    ad_reward_given = 12,
    ad_inter_request = 13,
    ad_inter_request_fail = 14,
    ad_inter_request_success = 15,
    ad_inter_shouldshow = 16,
    ad_splash_show_success = 17,
    ad_native_show_success = 18,
    click_main_songstart = 19,
    enter_ingame = 20,
    click_ingame_taptoplay = 21,
    enter_revive = 22,
    click_revive = 23,
    enter_overpage = 24,
    click_overpage_song = 25,
    click_overpage_replay = 26,
    click_overpage_return = 27,
    click_overpage_next = 28,
    cost_diamond = 29,
    gain_diamond = 30,
    nu_enter_ingame = 31,
    nu_ingame_taptoplay = 32,
    nu_enter_overpage = 33,
};

// The member's name ("cost_diamond"); empty for a value outside the enumeration.
std::string_view EventNameText(EventName name);

}  // namespace arcroll
