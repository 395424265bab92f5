#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableGrid.h"

namespace arcroll {

// Player-visible texts by key in the current language, read from the grid
// table "Languages" (row 0 the header "Key" and the language ids, row 1 the
// languages' display names, then one entry per row). Only the lookup lives
// here: the change handlers and the widgets that follow a language change
// come with the localisation screens.
class LanguagesManager {
public:
    // The one manager of the process.
    static LanguagesManager& Instance();

    // "Languages".
    static std::string_view TableName() { return "Languages"; }
    // Loads the table "Languages" in the stored (or system) language.
    void InitLanguage();
    // (Re)loads table `name` in language `langID` (empty: the stored, then the system language).
    void Initialize(std::string_view name, std::string langID);
    // Loads from an already parsed grid (what Initialize does after reading the table).
    void Load(const TableGrid& grid, std::string langID);

    // The text of `key` in the current language; before any load the key itself,
    // for a key the table lacks the key with '_' shown as spaces.
    std::string Name(std::string_view key) const;
    std::string GetItem(std::string_view key) const { return Name(key); }

    std::map<std::string, std::string, std::less<>> localizedText;
    std::vector<std::string> supportedList;
    std::vector<std::string> supportedListShow;
    std::string defaultLanguage = "English";
    std::string defaultKey = "Key";
    // The language the last load used.
    std::string currentLanguage;

private:
    bool loaded_ = false;
};

}  // namespace arcroll
