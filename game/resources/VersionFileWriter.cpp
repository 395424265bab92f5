/*
 * Queues whole file texts and puts them on disk from a background thread. write() only changes the
 * queue under the lock; run() takes entries off it and releases the lock for the disk work, so
 * callers are not held up by it. Failures collect in a string that flush() hands back. One
 * condition variable carries every signal, so each wait tests its own condition again.
 */
#include "game/resources/VersionFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/platform/Log.h"

namespace arcroll {
namespace fs = std::filesystem;

namespace {

// Empty on success, else why the file could not be written.
std::string replaceFile(const std::string& file, const std::string& text) {
    const std::string beside = file + ".writing";
    std::FILE* out = std::fopen(beside.c_str(), "wb");
    if (!out) {
        return "cannot write " + file;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closing flushes what fwrite left buffered, so a full disk may show only here; both results
    // must be good before the rename replaces the old file.
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(beside, ec);
        return "cannot write " + file;
    }
    fs::rename(beside, file, ec);
    if (ec) {
        fs::remove(beside, ec);
        return "cannot replace " + file + ": " + ec.message();
    }
    return {};
}

}  // namespace

// The thread is the last member declared, so the mutex, the queue and the flags exist before run()
// touches them.
VersionFileWriter::VersionFileWriter() : thread_([this] { run(); }) {}

VersionFileWriter::~VersionFileWriter() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void VersionFileWriter::write(std::string file, std::string text) {
    {
        std::lock_guard lock(m_);
        // A file being written at this moment has already left the queue, so its newer text gets
        // an entry of its own and is written afterwards.
        auto waiting =
            std::find_if(queue_.begin(), queue_.end(), [&](const auto& q) { return q.first == file; });
        if (waiting != queue_.end()) {
            waiting->second = std::move(text);
        } else {
            queue_.emplace_back(std::move(file), std::move(text));
        }
    }
    cv_.notify_all();
}

std::string VersionFileWriter::flush() {
    std::unique_lock lock(m_);
    ++flushing_;
    cv_.notify_all();
    // An empty queue is not enough: the last entry is popped before it is written, and busy_
    // covers that gap.
    cv_.wait(lock, [&] { return queue_.empty() && !busy_; });
    --flushing_;
    // Taking the failures also clears them, so with two callers waiting, the first to wake gets
    // them.
    return std::exchange(failures_, std::string());
}

void VersionFileWriter::run() {
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping with nothing left
        }
        // A burst of downloads rewrites the same few files again and again: let
        // it settle so only the latest texts reach the disk.
        cv_.wait_for(lock, kSettle, [&] { return stop_ || flushing_ > 0; });
        while (!queue_.empty()) {
            auto [file, text] = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            const std::string failure = replaceFile(file, text);
            if (!failure.empty()) {
                engine::Log::error("(ver)" + failure);
            }
            lock.lock();
            busy_ = false;
            if (!failure.empty()) {
                failures_ += failure + "\n";
            }
        }
        cv_.notify_all();
    }
}

}  // namespace arcroll
