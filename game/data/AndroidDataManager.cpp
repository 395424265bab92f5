/*
 * Keeps the audit flag and the country list, starting from packaged data and updating both from
 * remote text. Each Init method builds an address and hands fetchText a callback that parses the
 * answer, stores the result and reports through finish. The callbacks capture this, which stays
 * valid for the shared instance because it is never released.
 */
#include "game/data/AndroidDataManager.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Config.h"
#include "engine/storage/Paths.h"
#include "game/core/Consts.h"
#include "game/core/GameLog.h"
#include "game/data/JsonUtils.h"
#include "game/data/TableParser.h"
#include "game/resources/ResourceManager.h"

namespace arcroll {
namespace {

struct AuditEntry {
    std::string version;
    std::string value;
};

// The "auditLst" entries of an audit file; nothing when the text is not one.
std::vector<AuditEntry> readAuditList(const std::string& text) {
    std::vector<AuditEntry> entries;
    // The false argument turns off parse exceptions; malformed text yields a discarded value,
    // which fails the is_object test below.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("auditLst") || !json["auditLst"].is_array()) {
        return entries;
    }
    for (const auto& item : json["auditLst"]) {
        if (!item.is_object()) {
            continue;
        }
        // A missing or non-string field stays empty, and the entry is still kept.
        AuditEntry entry;
        if (item.contains("version") && item["version"].is_string()) {
            entry.version = item["version"].get<std::string>();
        }
        if (item.contains("value") && item["value"].is_string()) {
            entry.value = item["value"].get<std::string>();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Replaces the local copy of the audit file, creating its folder when missing.
void writeLocalCopy(const std::string& path, const std::string& text) {
    // Taking an error code keeps a folder failure from throwing; if the file then cannot be
    // opened, the stream test below logs it.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        GameLog::Warn("AndroidDataManager: cannot write " + path);
    }
}

}  // namespace

AndroidDataManager* AndroidDataManager::Instance() {
    static AndroidDataManager* const instance = new AndroidDataManager();  // lives until the process ends
    return instance;
}

AndroidDataManager::AndroidDataManager() {
    refreshAddresses();
    LoadPackagedCountryList();
}

// Runs again before each audit fetch, so a base URL set after construction is picked up. Version
// 1.2.0 gives a file named isReviewAn_1.2.0.json, both locally and remotely.
void AndroidDataManager::refreshAddresses() {
    const std::string version = Consts::ApplicationVersion();
    JsonPath = (engine::Paths::persistentDataPath() / ("isReviewAn_" + version + ".json")).string();
    url = engine::Config::getString(kBaseUrlSetting) + "/isReview/isReviewAn_" + version + ".json";
}

void AndroidDataManager::fetchText(const std::string& address,
                                   std::function<void(const std::optional<std::string>&)> onload) {
    // Tests the setting rather than the address, because callers append a path and the address is
    // never empty. In this case onload runs before fetchText returns.
    if (engine::Config::getString(kBaseUrlSetting).empty()) {
        onload(std::nullopt);  // no remote configuration server: the packaged answers stand
        return;
    }
    ResourceManager::Instance()->urlDownload(address, std::move(onload));
}

void AndroidDataManager::InitAuditState(std::function<void()> finish) {
    refreshAddresses();
    fetchText(url, [this, finish = std::move(finish)](const std::optional<std::string>& text) {
        if (!text) {
            if (finish) {
                finish();
            }
            return;
        }
        writeLocalCopy(JsonPath, *text);
        const std::string version = Consts::ApplicationVersion();
        for (const auto& entry : readAuditList(*text)) {
            if (entry.version == version) {
                // Only the exact text "1" turns audit mode on; any other value turns it off. If
                // several entries match, the last one decides.
                AuditState = entry.value == "1";
                if (finish) {
                    finish();
                }
            }
        }
    });
}

void AndroidDataManager::InitInstallType(std::function<void()> finish) {
    // Loaded before the fetch, so the packaged countries remain when no answer comes.
    LoadPackagedCountryList();
    const std::string address = engine::Config::getString(kBaseUrlSetting) + "/nation_organic.txt";
    fetchText(address, [this, finish = std::move(finish)](const std::optional<std::string>& text) {
        if (text) {
            nationOrganic.clear();
            // A list that does not parse leaves no countries rather than a stale mix.
            const auto rows = TableParser::ParseValue<NationOrganic>(*text);
            // Passed as a single argument, the text takes the plain overload, so braces in it are
            // not read as format placeholders.
            GameLog::Warn("url :" + *text);
            // Rows that failed to parse become an empty vector, which clears the list.
            SetCountryList(rows.value_or(std::vector<NationOrganic>{}));
        }
        if (finish) {
            finish();
        }
    });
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

// The pointer refers to the map's own element and is valid only until the next SetCountryList,
// which clears the map. Callers should not keep it across a reload.
const NationOrganic* AndroidDataManager::FindCountry(const std::string& iso) const {
    const auto it = nationOrganic.find(iso);
    return it == nationOrganic.end() ? nullptr : &it->second;
}

}  // namespace arcroll
