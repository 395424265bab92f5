/*
 * Serves charts and audio for paths that name an imported song, by reading the id from the path
 * and looking it up on the shelf. isChart() and isSong() judge only the form of the name, while
 * chartText() and songClip() also need the song and its files, and log an error when those are
 * missing. installOwnSongs() connects this source and the shelf's rows to the rest of the game.
 */
#include "game/music/OwnSongFiles.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "game/data/Entities.h"
#include "game/music/MyMusicShelf.h"

namespace arcroll::music {
namespace {

// The file name of a "folder/name.ext" path without its extension.
std::string_view stemOf(std::string_view path, std::string_view folder) {
    // "Notes/own_1000005_2.txt" gives "own_1000005_2"; another folder gives an empty stem, which
    // both id parsers reject.
    if (!path.starts_with(folder))
        return {};
    path.remove_prefix(folder.size());
    const auto dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(0, dot);
}

bool songIdOf(const std::string& songPath, int& id) {
    const std::string_view stem = stemOf(songPath, "Songs/");
    // The whole stem must be a number: "1000005b" stops early and is refused.
    auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
    return !stem.empty() && ec == std::errc() && end == stem.data() + stem.size() && id >= kFirstOwnSongId;
}

}  // namespace

bool OwnSongFiles::isChart(const std::string& notePath) const {
    int id = 0, difficulty = 0;
    return MyMusicShelf::parseChartName(stemOf(notePath, "Notes/"), id, difficulty);
}

std::optional<std::string> OwnSongFiles::chartText(const std::string& notePath) const {
    int id = 0, difficulty = 0;
    if (!MyMusicShelf::parseChartName(stemOf(notePath, "Notes/"), id, difficulty))
        return std::nullopt;
    const OwnSong* song = MyMusicShelf::instance().song(id);
    if (!song) {
        engine::Log::error("My Music: there is no song " + std::to_string(id) + " for chart " + notePath);
        return std::nullopt;
    }
    std::ifstream in(song->chartFile(difficulty), std::ios::binary);
    std::stringstream text;
    if (in.is_open())
        text << in.rdbuf();
    // An empty chart file is treated like one that does not open.
    if (text.str().empty()) {
        engine::Log::error("My Music: cannot read " + song->chartFile(difficulty).string());
        return std::nullopt;
    }
    return text.str();
}

bool OwnSongFiles::isSong(const std::string& songPath) const {
    int id = 0;
    return songIdOf(songPath, id);
}

AudioClip OwnSongFiles::songClip(const std::string& songPath) const {
    int id = 0;
    if (!songIdOf(songPath, id))
        return nullptr;
    const OwnSong* song = MyMusicShelf::instance().song(id);
    if (!song) {
        engine::Log::error("My Music: there is no song " + std::to_string(id));
        return nullptr;
    }
    // Decibels become an amplitude factor: 0 dB gives 1, and -6 dB about 0.5.
    const float gain = static_cast<float>(std::pow(10.0, song->gainDb / 20.0));
    AudioClip clip = engine::AudioClip::openSong(song->folder / song->audioFile, gain);
    if (!clip)
        engine::Log::error("My Music: the audio of song " + std::to_string(id) + " does not open");
    return clip;
}

void installOwnSongs() {
    // Static, so the address given to install() stays valid after this function returns.
    static const OwnSongFiles files;
    OwnSongSource::install(&files);
    // The shelf is asked for at each lookup, not captured, so rows come from the new shelf after a
    // reset().
    SongListEntity::setOwnSongRows(kFirstOwnSongId, [](int id) { return MyMusicShelf::instance().row(id); });
}

}  // namespace arcroll::music
