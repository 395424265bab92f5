#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/Format.h"
#include "game/core/MonoSingleton.h"
#include "game/data/TableGrid.h"

namespace arcroll {

// A change handler: called after a language was loaded.
using LanguageChangeHandler = std::function<void()>;
// Identifies one registered handler for removal; 0 means none.
using LanguageHandlerId = std::uint64_t;

// Player-visible texts by key in the current language, read from the grid
// table "Languages" (row 0 the header "Key" and the language ids, row 1 the
// languages' display names, then one entry per row). Texts stay in logical
// order: the UI's text layout shapes and orders right-to-left scripts when it
// draws them. After each load the registered handlers run (every
// LocalizationText re-reads its key) and "LanguagleChangeUI" is broadcast.
class LanguagesManager : public MonoSingleton<LanguagesManager> {
public:
    // Lets the player state store check the device language against this manager's languages.
    void Init() override;
    // The live manager, or null; never creates one (for teardown paths).
    static LanguagesManager* Existing() { return _instance.get(); }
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
    // Name(key) with "{0}", "{1}"… replaced by `datas`; in Arabic the placeholders
    // may be written with Arabic-Indic digits ("{٠}").
    template <typename... Args>
    std::string Name(std::string_view key, const Args&... datas) const {
        return engine::text::formatText(FormatPattern(key), datas...);
    }
    std::string GetItem(std::string_view key) const { return Name(key); }
    const std::map<std::string, std::string, std::less<>>& GetAllItem() const { return localizedText; }
    const std::vector<std::string>& SupportedList() const { return supportedList; }

    // Registers `handler` for every later language load; safe from any thread.
    LanguageHandlerId AddLanguageChangeHandler(LanguageChangeHandler handler);
    // Unregisters a handler; false when it is not registered. Safe from any thread.
    bool RemoveLanguageChangeHandler(LanguageHandlerId id);
    // Number of registered handlers.
    std::size_t LanguageChangeHandlerCount() const;

    // Name(key) as a format pattern: Arabic-Indic placeholder digits made ASCII when the language is Arabic.
    std::string FormatPattern(std::string_view key) const;

    std::map<std::string, std::string, std::less<>> localizedText;
    std::vector<std::string> supportedList;
    std::vector<std::string> supportedListShow;
    std::string defaultLanguage = "English";
    std::string defaultKey = "Key";
    // The language the last load used.
    std::string currentLanguage;

protected:
    void awake() override;

private:
    struct Registered {
        LanguageHandlerId id;
        LanguageChangeHandler handler;
    };
    using HandlerList = std::vector<Registered>;

    // Calls every registered handler, then broadcasts the change; nothing when none is registered.
    void announceChange();

    // Swapped whole by compare-and-swap, so concurrent registrations never lose one.
    std::atomic<std::shared_ptr<const HandlerList>> OnLanguageChange{std::make_shared<const HandlerList>()};
    std::atomic<LanguageHandlerId> nextHandlerId_{1};
    bool loaded_ = false;
};

}  // namespace arcroll
