/*
 * Runs song imports on one worker thread while other threads add files and read progress. add and
 * scanDropFolder append a job to jobs_ and its index to waiting_; work takes the indices in order,
 * imports without holding the lock and writes the outcome back. One mutex guards both lists and
 * the stop flag. Jobs are never removed, so an index stays valid for the queue's lifetime.
 */
#include "game/music/ImportQueue.h"

#include <algorithm>
#include <set>

#include "engine/analysis/AudioFile.h"
#include "engine/platform/Log.h"

namespace arcroll::music {
namespace fs = std::filesystem;

// worker_ is declared last in the class, so the mutex, the lists and the flag exist before the
// thread starts using them.
ImportQueue::ImportQueue(fs::path dataDir) : library_(std::move(dataDir)), worker_([this] { work(); }) {}

ImportQueue::~ImportQueue() {
    {
        // Set under the lock so the worker cannot miss it between testing its wait condition and
        // going to sleep. A running import sees it at its next progress report.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// The caller must hold mutex_. A finished job blocks its file as much as a waiting one; a retry
// appends a new job and leaves the failed entry in the list.
bool ImportQueue::queueLocked(const fs::path& file, bool retryFailed) {
    for (const ImportJob& j : jobs_)
        if (j.file == file && !(retryFailed && j.state == ImportJob::State::Failed))
            return false;
    ImportJob job;
    job.file = file;
    job.name = engine::analysis::cleanTagText(file.stem().string());
    jobs_.push_back(job);
    waiting_.push_back(jobs_.size() - 1);
    return true;
}

void ImportQueue::add(const fs::path& file) {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        queued = queueLocked(file, true);
    }
    if (queued)
        wake_.notify_one();
}

int ImportQueue::scanDropFolder() {
    static const std::set<std::string> kExtensions = {".mp3", ".ogg", ".oga", ".flac", ".wav", ".opus"};
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(library_.dropFolder(), ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc) && kExtensions.count(ext))
            files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the import order predictable.
    std::sort(files.begin(), files.end());
    int queued = 0;
    for (const fs::path& f : files) {
        std::lock_guard lock(mutex_);
        // Any earlier job counts here, failed ones included.
        const bool known =
            std::any_of(jobs_.begin(), jobs_.end(), [&](const ImportJob& j) { return j.file == f; });
        if (known)
            continue;
        ImportJob job;
        job.file = f;
        job.name = engine::analysis::cleanTagText(f.stem().string());
        jobs_.push_back(job);
        waiting_.push_back(jobs_.size() - 1);
        ++queued;
    }
    // One wake-up is enough for several files, since the single worker keeps going until waiting_
    // is empty.
    if (queued)
        wake_.notify_one();
    return queued;
}

std::vector<ImportJob> ImportQueue::jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

bool ImportQueue::busy() const {
    std::lock_guard lock(mutex_);
    return !waiting_.empty() || std::any_of(jobs_.begin(), jobs_.end(), [](const ImportJob& j) {
        return j.state == ImportJob::State::Analysing;
    });
}

void ImportQueue::work() {
    for (;;) {
        std::size_t index = 0;
        fs::path file;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            // Tested before taking a job, so jobs still waiting at shutdown are abandoned.
            if (stopping_)
                return;
            index = waiting_.front();
            waiting_.pop_front();
            jobs_[index].state = ImportJob::State::Analysing;
            // The path is copied and the job is reached by index, because jobs_ may reallocate
            // when files are added during the import.
            file = jobs_[index].file;
        }
        auto progress = [&](double share) {
            // Locked per report, so jobs() can read between reports. Returning false asks the
            // import to stop.
            std::lock_guard lock(mutex_);
            jobs_[index].progress = share;
            return !stopping_;
        };
        OwnSong song;
        std::string error;
        const auto outcome = library_.importFile(file, song, error, progress);
        std::lock_guard lock(mutex_);
        ImportJob& job = jobs_[index];
        if (outcome == MusicLibrary::Outcome::Refused) {
            job.state = ImportJob::State::Failed;
            job.error = error;
            engine::Log::warning("My Music: " + file.string() + " refused: " + error);
        } else {
            job.state = ImportJob::State::Done;
            job.progress = 1;
            job.song = song;
            engine::Log::info("My Music: " + file.string() + " is song " + std::to_string(song.id));
        }
    }
}

}  // namespace arcroll::music
