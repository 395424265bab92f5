#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace arcroll::testsupport {

// An analytics receiver on 127.0.0.1: takes gzip JSON batches by POST, keeps
// each event the first time its uuid arrives (a resent batch counts once) and
// acknowledges the batch with its id and the ids of its events, as the game's
// collectors do (engine/analytics/README.md). Faults can be scheduled per request.
class AnalyticsReceiver {
public:
    enum class Fault {
        None,
        Http500,   // answers 500 without keeping the events
        Stall,     // keeps the events and never answers (until destroyed)
        WrongAck,  // keeps the events and acknowledges another batch
    };

    // Listens on a free port; check running() before use.
    AnalyticsReceiver();
    ~AnalyticsReceiver();
    AnalyticsReceiver(const AnalyticsReceiver&) = delete;
    AnalyticsReceiver& operator=(const AnalyticsReceiver&) = delete;

    bool running() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/<service>".
    std::string url(const std::string& service) const;

    // Stops listening: connections are refused until resumeListening() binds the same port again.
    void stopListening();
    bool resumeListening();

    // Faults for the next requests, one each, in order; then answers normally.
    void scheduleFaults(std::vector<Fault> faults);
    // A fault for every request until changed (None: normal).
    void setFault(Fault fault);

    // Every event kept, in the order first received.
    std::vector<nlohmann::json> delivered() const;
    std::size_t deliveredCount() const;
    // Events that arrived again after they were kept.
    std::size_t duplicates() const;
    // Requests answered or refused so far (any outcome).
    std::size_t requests() const;
    // Requests whose body was not gzip JSON of the batch format.
    std::size_t malformed() const;
    // Waits up to `seconds` of real time for `done`.
    bool waitFor(const std::function<bool()>& done, double seconds) const;

private:
    bool listenOn(int port);
    void acceptLoop();
    void serve(int fd);
    Fault nextFault();

    std::atomic<int> listenFd_{-1};
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable stalled_;
    std::vector<std::thread> connections_;
    std::deque<Fault> scheduled_;
    Fault standing_ = Fault::None;
    std::unordered_set<std::string> seen_;
    std::vector<nlohmann::json> delivered_;
    std::size_t duplicates_ = 0;
    std::size_t requests_ = 0;
    std::size_t malformed_ = 0;
};

}  // namespace arcroll::testsupport
