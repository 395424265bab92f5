#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::analytics {

// The durable queue of events waiting for their receiver: a SQLite database of
// its own (WAL). Each connection belongs to one thread; the tracking side and
// the upload side open one each on the same file.
class EventQueue {
public:
    // A row to add.
    struct NewRow {
        std::string service;
        std::string uuid;
        std::string body;  // the event's JSON text
    };
    // A stored row.
    struct Row {
        std::int64_t seq = 0;  // order of arrival, across services and launches
        std::string uuid;
        std::string body;
    };

    // Opens (creating when absent) the queue in `file`. A file that is not a
    // sound queue is moved aside and a fresh one created. Null with `error` set
    // when no queue can be opened there.
    static std::unique_ptr<EventQueue> open(const std::filesystem::path& file, std::string& error);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Adds `rows` in one transaction; when the queue then holds more than
    // `maxEvents`, the oldest are deleted in the same transaction and their
    // number added to `dropped`. False (nothing added) when the write failed.
    bool append(const std::vector<NewRow>& rows, std::int64_t maxEvents, std::int64_t& dropped);
    // The oldest rows of `service`, at most `maxRows`, and no more than fit in
    // `maxBytes` of bodies (always at least one when any is queued).
    std::vector<Row> oldest(std::string_view service, int maxRows, std::size_t maxBytes);
    // Deletes the rows with these sequence numbers in one transaction; how many went.
    std::int64_t remove(const std::vector<std::int64_t>& seqs);
    // Rows queued, for every service or for one.
    std::int64_t count();
    std::int64_t count(std::string_view service);

    // A value kept with the queue (the device id), empty when unset.
    std::string meta(std::string_view key);
    bool setMeta(std::string_view key, std::string_view value);

    // Whether this connection moves the WAL into the main file by itself after its commits (on by
    // default). The tracking side turns it off, so a frame never pays for a checkpoint's fsync.
    void setAutoCheckpoint(bool on);
    // Moves what it can of the WAL into the main file without waiting for readers.
    void checkpoint();

    // SQLite's quick_check answers "ok".
    bool quickCheck();
    const std::filesystem::path& file() const;

private:
    struct Impl;
    explicit EventQueue(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::analytics
