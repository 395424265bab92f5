#pragma once

#include <map>
#include <string>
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
};

}  // namespace arcroll
