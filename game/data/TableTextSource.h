#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace arcroll {

// Where tables and packaged lists get their texts. Text tables ("Tables/…")
// come from the resource layer's text cache, which the resource facade plugs
// in here at start-up (tests plug in their own texts); packaged lists
// ("datas/…") are read from the packaged resources folder unless replaced.
class TableTextSource {
public:
    // Answers the text stored under a logical path, or nothing.
    using Lookup = std::function<std::optional<std::string>(std::string_view logicalPath)>;
    // Loads a text asynchronously and calls back with it, or with nothing.
    using AsyncLoad = std::function<void(const std::string& logicalPath,
                                         std::function<void(std::optional<std::string>)> done)>;

    // The text cache the tables read ("Tables/keyReward"); none by default.
    static void SetTableTexts(Lookup lookup);
    // The table text under `logicalPath`, or nothing (no cache, or no such text).
    static std::optional<std::string> GetTableText(std::string_view logicalPath);

    // Replaces the packaged-list reader; an empty function restores the file reader.
    static void SetPackagedTexts(Lookup lookup);
    // The packaged text resource "datas/chapter" (the engine's packaged resources by default).
    static std::optional<std::string> GetPackagedText(std::string_view logicalPath);

    // The asynchronous note-folder loader (the resource facade's text load); none by default.
    static void SetAsyncLoader(AsyncLoad loader);
    // Starts a load; without a loader `done` is never called.
    static void LoadTextAsync(const std::string& logicalPath,
                              std::function<void(std::optional<std::string>)> done);
};

}  // namespace arcroll
