/*
 * Gives the game one place for level entry, rewarded ads, questions to the phone activity, outside
 * pages and small lookups. Level entry and the network check go through plug-ins held in one
 * process-wide state; without them entering a level only records the song and the network counts
 * as reachable. A question to the activity that fails is logged and answered with false or an
 * empty text. Page addresses come from the configuration, and an empty one opens nothing.
 */
#include "game/data/GlobalFunc.h"

#include <cstdlib>

#include "engine/platform/Browser.h"
#include "engine/platform/Config.h"
#include "engine/platform/PhoneActivity.h"
#include "engine/text/Format.h"
#include "game/core/GameLog.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {

struct GlobalState {
    std::shared_ptr<IEnterGameHost> host;
    std::function<bool()> reachability;
};

GlobalState& state() {
    static GlobalState s;
    return s;
}

constexpr std::string_view kNoActivity = "未获取到 MainActivity";
constexpr std::string_view kCallFailed = "调用自定义方法失败：";

// False means a real no, a missing activity or a failed call alike; only the log tells them apart.
bool askFlag(std::string_view method) {
    auto* activity = engine::PhoneActivity::current();
    if (!activity) {
        GameLog::Error(kNoActivity);
        return false;
    }
    std::string error;
    const auto answer = activity->callBool(method, error);
    if (!answer) {
        GameLog::Error(std::string(kCallFailed) + error);
        return false;
    }
    GameLog::Info("获取到 MainActivity " + std::string(method) + " : " + (*answer ? "True" : "False"));
    return *answer;
}

void openPage(const std::string& url) {
    if (!url.empty()) {
        engine::Browser::openUrl(url);
    }
}

}  // namespace

AdType GlobalFunc::_adType = AdType::FreeRevive;
IAdRewarded* GlobalFunc::_source = nullptr;
std::function<void(bool)> GlobalFunc::OnAdCallBack;
std::function<void()> GlobalFunc::OnAdShowCallBack;

void GlobalFunc::SetEnterGameHost(std::shared_ptr<IEnterGameHost> host) {
    state().host = std::move(host);
}

void GlobalFunc::enterGame(int songId, const std::string& _from) {
    // The local shared pointer keeps the host alive through the whole entry, even if one of its
    // calls registers another host.
    const auto host = state().host;
    if (host) {
        host->StopSongPreview();
    }
    // Stored before the check below, so a request made while a level is loading or running starts
    // nothing yet still changes the last song.
    GameData::SetLastSongPlayId(songId);
    if (host && host->IsLevelLoadingOrRunning()) {
        return;
    }
    GameLog::Info("MainLayer.enterGame " + std::to_string(songId) + "  " + _from);
    if (!host) {
        return;
    }
    host->OpenLevelLoading(songId, _from);
    host->CloseResultsAndMainScreens();
}

void GlobalFunc::ShowRewardAd(AdType type, IAdRewarded* source, bool /*noNative*/) {
    GameLog::Info("AdManager ShowRewardAd " + std::string(AdTypeName(type)));
    // Both are set before the grant, so they already describe this request while OnAdRewarded
    // runs. The source is not owned and stays set after the call.
    _adType = type;
    _source = source;
    // With ads off every rewarded action is granted at once; the ad facade takes over when ads are on.
    if (GameData::IsNoAds && source) {
        source->OnAdRewarded(true, type);
    }
}

std::string GlobalFunc::getInstallReferrer() {
    auto* activity = engine::PhoneActivity::current();
    if (!activity) {
        GameLog::Error(kNoActivity);
        return {};
    }
    std::string error;
    const auto answer = activity->callString("getInstallReferrer", error);
    if (!answer) {
        GameLog::Error(std::string(kCallFailed) + error);
        return {};
    }
    GameLog::Info("获取到 MainActivity getInstallReferrer : " + *answer);
    return *answer;
}

bool GlobalFunc::GetFirstInstall() {
    return askFlag("checkIsFirstInstall");
}

bool GlobalFunc::GetIsOrganic() {
    return askFlag("getIsOrganic");
}

std::string GlobalFunc::GetCountryCode() {
    // The locale's country: "en_US.UTF-8" gives "US".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset and the next name is tried. The first one with a value
        // decides alone: LC_ALL=C gives "00" even when LANG names a country.
        if (!value || !*value) {
            continue;
        }
        const std::string_view locale(value);
        const auto underscore = locale.find('_');
        if (underscore == std::string_view::npos) {
            break;
        }
        // For "en_US.UTF-8" the underscore is at 2 and the dot at 5, so 5 - 2 - 1 = 2 characters
        // are taken. Without a suffix, npos as the length takes the rest.
        const auto end = locale.find_first_of(".@", underscore);
        const auto country =
            locale.substr(underscore + 1, end == std::string_view::npos ? end : end - underscore - 1);
        if (country.size() == 2) {
            return std::string(country);
        }
        break;
    }
    return "00";
}

bool GlobalFunc::IsNetworkReachable() {
    const auto& query = state().reachability;
    // Calling an empty std::function would throw, so an unset query is tested first.
    return query ? query() : true;
}

void GlobalFunc::SetNetworkReachability(std::function<bool()> query) {
    state().reachability = std::move(query);
}

std::string GlobalFunc::GetDiamondSprite(int cnt) {
    if (cnt <= 100) {
        return "icn_zs1";
    }
    return cnt <= 500 ? "icn_zs2" : "icn_zs3";
}

std::string GlobalFunc::DifficultToString(int difficult) {
    switch (difficult) {
        case 1:
            return "EASY";
        case 2:
            return "NORMAL";
        case 3:
            return "HARD";
        default:
            return {};
    }
}

std::string GlobalFunc::GetAppUrl() {
    const std::string pattern = engine::Config::getString("storePageUrlTemplate");
    if (pattern.empty()) {
        return {};
    }
    return engine::text::formatText(pattern, engine::Config::getString("applicationId"));
}

void GlobalFunc::RateUs() {
    openPage(GetAppUrl());
}

void GlobalFunc::Privacy() {
    openPage(engine::Config::getString("privacyPolicyUrl"));
}

void GlobalFunc::TermOfService() {
    openPage(engine::Config::getString("termsOfServiceUrl"));
}

}  // namespace arcroll
