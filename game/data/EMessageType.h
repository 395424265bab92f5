#pragma once

#include <string_view>

namespace arcroll {

// Names of the messages on the game's message bus; each text equals its name.
// A lower folder that must make a screen act sends one of these, so it never
// includes the screen. The payload is empty unless noted.
struct EMessageType {
    // From the ad side to the screens. The payload is the ad kind (std::string) unless noted.

    // The mediation service reports an ad loaded: the loading screen completes its bar.
    static constexpr std::string_view AdLoadSucceed = "AdLoadSucceed";
    // A native ad is on screen; payload: its placement (std::string).
    static constexpr std::string_view NativeShow = "NativeShow";
    // The game wants its banner up (payload true) or down (false); payload bool.
    static constexpr std::string_view BannerWanted = "BannerWanted";
    // A banner impression was paid for: the banner is up with a fresh ad.
    static constexpr std::string_view BannerShown = "BannerShown";
    // The ad side no longer waits: the waiting ring closes early.
    static constexpr std::string_view AdiWaitingClose = "AdiWaitingClose";
    // The waiting ring ran out of time and closed.
    static constexpr std::string_view AdiWaitingClosed = "AdiWaitingClosed";
    // The ad side waits for a rewarded ad: the waiting ring opens.
    static constexpr std::string_view AdiWaitingOpen = "AdiWaitingOpen";
    // The application gained or lost the focus: an open welcome-back popup closes.
    static constexpr std::string_view WelComeClose = "WelComeClose";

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
