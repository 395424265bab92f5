/*
 * Chooses between two song list names and remembers the choice in the preferences. While
 * GetFirstInstall is not stored, an online run outside audit gathers the install facts, reports
 * them and writes isOrganicList; later runs read that value back. decideFirstInstall supplies the
 * country half of the decision, GetIsOrganic the other half.
 */
#include "game/data/SongListEdition.h"

#include "engine/storage/Preferences.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameLog.h"
#include "game/data/AndroidDataManager.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"

namespace arcroll {
namespace {

constexpr std::string_view kOrganicList = "songListO";
constexpr std::string_view kNationList = "songList";

// An unlisted country does not count as marked; only a listed one with `organic` 0 does.
bool markedNonOrganic(const std::string& code) {
    const auto* country = AndroidDataManager::Instance()->FindCountry(code);
    return country && country->organic == 0;
}

void decideFirstInstall() {
    using engine::Preferences;
    // Starts from 1 and is lowered to 0 only by a marked country, so an unknown country keeps 1.
    Preferences::setInt("GetFirstInstall", 1);
    GameLog::Warn("IP Code start :" + GameData::CountryCode);
    // The device's country is consulted only when CountryCode is empty; the two are never
    // combined.
    if (GameData::CountryCode.empty()) {
        const std::string device = GlobalFunc::GetCountryCode();
        GameLog::Warn("Device ID start :" + device);
        if (!device.empty()) {
            AnalyticDataHelper::UserSet("user_country", device);
            if (markedNonOrganic(device)) {
                GameLog::Warn("Device Code end isNation = false:" + device);
                Preferences::setInt("GetFirstInstall", 0);
            }
        }
        return;
    }
    const std::string code = GameData::CountryCode;
    AnalyticDataHelper::UserSet("user_country", code);
    if (markedNonOrganic(code)) {
        GameLog::Warn("IP Code end isNation = false:" + code);
        Preferences::setInt("GetFirstInstall", 0);
    }
}

}  // namespace

std::string ChooseSongListEdition() {
    using engine::Preferences;
    if (!GlobalFunc::IsNetworkReachable() || AndroidDataManager::Instance()->AuditState) {
        return std::string(kOrganicList);
    }
    if (!Preferences::hasKey("GetFirstInstall")) {
        if (GlobalFunc::GetFirstInstall()) {
            decideFirstInstall();
        }
        AnalyticDataHelper::UserSet("user_source", GlobalFunc::getInstallReferrer());
        const bool organic = GlobalFunc::GetIsOrganic();
        AnalyticDataHelper::UserSet("isOrganic", organic ? 1 : 0);
        // Both conditions are needed. If decideFirstInstall did not run, the default 0 applies and
        // the nation list is chosen.
        const bool organicList = Preferences::getInt("GetFirstInstall", 0) == 1 && organic;
        Preferences::setInt("isOrganicList", organicList ? 1 : 0);
    }
    if (Preferences::hasKey("isOrganicList")) {
        return std::string(Preferences::getInt("isOrganicList", 0) == 1 ? kOrganicList : kNationList);
    }
    // Reached when GetFirstInstall is stored but isOrganicList is not.
    return std::string(kOrganicList);
}

}  // namespace arcroll
