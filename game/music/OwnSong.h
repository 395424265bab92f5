#pragma once

#include <array>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace arcroll::music {

// A song the player brought, as stored in "MyMusic/<content hash>/song.json".
struct OwnSong {
    int id = 0;  // in the song list; derived from the content hash, never a shipped song's id
    std::string hash;
    std::string title;
    std::string artist;
    std::string audioFile;  // the original file's bytes, kept beside the charts
    double seconds = 0;
    double bpm = 0;
    double gainDb = 0;  // brings it to the game's playback loudness
    int difficulty = 1;
    std::array<int, 3> notes{};  // notes of the chart at each difficulty
    std::filesystem::path folder;

    // The chart file of difficulty 1..3 ("Notes_1" ...).
    std::filesystem::path chartFile(int difficulty) const;
    nlohmann::json toJson() const;
    // False when the stored record is missing a field or out of range.
    static bool fromJson(const nlohmann::json& j, OwnSong& out);
    // The one line `--import` prints.
    std::string summaryLine() const;
};

// Imported songs take ids from here up, clear of the catalogue's.
constexpr int kFirstOwnSongId = 1000000;

}  // namespace arcroll::music
