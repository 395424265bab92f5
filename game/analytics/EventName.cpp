/*
 * Maps a main-stream event to its reported name through a table indexed by the enum value, with no
 * search and no allocation.
 */
#include "game/analytics/EventName.h"

#include <array>

namespace arcroll {

std::string_view EventNameText(EventName name) {
    // The order must follow the values fixed in the header: cost_diamond is 29 and sits at index
    // 29. A name put in the middle would shift the later ones to wrong events.
    static constexpr std::array<std::string_view, 34> kNames = {
        "adiCount",
        "advCount",
        "ad_impression",
        "ad_inter_show_success",
        "ad_reward_shouldshow",
        "ad_reward_show_success",
        "ad_mediation_init_success",
        "ad_reward_request",
        "ad_reward_request_fail",
        "ad_reward_request_success",
        "ad_reward_click",
        "ad_reward_close",
        "ad_reward_given",
        "ad_inter_request",
        "ad_inter_request_fail",
        "ad_inter_request_success",
        "ad_inter_shouldshow",
        "ad_splash_show_success",
        "ad_native_show_success",
        "click_main_songstart",
        "enter_ingame",
        "click_ingame_taptoplay",
        "enter_revive",
        "click_revive",
        "enter_overpage",
        "click_overpage_song",
        "click_overpage_replay",
        "click_overpage_return",
        "click_overpage_next",
        "cost_diamond",
        "gain_diamond",
        "nu_enter_ingame",
        "nu_ingame_taptoplay",
        "nu_enter_overpage",
    };
    // A negative value becomes a huge unsigned one here, so the single upper bound check below
    // catches it too.
    const auto i = static_cast<std::size_t>(name);
    return i < kNames.size() ? kNames[i] : std::string_view();
}

}  // namespace arcroll
