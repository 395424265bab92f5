// The upload side of analytics. Each service has a lane that cycles through
// Idle → Built (worker) → InFlight (main thread) → Answered (main thread) →
// Idle (worker, after settling the answer). A failed batch sets the lane's
// next attempt after an exponential back-off with jitter.
#include "engine/analytics/BatchUploader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/EventQueue.h"
#include "engine/analytics/Gzip.h"
#include "engine/analytics/Uuid.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"

namespace engine::analytics {
namespace {
using Clock = std::chrono::steady_clock;
// The tracking side never checkpoints; this thread does, at most this often while events come in.
constexpr std::chrono::seconds kCheckpointInterval{1};
}  // namespace

// One service's upload state, guarded by mutex_. The state field also says whose turn it is:
// pump() acts on Built and InFlight, the worker on Idle and Answered. That is why the worker may
// drop the lock inside settle() and build() and still hold its Lane reference; meanwhile other
// threads change nothing here but maybeQueued.
struct BatchUploader::Lane {
    enum class State { Idle, Built, InFlight, Answered };
    Receiver receiver;
    State state = State::Idle;
    bool maybeQueued = true;  // cleared when the queue had nothing for it, set by a commit
    int failures = 0;         // in a row
    Clock::time_point nextAttempt{};

    // The batch being sent.
    std::string batchId;
    // seqs and uuids run in parallel: index i in both is the same event. Receivers answer with
    // uuids, the queue deletes by seq.
    std::vector<std::int64_t> seqs;
    std::vector<std::string> uuids;
    std::string body;  // gzip, until handed to the request
    std::shared_ptr<net::Request> request;
    Clock::time_point sentAt{};

