#pragma once

#include <string_view>

namespace arcroll {

// Bus messages the ad side sends to the screens, so ads never reach into them.
// The payload of each is the ad kind (std::string) unless noted.
struct AdsMessages {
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
};

}  // namespace arcroll
