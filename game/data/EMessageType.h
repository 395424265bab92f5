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
    // A run is over (the song ended or the player gave up); payload: its RunResult.
    static constexpr std::string_view RunEnded = "RunEnded";
    // The results screen has settled the run; payload bool: all of it is stored in the player's data.
    static constexpr std::string_view ResultsSettled = "ResultsSettled";
    // A level's loads were given up; payload: the reason, one line (std::string).
    static constexpr std::string_view LevelLoadFailed = "LevelLoadFailed";
    // Start-up is done: the first screen, or the song asked for in its place, is opening; payload: why
    // that song could not be entered (std::string, empty when it was or none was asked for).
    static constexpr std::string_view StartupFinished = "StartupFinished";
};

}  // namespace arcroll
