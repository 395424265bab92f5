#include "game/data/LanguagesManager.h"

#include <algorithm>

#include "game/core/GameLog.h"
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
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
        text.replace(at, 2, "\n");
    }
    return text;
}

}  // namespace

LanguagesManager& LanguagesManager::Instance() {
    static LanguagesManager manager;
    return manager;
}

void LanguagesManager::InitLanguage() {
    Initialize(TableName(), "");
}

void LanguagesManager::Initialize(std::string_view name, std::string langID) {
    localizedText.clear();
    supportedList.clear();
    supportedListShow.clear();
    // A missing table still counts as loaded: its lookups show keys with spaces.
    loaded_ = true;
    if (auto grid = TableParser::ParseTable(name)) {
        Load(*grid, std::move(langID));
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
    if (langID.empty()) {
        langID = GameData::Language();
    }
    if (langID.empty()) {
        langID = GameData::SystemLanguage();
    }
    auto it = std::find(supportedList.begin(), supportedList.end(), langID);
    if (it == supportedList.end()) {
        langID = defaultLanguage;
        it = std::find(supportedList.begin(), supportedList.end(), langID);
    }
    currentLanguage = langID;
    loaded_ = true;
    if (it == supportedList.end()) {
        return;
    }
    const int column = static_cast<int>(it - supportedList.begin()) + 1;
    for (int r = 1; r < grid.rows(); ++r) {
        const std::string* key = grid.Get(keyColumn, r);
        if (!key || key->empty()) {
            continue;
        }
        const std::string* text = grid.Get(column, r);
        if (!text) {
            GameLog::Error("第" + std::to_string(column) + "语种这一行有问题" + std::to_string(r));
            continue;
        }
        if (localizedText.contains(*key)) {
            GameLog::Error("重复：" + *key);
            continue;
        }
        localizedText.emplace(*key, withLineBreaks(*text));
    }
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

}  // namespace arcroll
