#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gameplay/NodeData.h"

namespace arcroll {

class IResourceTexts;

// Chart reading: the note list of a song from its chart file under "Notes/".
class NoteChart {
public:
    // Parses a chart text: a JSON array of note objects. nullopt when the text is
    // not one (broken JSON, not an array, an entry that is not an object, a
    // number field holding something else), with `why` (when given) saying which.
    // Missing keys keep their defaults.
    static std::optional<std::vector<NodeData>> ParseNoteList(std::string_view text,
                                                              std::string* why = nullptr);

    // What LoadNoteToList hands over: the notes, or nullopt and why not.
    using LoadedNotes =
        std::function<void(std::optional<std::vector<NodeData>> notes, const std::string& why)>;

    // Loads the chart `jsonName` through `texts` and hands the parsed list to
    // `onload`. A chart that is missing or is not a chart is logged as an error
    // with the reason, and `onload` gets nullopt and that reason.
    static void LoadNoteToList(IResourceTexts& texts, std::string_view jsonName, LoadedNotes onload);
};

}  // namespace arcroll
