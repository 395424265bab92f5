#include "game/resources/StreamHasher.h"

namespace arcroll {

StreamHasher::StreamHasher() = default;

StreamHasher::~StreamHasher() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void StreamHasher::feed(const char* data, std::size_t size) {
    std::unique_lock lock(m_);
    if (!thread_.joinable()) {
        // Started by the first bytes, on the thread that feeds them, not where the hasher is made.
        thread_ = std::thread([this] { run(); });
    }
    cv_.wait(lock, [&] { return backlog_ < kMaxBacklog; });
    std::string chunk;
    if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
    }
    chunk.assign(data, size);
    chunks_.push_back(std::move(chunk));
    backlog_ += size;
    cv_.notify_all();
}

void StreamHasher::reset() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !busy_; });
    chunks_.clear();
    backlog_ = 0;
    cv_.notify_all();
    (void)sha1_.finishBase64();  // finishing starts the digest over
}

std::string StreamHasher::finishBase64() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return chunks_.empty() && !busy_; });
    std::string digest = sha1_.finishBase64();
    // Its buffers and its thread go here, on the thread that finished the stream, so that the
    // owner's destruction (on the main thread, in a frame) has nothing large left to free.
    spare_.clear();
    spare_.shrink_to_fit();
    stop_ = true;
    lock.unlock();
    cv_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    lock.lock();
    stop_ = false;
    return digest;
}

void StreamHasher::run() {
    std::unique_lock lock(m_);
    for (;;) {
        cv_.wait(lock, [&] { return stop_ || !chunks_.empty(); });
        if (chunks_.empty()) {
            return;  // stopping with nothing left
        }
        std::string chunk = std::move(chunks_.front());
        chunks_.pop_front();
        busy_ = true;
        lock.unlock();
        sha1_.update(chunk.data(), chunk.size());
        lock.lock();
        busy_ = false;
        backlog_ -= chunk.size();
        if (spare_.size() < 64) {
            spare_.push_back(std::move(chunk));
        }
        cv_.notify_all();
    }
}

}  // namespace arcroll
