#include "game/data/AndroidDataManager.h"

#include "engine/platform/Config.h"
#include "engine/storage/Paths.h"
#include "game/data/Consts.h"
#include "game/data/JsonUtils.h"

namespace arcroll {

AndroidDataManager* AndroidDataManager::Instance() {
    static AndroidDataManager* const instance = new AndroidDataManager();  // lives until the process ends
    return instance;
}

AndroidDataManager::AndroidDataManager() {
    const std::string version = Consts::ApplicationVersion();
    JsonPath = (engine::Paths::persistentDataPath() / ("isReviewAn_" + version + ".json")).string();
    url = engine::Config::getString("remoteConfigBaseUrl") + "/isReview/isReviewAn_" + version + ".json";
    LoadPackagedCountryList();
}

void AndroidDataManager::LoadPackagedCountryList() {
    SetCountryList(JsonUtils::LoadLocalJsonToList<NationOrganic>("nation_organic"));
}

void AndroidDataManager::SetCountryList(const std::vector<NationOrganic>& rows) {
    nationOrganic.clear();
    for (const auto& row : rows) {
        nationOrganic.emplace(row.iso, row);  // emplace keeps the first row of a code
    }
}

const NationOrganic* AndroidDataManager::FindCountry(const std::string& iso) const {
    const auto it = nationOrganic.find(iso);
    return it == nationOrganic.end() ? nullptr : &it->second;
}

}  // namespace arcroll