    // The answer.
    long code = 0;
    std::string error;
    std::string answer;
};

std::unique_ptr<BatchUploader> BatchUploader::start(const std::filesystem::path& queueFile,
                                                    std::vector<Receiver> receivers, UploadOptions options) {
    std::string error;
    auto queue = EventQueue::open(queueFile, error);
    if (!queue) {
        Log::error("Analytics: no uploads: " + error);
        return nullptr;
    }
    std::unique_ptr<BatchUploader> uploader(new BatchUploader());
    // The queue and the lanes must be in place before the thread starts, because run() uses both
    // at once. The lane list does not change after that, so references into it stay valid.
    uploader->queue_ = std::move(queue);
    uploader->options_ = options;
    for (auto& receiver : receivers) {
        if (receiver.url.empty()) {
            continue;  // no receiver: the events wait in the queue
        }
        auto lane = std::make_unique<Lane>();
        lane->receiver = std::move(receiver);
        uploader->lanes_.push_back(std::move(lane));
    }
    // The thread also keeps the WAL short when nothing is sent.
    uploader->worker_ = std::thread([raw = uploader.get()] { raw->run(); });
    return uploader;
}

BatchUploader::~BatchUploader() {
    {
        // stop_ is set under the mutex so that the worker cannot check it, miss the change and
        // then sleep through the notification. The join has to come before the lanes and the queue
        // are destroyed, as run() works on both.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    // What is in flight stays queued and goes again next launch.
    for (auto& lane : lanes_) {
        if (lane->request) {
            lane->request->abort();
        }
    }
}

void BatchUploader::notifyCommitted() {
    {
        // A commit does not say which services it held, so every lane is told to look; one with
        // nothing queued clears its flag again in build().
        std::lock_guard lock(mutex_);
        for (auto& lane : lanes_) {
            lane->maybeQueued = true;
        }
        checkpointDue_ = true;
        woken_ = true;
        ++commits_;
    }
    wake_.notify_one();
}

void BatchUploader::pump() {
    bool answered = false;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        for (auto& lanePtr : lanes_) {
            Lane& lane = *lanePtr;
            // The worker leaves a lane alone while it is Built or InFlight, so the request is
            // created, polled and released on the thread that calls pump().
            if (lane.state == Lane::State::Built) {
                lane.request = net::Request::create(lane.receiver.url, net::Method::Post);
                lane.request->setHeader("Content-Type", "application/json");
                lane.request->setHeader("Content-Encoding", "gzip");
                lane.request->setHeader("X-Batch-Id", lane.batchId);
                lane.request->setBody(std::move(lane.body));
                // A moved-from string has an unspecified value, so it is emptied explicitly.
                lane.body.clear();
                lane.request->send();
                lane.sentAt = now;
                lane.state = Lane::State::InFlight;
                // Counts requests started, so a batch that is built again after a failure counts
                // again.
                ++stats_.batchesSent;
            } else if (lane.state == Lane::State::InFlight) {
                const std::chrono::duration<double> waited = now - lane.sentAt;
                // Completion is tested before the timeout, so an answer that arrives late but
                // before this call is still used.
                if (lane.request->isDone()) {
                    lane.code = lane.request->responseCode();
                    lane.error = lane.request->error();
                    lane.answer = lane.request->data();
                } else if (waited.count() > options_.answerTimeoutSeconds) {
                    lane.request->abort();
                    // The error text alone sends settle() down its failure path; the answer is not
                    // parsed then, and the events are still in the queue for another batch.
                    lane.code = 0;
                    lane.error = "no answer within " + std::to_string(options_.answerTimeoutSeconds) + " s";
                } else {
                    continue;
                }
                lane.request.reset();
                lane.state = Lane::State::Answered;
                answered = true;
            }
        }
        // Keeps a wake-up that notifyCommitted() has already asked for and the worker has not yet
        // seen.
        woken_ = woken_ || answered;
    }
    if (answered) {
        wake_.notify_one();
    }
}

BatchUploader::Stats BatchUploader::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool BatchUploader::idle() const {
    std::lock_guard lock(mutex_);
    // A lane waiting out its back-off is Idle too, so true does not mean that the queue is empty.
    // With no lanes the result is also true.
    return std::all_of(lanes_.begin(), lanes_.end(),
                       [](const auto& lane) { return lane->state == Lane::State::Idle; });
}

void BatchUploader::run() {
    std::mt19937_64 jitter(std::random_device{}());
    auto lastCheckpoint = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stop_) {
        auto wakeAt = Clock::now() + std::chrono::hours(1);
        for (auto& lanePtr : lanes_) {
            Lane& lane = *lanePtr;
            if (lane.state == Lane::State::Answered) {
                // settle() returns nothing; its outcome shows in the failure count, which rises by
                // one on failure and goes back to 0 on success.
                const int before = lane.failures;
                settle(lane, lock);
                if (lane.failures > before) {
                    // Full jitter over the upper half: receivers that failed together retry apart.
                    const double ceiling =
                        std::min(options_.retryMaxSeconds,
                                 options_.retryBaseSeconds * std::pow(2.0, lane.failures - 1));
                    // With the default options the first failure gives a ceiling of 1 s and a
                    // delay of 0.5 to 1 s, the fourth 8 s and 4 to 8 s. The tenth would give 512
                    // s, is capped at 300 s and waits 150 to 300 s.
                    const double delay = std::uniform_real_distribution<double>(0.5, 1.0)(jitter) * ceiling;
                    lane.nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(delay));
                    Log::warning("Analytics: " + lane.receiver.service + " batch not delivered (" +
                                 lane.error + "); next try in " + std::to_string(delay) + " s");
                }
                lane.state = Lane::State::Idle;
            }
            // A lane settled just above is Idle by now, so after a success its next batch is built
            // in the same pass.
            if (lane.state == Lane::State::Idle && lane.maybeQueued && !stop_) {
                // New commits do not shorten a back-off; they wake the thread, which finds the
                // time not yet reached and sleeps again.
                if (Clock::now() < lane.nextAttempt) {
                    wakeAt = std::min(wakeAt, lane.nextAttempt);
                } else {
                    build(lane, lock);
                }
            }
        }
        if (checkpointDue_) {
            const auto due = lastCheckpoint + kCheckpointInterval;
            if (Clock::now() >= due) {
                // Cleared before the lock is released, so a commit that lands during the
                // checkpoint sets it again and gets a later one.
                checkpointDue_ = false;
                lastCheckpoint = Clock::now();
                lock.unlock();
                queue_->checkpoint();
                lock.lock();
            } else {
                wakeAt = std::min(wakeAt, due);
            }
        }
        // woken_ stays set if a commit or an answer came while the lock was released above, so the
        // wait returns at once instead of losing it.
        wake_.wait_until(lock, wakeAt, [&] { return stop_ || woken_; });
        woken_ = false;
    }
}

