#pragma once

namespace arcroll {

// The "type" of a message from the ad mediation bridge. AD_DO_SHOW and AD_RESULT
// are never handled.
enum class MsgType {
    AD_INIT = 0,
    AD_LOAD = 1,
    AD_LOAD_SUCCESS = 2,
    AD_LOAD_FAIL = 3,
    AD_DO_SHOW = 4,
    AD_SHOW = 5,
    AD_HIDE = 6,
    AD_CLICK = 7,
    AD_REWARD_GET = 8,
    AD_RESULT = 9,
    AD_REVENUE = 10,
    AD_PRELOAD_SUCCEED = 11,
    AD_PRELOAD_FAIL = 12,
    AD_EXHAUSTED = 13,
};

// The ad kinds as the bridge names them in its messages.
namespace AdKind {
inline constexpr const char* Native = "nativeAd";
inline constexpr const char* Interstitial = "interstitialAd";
inline constexpr const char* Open = "openAd";
inline constexpr const char* Reward = "rewardAd";
inline constexpr const char* Banner = "bannerAd";
}  // namespace AdKind

}  // namespace arcroll
