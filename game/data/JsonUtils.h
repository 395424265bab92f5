#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/GameLog.h"
#include "game/data/TableField.h"
#include "game/data/TableTextSource.h"

namespace arcroll {

// Reads JSON arrays of objects into rows whose fields (Row::Fields()) take the
// members of the same name; members without a field are skipped.
class JsonUtils {
public:
    // The packaged list "datas/" + jsonName; empty (logged) when it is missing or not a JSON array.
    template <typename Row>
    static std::vector<Row> LoadLocalJsonToList(std::string_view jsonName);
    // Loads the note-folder text `jsonName` and hands its rows to `onload`; no text, no call.
    template <typename Row>
    static void LoadJsonToList(std::string_view jsonName, std::function<void(std::vector<Row>)> onload);
    // The rows of a JSON array text; nothing when it is not one. `subject` names it in messages.
    template <typename Row>
    static std::optional<std::vector<Row>> ParseList(std::string_view text, std::string_view subject);

private:
    static std::string NotePathOf(std::string_view jsonName);
};

template <typename Row>
std::optional<std::vector<Row>> JsonUtils::ParseList(std::string_view text, std::string_view subject) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        GameLog::Error("JsonUtils: " + std::string(subject) + " is not a JSON list");
        return std::nullopt;
    }
    const auto& fields = Row::Fields();
    std::vector<Row> rows;
    rows.reserve(doc.size());
    for (const auto& item : doc) {
        Row row{};
        if (item.is_object()) {
            for (const auto& field : fields) {
                const auto member = item.find(field.name);
                if (member == item.end() || member->is_null()) {
                    continue;
                }
                if (!field.fromJson(row, *member)) {
                    GameLog::Warn("JsonUtils: " + std::string(subject) + " member " + field.name +
                                  " does not fit " + field.typeName);
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

template <typename Row>
std::vector<Row> JsonUtils::LoadLocalJsonToList(std::string_view jsonName) {
    const std::string path = "datas/" + std::string(jsonName);
    const auto text = TableTextSource::GetPackagedText(path);
    if (!text) {
        GameLog::Error("JsonUtils: missing packaged list " + path);
        return {};
    }
    return ParseList<Row>(*text, path).value_or(std::vector<Row>{});
}

template <typename Row>
void JsonUtils::LoadJsonToList(std::string_view jsonName, std::function<void(std::vector<Row>)> onload) {
    const std::string path = NotePathOf(jsonName);
    TableTextSource::LoadTextAsync(path, [path, onload = std::move(onload)](std::optional<std::string> text) {
        if (!text || !onload) {
            return;
        }
        onload(ParseList<Row>(*text, path).value_or(std::vector<Row>{}));
    });
}

}  // namespace arcroll
