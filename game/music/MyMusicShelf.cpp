/*
 * Holds the imported songs in memory, as a list of songs and a map of song-list rows keyed by id.
 * The constructor fills both from the stored library; after that, finished imports appear only
 * when poll() is called, which moves the queue's results across. The picked difficulty is kept in
 * the preferences and copied into the row's chart name, which parseChartName() turns back into id
 * and difficulty.
 */
#include "game/music/MyMusicShelf.h"

#include <charconv>

#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/music/OwnChart.h"

namespace arcroll::music {
namespace {

// One slot serves instance(), reset() and shutdown(); being a function-local static, it is built
// on first use.
std::unique_ptr<MyMusicShelf>& current() {
    static std::unique_ptr<MyMusicShelf> shelf;
    return shelf;
}

std::string difficultyKey(int id) {
    return "OwnSongDifficulty_" + std::to_string(id);
}

constexpr std::string_view kChartPrefix = "own_";

}  // namespace

MyMusicShelf& MyMusicShelf::instance() {
    auto& shelf = current();
    if (!shelf)
        shelf = std::make_unique<MyMusicShelf>(engine::Paths::persistentDataPath());
    return *shelf;
}

void MyMusicShelf::reset(const std::filesystem::path& dataDir) {
    auto& shelf = current();
    // The old shelf and its queue go before the new ones are made, so two queues are not at work
    // on the same data folder.
    shelf.reset();
    shelf = std::make_unique<MyMusicShelf>(dataDir);
}

void MyMusicShelf::shutdown() {
    current().reset();
}

MyMusicShelf::MyMusicShelf(const std::filesystem::path& dataDir)
    : queue_(std::make_unique<ImportQueue>(dataDir)) {
    for (const OwnSong& song : MusicLibrary(dataDir).songs())
        addSong(song);
}

void MyMusicShelf::add(const std::filesystem::path& file) {
    queue_->add(file);
}

int MyMusicShelf::scanDropFolder() {
    return queue_->scanDropFolder();
}

bool MyMusicShelf::poll(std::vector<ImportJob>& failed) {
    const std::vector<ImportJob> jobs = queue_->jobs();
    // Flags match jobs by index, so this relies on the queue only appending to its list; new jobs
    // start unsettled.
    settled_.resize(jobs.size(), false);
    bool added = false;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const ImportJob& job = jobs[i];
        if (settled_[i])
            continue;
        if (job.state == ImportJob::State::Done) {
            settled_[i] = true;
            // A finished import can carry a song already on the shelf, and adding it again would
            // list it twice.
            if (!rows_.count(job.song.id)) {
                addSong(job.song);
                added = true;
            }
        } else if (job.state == ImportJob::State::Failed) {
            settled_[i] = true;
            failed.push_back(job);
        }
    }
    return added;
}

std::vector<ImportJob> MyMusicShelf::pending() const {
    std::vector<ImportJob> out;
    for (const ImportJob& job : queue_->jobs())
        if (job.state == ImportJob::State::Waiting || job.state == ImportJob::State::Analysing)
            out.push_back(job);
    return out;
}

// The pointer leads into a vector, so it holds only until the next song is added.
const OwnSong* MyMusicShelf::song(int id) const {
    for (const OwnSong& s : songs_)
        if (s.id == id)
            return &s;
    return nullptr;
}

const SongListData* MyMusicShelf::row(int id) const {
    auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : &it->second;
}

int MyMusicShelf::difficulty(int id) const {
    const int d = engine::Preferences::getInt(difficultyKey(id), 2);
    // A stored value outside 1 to 3 reads as 2, the same as no stored value.
    return d >= 1 && d <= kOwnDifficulties ? d : 2;
}

void MyMusicShelf::setDifficulty(int id, int difficulty) {
    auto it = rows_.find(id);
    if (it == rows_.end() || difficulty < 1 || difficulty > kOwnDifficulties)
        return;
    engine::Preferences::setInt(difficultyKey(id), difficulty);
    // The row is changed in place, so pointers handed out by row() see the new chart at once.
    it->second.configNote = chartName(id, difficulty);
    it->second.difficluty = difficulty;
}

std::string MyMusicShelf::chartName(int id, int difficulty) {
    return std::string(kChartPrefix) + std::to_string(id) + "_" + std::to_string(difficulty);
}

bool MyMusicShelf::parseChartName(std::string_view name, int& id, int& difficulty) {
    if (!name.starts_with(kChartPrefix))
        return false;
    name.remove_prefix(kChartPrefix.size());
    // For "own_1000005_2" the rest is "1000005_2" and both numbers must fill their side of the
    // separator; "2x" fails because parsing stops before the end. The outputs may be written even
    // when the result is false.
    const auto sep = name.find('_');
    if (sep == std::string_view::npos)
        return false;
    const char* end = name.data() + name.size();
    auto [p1, e1] = std::from_chars(name.data(), name.data() + sep, id);
    auto [p2, e2] = std::from_chars(name.data() + sep + 1, end, difficulty);
    return e1 == std::errc() && p1 == name.data() + sep && e2 == std::errc() && p2 == end &&
           id >= kFirstOwnSongId && difficulty >= 1 && difficulty <= kOwnDifficulties;
}

void MyMusicShelf::addSong(const OwnSong& song) {
    songs_.push_back(song);
    SongListData row;
    row.id = song.id;
    row.name = song.title;
    row.singer = song.artist;
    row.unlockType = 0;  // the player's own music is always open
    row.isLocal = 1;
    const int d = difficulty(song.id);
    row.difficluty = d;
    row.configNote = chartName(song.id, d);
    // The preview: fifteen seconds from a third of the way in, where most songs have found their groove.
    row.mp3_start = static_cast<float>(song.seconds / 3);
    // A 240-second song previews from 80 to 95; one of 12 seconds runs from 4 to its end at 12,
    // not to 19.
    row.mp3_end = static_cast<float>(std::min(song.seconds, song.seconds / 3 + 15.0));
    rows_[song.id] = row;
}

}  // namespace arcroll::music
