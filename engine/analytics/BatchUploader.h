#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::net {
class Request;
}

namespace engine::analytics {

class EventQueue;

// How the uploader talks to the receivers.
struct UploadOptions {
    int batchMaxEvents = 200;
    std::size_t batchMaxBytes = 1u << 20;  // uncompressed event bodies per batch
    double retryBaseSeconds = 1.0;         // first back-off; doubles per failure in a row
    double retryMaxSeconds = 300.0;        // longest back-off
    double answerTimeoutSeconds = 30.0;    // a receiver that has not answered by then has failed
};

// One receiver per service.
struct Receiver {
    std::string service;
    std::string url;  // empty: the service's events stay queued
};

// Sends the queued events of each service to its receiver in batches and
// deletes them once acknowledged. A background thread reads the queue, builds
// and compresses batches and settles answers; the main thread only starts the
// built request and notices its answer (pump), through the engine's HTTP
// client, so the frame never waits on the network. One batch per service is in
// flight at a time, so each service's events arrive in the order tracked.
class BatchUploader {
public:
    // Opens its own connection to the queue in `queueFile` and starts its thread; null when it cannot.
    static std::unique_ptr<BatchUploader> start(const std::filesystem::path& queueFile,
                                                std::vector<Receiver> receivers, UploadOptions options);
    ~BatchUploader();
    BatchUploader(const BatchUploader&) = delete;
    BatchUploader& operator=(const BatchUploader&) = delete;

    // New events were committed: look for work now.
    void notifyCommitted();
    // Main thread, once per frame after Http::poll(): sends built batches, hands answers back.
    void pump();

    // Counters for tests and logs.
    struct Stats {
        std::int64_t batchesSent = 0;
        std::int64_t batchesAcknowledged = 0;
        std::int64_t batchesFailed = 0;
        std::int64_t eventsAcknowledged = 0;
    };
    Stats stats() const;
    // True when no batch is built, in flight or waiting to be settled.
    bool idle() const;

private:
    struct Lane;
    BatchUploader() = default;
    void run();
    void settle(Lane& lane, std::unique_lock<std::mutex>& lock);
    void build(Lane& lane, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<EventQueue> queue_;  // the worker's connection
    UploadOptions options_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool woken_ = false;
    bool checkpointDue_ = false;
    std::uint64_t commits_ = 0;  // counts notifyCommitted(), so a commit during a build is not missed
    Stats stats_;
    std::thread worker_;
};

}  // namespace engine::analytics
