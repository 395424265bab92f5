#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/AdType.h"

namespace arcroll {

// What entering a level needs from the screens and the music player. The
// level-screen code registers the real one; until then entering a level only
// records the song.
class IEnterGameHost {
public:
    virtual ~IEnterGameHost() = default;
    // Tells the music player that no song preview plays any more.
    virtual void StopSongPreview() = 0;
    // Whether a level is loading or running now.
    virtual bool IsLevelLoadingOrRunning() = 0;
    // Opens the level loading layer for `songId`, entered from `from`.
    virtual void OpenLevelLoading(int songId, const std::string& from) = 0;
    // Closes the results screen, then the main screen, where open.
    virtual void CloseResultsAndMainScreens() = 0;
};

// Game-wide entry points: entering a level, rewarded ads, install facts from
// the phone activity, store and policy pages, small lookups.
class GlobalFunc {
public:
    // Enters the level of `songId`; `_from` names the entry point ("homepage", "settlement_next", …).
    static void enterGame(int songId, const std::string& _from);
    // Registers the screens behind enterGame (null: none).
    static void SetEnterGameHost(std::shared_ptr<IEnterGameHost> host);

    // The one entry point for watching an ad for a reward. With ads off the
    // reward is granted at once.
    static void ShowRewardAd(AdType type, IAdRewarded* source, bool noNative = false);

    // The install referrer text from the phone activity; empty when unknown.
    static std::string getInstallReferrer();
    // Whether this is the first run after installation.
    static bool GetFirstInstall();
    // Whether the install is organic.
    static bool GetIsOrganic();
    // The device locale's country code, "00" when it cannot be told.
    static std::string GetCountryCode();

    // Whether the device has a network connection (the network layer plugs in its answer; default: yes).
    static bool IsNetworkReachable();
    static void SetNetworkReachability(std::function<bool()> query);

    // "icn_zs1" up to 100 diamonds, "icn_zs2" up to 500, "icn_zs3" above.
    static std::string GetDiamondSprite(int cnt);
    // 1 "EASY", 2 "NORMAL", 3 "HARD", anything else empty.
    static std::string DifficultToString(int difficult);

    // The store page of the application (the page template setting filled with the package id).
    static std::string GetAppUrl();
    // Opens the store page when there is one.
    static void RateUs();
    // Opens the privacy-policy page.
    static void Privacy();
    // Opens the terms-of-service page.
    static void TermOfService();

    static AdType _adType;
    static IAdRewarded* _source;
    static std::function<void(bool)> OnAdCallBack;
    static std::function<void()> OnAdShowCallBack;
};

}  // namespace arcroll
