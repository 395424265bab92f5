#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace arcroll {

// Writes the cached version files on a thread of its own. A download rewrites
// its group list and the index as it completes; while large files stream to
// disk, even a small write can wait long on the file system, and it must not
// hold the frame. Files are written in the order they were first queued; a
// newer text for a file still waiting replaces the older one, and queued files
// wait up to kSettle for such newer texts. Each file is replaced whole (written
// beside it, then renamed over it).
class VersionFileWriter {
public:
    VersionFileWriter();
    // Writes everything still queued, then stops.
    ~VersionFileWriter();
    VersionFileWriter(const VersionFileWriter&) = delete;
    VersionFileWriter& operator=(const VersionFileWriter&) = delete;

    static constexpr std::chrono::milliseconds kSettle{200};

    // Queues `text` as the whole new content of `file`.
    void write(std::string file, std::string text);
    // Waits until every queued file is written; the failures since the last
    // flush (one line each), or empty.
    std::string flush();

private:
    void run();

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool busy_ = false;
    int flushing_ = 0;  // callers waiting in flush(): write at once
    bool stop_ = false;
    std::string failures_;
    std::thread thread_;
};

}  // namespace arcroll
