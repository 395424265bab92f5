#pragma once

#include <string_view>

namespace arcroll {

// Names of the messages on the game's message bus; each text equals its name.
struct EMessageType {
    static constexpr std::string_view LanguagleChangeUI = "LanguagleChangeUI";
    static constexpr std::string_view UpdateTryPlaySong = "UpdateTryPlaySong";
    static constexpr std::string_view AudioLoadSuccess = "AudioLoadSuccess";
    static constexpr std::string_view NativeClose = "NativeClose";
    static constexpr std::string_view RewardLayerClose = "RewardLayerClose";
    static constexpr std::string_view RateLayerClose = "RateLayerClose";
};

}  // namespace arcroll