// Deletes what the receiver acknowledged. The answer must name this batch and
// list event ids of it; anything else leaves every event queued.
void BatchUploader::settle(Lane& lane, std::unique_lock<std::mutex>& lock) {
    std::vector<std::int64_t> acknowledged;
    if (lane.error.empty()) {
        // With exceptions turned off, text that is not JSON yields a discarded value, which is not
        // an object and so fails the next test.
        const auto json = nlohmann::json::parse(lane.answer, nullptr, false);
        if (!json.is_object() || json.value("batch", std::string()) != lane.batchId ||
            !json.contains("acknowledged") || !json["acknowledged"].is_array()) {
            lane.error = "wrong acknowledgement (HTTP " + std::to_string(lane.code) + ")";
        } else {
            // Ids outside the batch are ignored, and erasing a match makes a repeated id count
            // once. If the batch holds a=7, b=8, c=9 and the answer lists b, b, x, then just 8 is
            // deleted; a and c stay queued for the next batch. Such a partial answer is a success.
            std::unordered_map<std::string, std::int64_t> seqOf;
            for (std::size_t i = 0; i < lane.uuids.size(); ++i) {
                seqOf.emplace(lane.uuids[i], lane.seqs[i]);
            }
            for (const auto& id : json["acknowledged"]) {
                auto it = id.is_string() ? seqOf.find(id.get<std::string>()) : seqOf.end();
                if (it != seqOf.end()) {
                    acknowledged.push_back(it->second);
                    seqOf.erase(it);
                }
            }
            if (acknowledged.empty()) {
                lane.error = "the acknowledgement names none of the batch's events";
            }
        }
    }
    if (!lane.error.empty()) {
        ++lane.failures;
        ++stats_.batchesFailed;
        return;
    }
    // The delete may wait for the tracking side's write, so the mutex is released to keep pump()
    // and notifyCommitted() from waiting with it.
    lock.unlock();
    const std::int64_t removed = queue_->remove(acknowledged);
    lock.lock();
    lane.failures = 0;
    lane.maybeQueued = true;  // there may be more behind this batch
    ++stats_.batchesAcknowledged;
    stats_.eventsAcknowledged += removed;
}

// Fills the lane with its oldest queued events, or clears maybeQueued when there are none. Reading
// and compressing run without the lock. After a failure the batch is read afresh from the queue
// under a new batch id, while the events keep their uuids.
void BatchUploader::build(Lane& lane, std::unique_lock<std::mutex>& lock) {
    const std::string service = lane.receiver.service;
    const std::uint64_t commitsBefore = commits_;
    lock.unlock();
    auto rows = queue_->oldest(service, options_.batchMaxEvents, options_.batchMaxBytes);
    std::string batchId = newUuid();
    std::string body;
    if (!rows.empty()) {
        // Row bodies are JSON text already and go in unchanged; the service name passes through
        // dump() to be quoted and escaped.
        std::string text = "{\"batch\":\"" + batchId + "\",\"service\":" + nlohmann::json(service).dump() +
                           ",\"sentAt\":\"" + utcText(nowMs()) + "\",\"events\":[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                text += ',';
            }
            text += rows[i].body;
        }
        text += "]}";
        body = gzip(text);
    }
    lock.lock();
    if (rows.empty()) {
        // A commit while the queue was read may have come after the read: look again then.
        lane.maybeQueued = commits_ != commitsBefore;
        return;
    }
    lane.batchId = std::move(batchId);
    lane.seqs.clear();
    lane.uuids.clear();
    for (auto& row : rows) {
        lane.seqs.push_back(row.seq);
        lane.uuids.push_back(std::move(row.uuid));
    }
    // maybeQueued is left true here, which is what makes the lane build again if this batch fails.
    lane.body = std::move(body);
    lane.state = Lane::State::Built;
}

}  // namespace engine::analytics
