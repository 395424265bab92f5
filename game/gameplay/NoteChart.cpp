/*
 * Turns chart text into a list of notes, all or nothing: the first bad entry ends the parse with a
 * reason and no list. LoadNoteToList requests the text, and its callback parses it, has a broken
 * text evicted, logs a failure and then passes the outcome on. The field readers leave a field
 * untouched when its key is missing or null, so the defaults of NodeData survive.
 */
#include "game/gameplay/NoteChart.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/core/Consts.h"

#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteMath.h"

namespace arcroll {

namespace {

// False means a value of the wrong kind, not an absent one; integers are accepted as well as
// fractions.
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

std::optional<std::vector<NodeData>> NoteChart::ParseNoteList(std::string_view text, std::string* why) {
    // Gives the failures one exit, and copes with a caller that passed no `why`.
    auto refuse = [why](std::string reason) -> std::optional<std::vector<NodeData>> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Only the position: the text around it may be any bytes (a chart that deciphered to noise).
        return refuse("not JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    }
    if (!doc.is_array())
        return refuse("not a JSON array");
    std::vector<NodeData> list;
    list.reserve(doc.size());
    for (const nlohmann::json& o : doc) {
        // Earlier entries are already in the list, so its size is the zero-based index of this
        // one: the third entry is "note 2".
        const std::string at = "note " + std::to_string(list.size());
        if (!o.is_object())
            return refuse(at + " is not an object");
        NodeData n;
        float type = 0.0f;
        for (auto [key, field] :
             {std::pair{"time", &n.time}, {"pos", &n.pos}, {"size", &n.size}, {"type", &type}}) {
            if (!readFloat(o, key, *field))
                return refuse(at + ": \"" + key + "\" is not a number");
        }
        for (auto [key, field] : {std::pair{"moveAB", &n.moveAB}, {"fillAB", &n.fillAB}, {"p1", &n.p1}}) {
            if (!readText(o, key, *field))
                return refuse(at + ": \"" + key + "\" is neither a text nor a number");
        }
        if (auto it = o.find("isAddStar"); it != o.end() && !it->is_null()) {
            if (!it->is_boolean())
                return refuse(at + ": \"isAddStar\" is not a boolean");
            n.isAddStar = it->get<bool>();
        }
        // Codes are small integers; anything else is not a note of this format.
        if (!(type >= -1.0e6f && type <= 1.0e6f) ||
            type != static_cast<float>(static_cast<std::int32_t>(type))) {
            // The range test runs before the cast because casting a float outside the int32 range
            // is undefined. A type of 2.5 is refused here, since the cast yields 2.
            return refuse(at + ": \"type\" is not an integer code");
        }
        // Codes without a BlockType name are kept, such as 9, or 0 when the key is missing;
        // isKnownBlockType tells them apart.
        n.type = static_cast<BlockType>(static_cast<std::int32_t>(type));
        list.push_back(std::move(n));
    }
    return list;
}

void NoteChart::LoadNoteToList(IResourceTexts& texts, std::string_view jsonName, LoadedNotes onload) {
    std::string path = Consts::GetNotePath(jsonName);
    // The callback holds `texts` by reference, so that object must live until the answer comes.
    // The path is copied, and jsonName, a view, is not needed after this call.
    texts.LoadText(path, [&texts, path, onload = std::move(onload)](std::optional<std::string> text) {
        std::string why;
        std::optional<std::vector<NodeData>> notes;
        if (!text) {
            // A text that did not load is not evicted, as there is no broken copy to drop.
            why = "chart " + path + " did not load";
        } else if (notes = ParseNoteList(*text, &why); !notes) {
            why = "chart " + path + " is not a chart: " + why;
            // A cached copy that deciphers to something else is dropped, so the next try downloads it.
            texts.EvictBrokenText(path);
        }
        if (!notes)
            engine::Log::error(why);
        // Success and failure both end here; on success `why` is empty.
        onload(std::move(notes), why);
    });
}

}  // namespace arcroll
