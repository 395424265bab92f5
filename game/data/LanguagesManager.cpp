/*
 * Loads one language column of a grid table into a key-to-text map and announces the change.
 * Initialize parses the table and passes it to Load, which reads the header row, settles the
 * language and fills the map; a missing table is announced too. Lookups read that map and fall
 * back to the key itself. Change handlers live in an immutable list that is replaced whole, so an
 * announcement can walk its snapshot while others register or leave.
 */
#include "game/data/LanguagesManager.h"

#include <algorithm>

#include "engine/scene/MessageBus.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"
#include "game/data/FontManager.h"
#include "game/data/GameData.h"
#include "game/data/TableParser.h"

namespace arcroll {
namespace {

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

std::string withLineBreaks(std::string text) {
    // The table writes a line break as a backslash and an n. The pair shrinks to one character, so
    // the search goes on right behind it, at + 1.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

// "{٠}" → "{0}": inside braces, each Arabic-Indic digit (U+0660…U+0669, two UTF-8
// bytes D9 A0…D9 A9) becomes its ASCII digit.
std::string asciiPlaceholders(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inBraces = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, because a plain char may be signed and would then never equal 0xD9.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '{') {
            inBraces = true;
        } else if (c == '}') {
            inBraces = false;
        } else if (inBraces && c == 0xD9 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0xA0 && next <= 0xA9) {
                // D9 A3 gives '0' + 3, so '3'; the extra step of i skips the second byte.
                out.push_back(static_cast<char>('0' + (next - 0xA0)));
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

void LanguagesManager::awake() {
    MonoSingleton<LanguagesManager>::awake();
    GameLog::Debug("Language Manager Construct");
}

void LanguagesManager::Init() {
    GameData::SetSupportedLanguagesSource([]() -> std::optional<std::vector<std::string>> {
        // Looks the manager up on each call instead of capturing this, so the source can still be
        // asked after the manager is gone. An empty list is reported as no answer, not as zero
        // supported languages.
        const LanguagesManager* manager = Existing();
        if (!manager || manager->supportedList.empty()) {
            return std::nullopt;
        }
        return manager->supportedList;
    });
}

void LanguagesManager::InitLanguage() {
    Initialize(TableName(), "");
}

void LanguagesManager::Initialize(std::string_view name, std::string langID) {
    // Emptied before parsing, so a missing table leaves no texts of the previous language behind.
    localizedText.clear();
    supportedList.clear();
    supportedListShow.clear();
    // A missing table still counts as loaded: its lookups show keys with spaces.
    loaded_ = true;
    if (auto grid = TableParser::ParseTable(name)) {
        Load(*grid, std::move(langID));
    } else {
        // Load announces by itself, so each path announces once.
        announceChange();
    }
}

void LanguagesManager::Load(const TableGrid& grid, std::string langID) {
    localizedText.clear();
    supportedList.clear();
    supportedListShow.clear();
    int keyColumn = 0;
    for (int c = 0; c < grid.columns(); ++c) {
        const std::string* cell = grid.Get(c, 0);
        const std::string head = cell ? trimmed(*cell) : std::string();
        if (head.empty()) {
            continue;
        }
        if (head == defaultKey) {
            keyColumn = c;
            continue;
        }
        supportedList.push_back(head);
        const std::string* show = grid.Get(c, 1);
        supportedListShow.push_back(show ? trimmed(*show) : std::string());
    }
    // The supported list is filled by now, so the source registered in Init can already answer
    // with this table's languages when GameData is asked.
    if (langID.empty()) {
        langID = GameData::Language();
    }
    if (langID.empty()) {
        langID = GameData::SystemLanguage();
    }
    auto it = std::find(supportedList.begin(), supportedList.end(), langID);
    // An unsupported language falls back to the default. If the table lacks that too, no text is
    // loaded, yet currentLanguage names it and the change is still announced.
    if (it == supportedList.end()) {
        langID = defaultLanguage;
        it = std::find(supportedList.begin(), supportedList.end(), langID);
    }
    currentLanguage = langID;
    loaded_ = true;
    if (it != supportedList.end()) {
        const int column = static_cast<int>(it - supportedList.begin()) + 1;
        for (int r = 1; r < grid.rows(); ++r) {
            const std::string* key = grid.Get(keyColumn, r);
            if (!key || key->empty()) {
                continue;
            }
            const std::string* text = grid.Get(column, r);
            if (!text) {
                // The key stays without a text: its lookups show the key.
                GameLog::Error("第" + std::to_string(column) + "语种这一行有问题" + std::to_string(r));
                continue;
            }
            // The first row of a key wins; later ones are logged and skipped.
            if (localizedText.contains(*key)) {
                GameLog::Error("重复：" + *key);
                continue;
            }
            localizedText.emplace(*key, withLineBreaks(*text));
        }
    }
    announceChange();
}

std::string LanguagesManager::Name(std::string_view key) const {
    if (!loaded_) {
        return std::string(key);
    }
    if (auto it = localizedText.find(key); it != localizedText.end()) {
        return it->second;
    }
    std::string shown(key);
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

std::string LanguagesManager::FormatPattern(std::string_view key) const {
    std::string pattern = Name(key);
    return GameData::Language() == "Arabic" ? asciiPlaceholders(pattern) : pattern;
}

LanguageHandlerId LanguagesManager::AddLanguageChangeHandler(LanguageChangeHandler handler) {
    const LanguageHandlerId id = nextHandlerId_.fetch_add(1);
    auto current = OnLanguageChange.load();
    std::shared_ptr<const HandlerList> next;
    // The shared list is never changed in place. When another thread swaps first, the exchange
    // puts its list into current and the copy is rebuilt from that, which is why the handler is
    // copied and not moved.
    do {
        auto list = std::make_shared<HandlerList>(*current);
        list->push_back({id, handler});
        next = std::move(list);
    } while (!OnLanguageChange.compare_exchange_weak(current, next));
    return id;
}

bool LanguagesManager::RemoveLanguageChangeHandler(LanguageHandlerId id) {
    auto current = OnLanguageChange.load();
    std::shared_ptr<const HandlerList> next;
    do {
        auto list = std::make_shared<HandlerList>(*current);
        const auto removed = std::erase_if(*list, [id](const Registered& r) { return r.id == id; });
        // Also reached after a lost exchange, when another thread has removed the same id; nothing
        // is swapped then.
        if (removed == 0) {
            return false;
        }
        next = std::move(list);
    } while (!OnLanguageChange.compare_exchange_weak(current, next));
    return true;
}

std::size_t LanguagesManager::LanguageChangeHandlerCount() const {
    return OnLanguageChange.load()->size();
}

void LanguagesManager::announceChange() {
    // The font switch comes before the handlers and happens even when none is registered; the
    // broadcast at the end is skipped in that case.
    FontManager::UseLanguageFonts(currentLanguage);
    // A snapshot: handlers that register or leave while these run take effect next time.
    const auto handlers = OnLanguageChange.load();
    if (handlers->empty()) {
        return;
    }
    for (const Registered& r : *handlers) {
        // A std::exception from one handler is logged, so the ones after it still run.
        try {
            r.handler();
        } catch (const std::exception& e) {
            GameLog::Error(std::string("LanguagesManager.OnLanguageChange: ") + e.what());
        }
    }
    engine::MessageBus::shared().send(EMessageType::LanguagleChangeUI, 0);
}

}  // namespace arcroll
