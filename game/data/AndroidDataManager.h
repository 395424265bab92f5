#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/CatalogueRows.h"

namespace arcroll {

// The remote configuration start-up fetches: the audit mode of this
// application version and the country list with its organic flags. Until the
// fetches answer, the audit mode is off and the country list is the packaged one.
class AndroidDataManager {
public:
    // The process-wide instance.
    static AndroidDataManager* Instance();

    AndroidDataManager();

    // The setting that holds the remote configuration base URL (empty: offline).
    static constexpr std::string_view kBaseUrlSetting = "remoteConfigBaseUrl";

    // Fetches the audit file: a copy goes to JsonPath, and every entry for this
    // application version sets AuditState and calls `finish`. Without an
    // answer `finish` runs once and AuditState stays as it was.
    void InitAuditState(std::function<void()> finish);
    // Loads the packaged country list, then replaces it with the remote
    // "nation_organic.txt" table when that answers; `finish` runs either way.
    void InitInstallType(std::function<void()> finish);

    // Replaces the country list with the packaged list "nation_organic".
    void LoadPackagedCountryList();
    // Replaces the country list with `rows`; the first row of an ISO code wins.
    void SetCountryList(const std::vector<NationOrganic>& rows);
    // The country with ISO code `iso`, or null.
    const NationOrganic* FindCountry(const std::string& iso) const;

    bool AuditState = false;
    std::string JsonPath;  // local copy of the audit file
    std::string url;       // the audit file's address
    std::map<std::string, NationOrganic> nationOrganic;

private:
    // JsonPath and url from the current data folder, version and base URL setting.
    void refreshAddresses();
    // GETs `address` as text through the resource facade; nullopt at once when offline.
    static void fetchText(const std::string& address,
                          std::function<void(const std::optional<std::string>&)> onload);
};

}  // namespace arcroll
