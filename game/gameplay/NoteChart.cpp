#include "game/gameplay/NoteChart.h"

#include <nlohmann/json.hpp>

#include "game/data/Consts.h"

#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteMath.h"

namespace arcroll {

namespace {

bool readFloat(const nlohmann::json& o, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return true;
    if (!it->is_number())
        return false;
    out = it->get<float>();
    return true;
}

// Text fields are decimal texts in the chart; a bare number is accepted and written as text.
bool readText(const nlohmann::json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null())
        return true;
    if (it->is_string()) {
        out = it->get<std::string>();
        return true;
    }
    if (it->is_number()) {
        out = NoteMath::floatText(it->get<float>());
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<NodeData>> NoteChart::ParseNoteList(std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return std::nullopt;
    std::vector<NodeData> list;
    list.reserve(doc.size());
    for (const nlohmann::json& o : doc) {
        if (!o.is_object())
            return std::nullopt;
        NodeData n;
        float type = 0.0f;
        if (!readFloat(o, "time", n.time) || !readFloat(o, "pos", n.pos) || !readFloat(o, "size", n.size) ||
            !readFloat(o, "type", type) || !readText(o, "moveAB", n.moveAB) ||
            !readText(o, "fillAB", n.fillAB) || !readText(o, "p1", n.p1)) {
            return std::nullopt;
        }
        if (auto it = o.find("isAddStar"); it != o.end() && !it->is_null()) {
            if (!it->is_boolean())
                return std::nullopt;
            n.isAddStar = it->get<bool>();
        }
        // Codes are small integers; anything else is not a note of this format.
        if (!(type >= -1.0e6f && type <= 1.0e6f) ||
            type != static_cast<float>(static_cast<std::int32_t>(type))) {
            return std::nullopt;
        }
        n.type = static_cast<BlockType>(static_cast<std::int32_t>(type));
        list.push_back(std::move(n));
    }
    return list;
}

void NoteChart::LoadNoteToList(IResourceTexts& texts, std::string_view jsonName,
                               std::function<void(std::optional<std::vector<NodeData>>)> onload) {
    texts.LoadText(Consts::GetNotePath(jsonName),
                   [onload = std::move(onload)](std::optional<std::string> text) {
                       if (!text) {
                           onload(std::nullopt);
                           return;
                       }
                       onload(ParseNoteList(*text));
                   });
}

}  // namespace arcroll
