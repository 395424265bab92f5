/*
 * Converts a song to and from its stored JSON record and prints its one-line summary. The keys in
 * toJson() and fromJson() must stay the same. The folder is not part of the record, so code that
 * loads one has to set it before using chartFile().
 */
#include "game/music/OwnSong.h"

#include <cmath>

namespace arcroll::music {

std::filesystem::path OwnSong::chartFile(int d) const {
    return folder / ("Notes_" + std::to_string(d));
}

nlohmann::json OwnSong::toJson() const {
    return {{"id", id},         {"hash", hash},       {"title", title},
            {"artist", artist}, {"audio", audioFile}, {"seconds", seconds},
            {"bpm", bpm},       {"gainDb", gainDb},   {"difficulty", difficulty},
            {"notes", notes}};
}

// A missing key or a wrong type throws and is caught here. On false, `out` may already be partly
// overwritten.
bool OwnSong::fromJson(const nlohmann::json& j, OwnSong& out) {
    try {
        out.id = j.at("id").get<int>();
        out.hash = j.at("hash").get<std::string>();
        out.title = j.at("title").get<std::string>();
        out.artist = j.at("artist").get<std::string>();
        out.audioFile = j.at("audio").get<std::string>();
        out.seconds = j.at("seconds").get<double>();
        out.bpm = j.at("bpm").get<double>();
        out.gainDb = j.at("gainDb").get<double>();
        out.difficulty = j.at("difficulty").get<int>();
        out.notes = j.at("notes").get<std::array<int, 3>>();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    // An audio name with a '/' is refused, since the field is a bare file name inside the song's
    // folder.
    return out.id >= kFirstOwnSongId && out.hash.size() == 32 && std::isfinite(out.seconds) &&
           out.seconds > 0 && std::isfinite(out.bpm) && out.bpm > 0 &&
           out.audioFile.find('/') == std::string::npos;
}

std::string OwnSong::summaryLine() const {
    // The ordered type keeps the keys in this order. A length of 183.46 prints as 183.5, and the
    // note count is that of difficulty 2.
    nlohmann::ordered_json j = {{"id", id},
                                {"title", title},
                                {"artist", artist},
                                {"seconds", std::round(seconds * 10) / 10},
                                {"bpm", std::round(bpm * 100) / 100},
                                {"notes", notes[1]},
                                {"difficulty", difficulty}};
    // Tags may hold invalid UTF-8, on which dump() would throw by default; here the bad bytes are
    // replaced.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace arcroll::music
