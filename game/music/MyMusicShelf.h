#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/CatalogueRows.h"
#include "game/music/ImportQueue.h"

// The player's own songs as the song list and the level see them: the import
// queue of the data folder, one song-list row per stored song (so stars, best
// scores, previews and the results screen treat it like any other song), the
// difficulty picked on each song's cell and the imports that failed.
namespace arcroll::music {

class MyMusicShelf {
public:
    // The shelf of the data folder the game runs on (made on first use).
    static MyMusicShelf& instance();
    // Starts again on `dataDir` (tests, a changed data folder); the running import is cancelled.
    static void reset(const std::filesystem::path& dataDir);
    // Cancels the running import and lets the shelf go (before the game closes its data).
    static void shutdown();

    explicit MyMusicShelf(const std::filesystem::path& dataDir);

    // A file dropped on the window.
    void add(const std::filesystem::path& file);
    // Files placed in "<data>/music"; returns how many were new.
    int scanDropFolder();

    // Takes in the imports finished since the last call. True when a song was added;
    // `failed` gets the imports refused since then (each once).
    bool poll(std::vector<ImportJob>& failed);
    // Imports still waiting or being analysed, oldest first.
    std::vector<ImportJob> pending() const;

    // Every stored song, oldest first.
    const std::vector<OwnSong>& songs() const { return songs_; }
    const OwnSong* song(int id) const;
    // The song-list row of stored song `id`, or null. Its chart is that of the picked difficulty.
    const SongListData* row(int id) const;

    // The difficulty (1 to 3) played on song `id`; kept in the player's preferences.
    int difficulty(int id) const;
    void setDifficulty(int id, int difficulty);

    // The chart name a row's configNote carries for song `id` at `difficulty`, and back.
    static std::string chartName(int id, int difficulty);
    static bool parseChartName(std::string_view name, int& id, int& difficulty);

private:
    void addSong(const OwnSong& song);

    std::unique_ptr<ImportQueue> queue_;
    std::vector<OwnSong> songs_;
    std::map<int, SongListData> rows_;  // node-stable: the catalogue hands out pointers into it
    std::vector<bool> settled_;         // per job of the queue: its outcome was taken in
};

}  // namespace arcroll::music
