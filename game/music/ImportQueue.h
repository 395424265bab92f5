#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/music/MusicLibrary.h"

// Imports run one at a time on a worker thread so the song list stays
// responsive; the list reads each job's progress for the bar in its cell.
namespace arcroll::music {

struct ImportJob {
    enum class State { Waiting, Analysing, Done, Failed };
    std::filesystem::path file;
    std::string name;  // what the cell shows until the tags are read
    State state = State::Waiting;
    double progress = 0;  // 0 to 1
    std::string error;    // why a failed job was refused
    OwnSong song;         // once Done
};

class ImportQueue {
public:
    explicit ImportQueue(std::filesystem::path dataDir);
    ~ImportQueue();  // cancels the running import and waits for the worker
    ImportQueue(const ImportQueue&) = delete;
    ImportQueue& operator=(const ImportQueue&) = delete;

    // Queues a dropped file; a file already queued is not queued twice, one that failed is tried again.
    void add(const std::filesystem::path& file);
    // Queues every song file of "<data>/music" not queued before; returns how many.
    // A file already in My Music comes back at once from the cache.
    int scanDropFolder();
    // A copy of every job so far, in the order they were added.
    std::vector<ImportJob> jobs() const;
    // True while a job waits or runs.
    bool busy() const;

private:
    void work();
    // A drop may retry a file that failed; the folder scan does not retry it on every look.
    bool queueLocked(const std::filesystem::path& file, bool retryFailed);

    MusicLibrary library_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ImportJob> jobs_;
    std::deque<std::size_t> waiting_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace arcroll::music
