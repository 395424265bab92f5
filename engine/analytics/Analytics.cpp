// The analytics hub. Sections: the queue sink · the hub · the facade.
#include "engine/analytics/Analytics.h"

#include <chrono>
#include <map>

#include "engine/analytics/EventQueue.h"
#include "engine/analytics/JsonLinesFile.h"
#include "engine/analytics/Sanitise.h"
#include "engine/analytics/Uuid.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace engine::analytics {
namespace {

using Clock = std::chrono::steady_clock;
// A full queue reports its drops at most this often, so the report does not flood the queue it is in.
constexpr std::chrono::seconds kDropReportInterval{60};

// ---- the queue sink: the frame's events in one transaction, then a word to the uploader

class QueueSink final : public EventSink {
public:
    // Takes ownership of both. The uploader may be null, in which case events are only stored.
    QueueSink(std::unique_ptr<EventQueue> queue, std::unique_ptr<BatchUploader> uploader,
              std::int64_t maxEvents)
        : queue_(std::move(queue)), uploader_(std::move(uploader)), maxEvents_(maxEvents) {}

    void record(const AnalyticsEvent& event, const std::string& jsonText) override {
        rows_.push_back({event.service, event.uuid, jsonText});
    }
    void endFrame() override {
        if (rows_.empty()) {
            return;
        }
        // The uploader is woken only once append has reported success, so it is not sent looking
        // for rows that were not stored.
        if (queue_->append(rows_, maxEvents_, dropped_) && uploader_) {
            uploader_->notifyCommitted();
        }
        rows_.clear();
    }
    // Events dropped since the last call.
    std::int64_t takeDropped() { return std::exchange(dropped_, 0); }
    EventQueue& queue() { return *queue_; }
    BatchUploader* uploader() { return uploader_.get(); }

private:
    // Declared before the uploader on purpose: members are destroyed in reverse order, so the
    // uploader goes first and the queue it works beside outlives it.
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<BatchUploader> uploader_;
    std::int64_t maxEvents_;
    std::vector<EventQueue::NewRow> rows_;
    std::int64_t dropped_ = 0;
};

// ---- the hub

struct Hub {
    AnalyticsOptions options;
    std::string session;
    std::string device;
    // Numbers events in the order they were tracked; starts at 0 again with each open.
    std::int64_t seq = 0;
    // The frame's events; ids are drawn when tracked and written out as text at the commit.
    std::vector<std::pair<AnalyticsEvent, Uuid>> pending;
    // Per service. The sets are immutable and shared: an event keeps a pointer to the set in force
    // when it was tracked, and a change installs a new set instead of editing the old. The
    // transparent std::less<> allows lookup by string_view without building a string.
    std::map<std::string, std::shared_ptr<const Properties>, std::less<>> supers;
    std::shared_ptr<QueueSink> queue;  // null when the queue could not be opened
    std::vector<std::shared_ptr<EventSink>> sinks;
    std::int64_t tracked = 0;
    // Total since open; unreportedDrops holds the part that no report has named yet.
    std::int64_t dropped = 0;
    std::int64_t unreportedDrops = 0;
    Clock::time_point lastDropReport{};
    bool dropReported = false;

    std::vector<std::pair<std::string, std::string>> closeEvents;

    // Close events are added while queue and sinks are still alive, so the commit below delivers
    // them along with whatever the last frame left pending.
    ~Hub() {
        for (const auto& [service, name] : closeEvents) {
            add(service, "track", name, Properties::object());
        }
        commit();
        sinks.clear();
        queue.reset();  // the uploader stops before the queue closes
    }

    // Only puts the event in memory; nothing reaches a sink before commit. Time, sequence number
    // and super properties are fixed here, so they describe the moment of tracking, not of
    // writing.
    void add(std::string_view service, std::string_view kind, std::string_view name, Properties properties) {
        AnalyticsEvent event;
        event.service = service;
        event.kind = kind;
        event.name = name;
        if (!isValidUtf8(name)) {
            event.name = repairedUtf8(name);
            Log::warning("Analytics: event name \"" + event.name +
                         "\" was not valid UTF-8; broken bytes sent as U+FFFD");
        }
        // Event properties must be a JSON object; null, a number or an array is replaced by an
        // empty one, and the event is still sent.
        if (!properties.is_object()) {
            properties = Properties::object();
        }
        sanitise(properties, name);
        event.properties = std::move(properties);
        if (auto it = supers.find(service); it != supers.end()) {
            event.superProperties = it->second;
        }
        event.timeMs = nowMs();
        event.session = session;
        event.seq = seq++;
        pending.emplace_back(std::move(event), newUuidBits());
        ++tracked;
    }

    // Runs after the pending list has been cleared, so the report it adds waits for the next
    // commit.
    void reportDrops() {
        if (!queue) {
            return;
        }
        const std::int64_t n = queue->takeDropped();
        if (n > 0) {
            dropped += n;
            unreportedDrops += n;
        }
        const auto now = Clock::now();
        // dropReported lets the first report out at once. If 5 drops are reported at 0 s and 3 and
        // 4 more follow at 10 s and 50 s, the first commit from 60 s on reports count 7 and total
        // 12.
        if (unreportedDrops == 0 || (dropReported && now - lastDropReport < kDropReportInterval)) {
            return;
        }
        Log::warning("Analytics: the queue is full; dropped the " + std::to_string(unreportedDrops) +
                     " oldest events");
        dropReported = true;
        lastDropReport = now;
        Properties p = Properties::object();
        p["count"] = unreportedDrops;
        p["total"] = dropped;
        p["maxQueuedEvents"] = options.maxQueuedEvents;
        unreportedDrops = 0;
        add(options.dropReportService, "track", Analytics::kDroppedEvent, std::move(p));
    }

    // Hands the frame's events to the queue and then to the other sinks, each followed by one
    // endFrame. A sink must not add or remove sinks from these calls, as the list is being walked.
    void commit() {
        if (!pending.empty()) {
            // Sinks only record here; nothing tracks meanwhile, so the list is walked in place and
            // keeps its capacity for the next frame.
            // Events of a frame mostly share one set of super properties: written once.
            const Properties* frameSupers = nullptr;
            std::string supersText = "{}";
            for (auto& [event, id] : pending) {
                event.uuid = id.text();
                // Comparing addresses is enough: the pending events keep their sets alive, so no
                // address is reused during the walk. Sets in the order A, A, B are written out
                // twice, A, B, A three times. A null set matches the starting "{}".
                if (event.superProperties.get() != frameSupers) {
                    frameSupers = event.superProperties.get();
                    supersText = frameSupers
                                     ? frameSupers->dump(-1, ' ', false, Properties::error_handler_t::replace)
                                     : "{}";
                }
                // Built once and shared, so the queue and every sink receive the same text.
                const std::string text = toJsonText(event, &supersText);
                if (queue) {
                    queue->record(event, text);
                }
                for (const auto& sink : sinks) {
                    sink->record(event, text);
                }
            }
            if (queue) {
                queue->endFrame();
            }
            for (const auto& sink : sinks) {
                sink->endFrame();
            }
            pending.clear();
        }
        // Also reached in frames without events, so drops held back by the interval are reported
        // even when the game has gone quiet.
        reportDrops();
    }
};

// Null while analytics is closed, which is what each facade call checks. Returned by reference so
// that open and close can replace it.
std::unique_ptr<Hub>& hub() {
    static std::unique_ptr<Hub> h;
    return h;
}

}  // namespace

// ---- the facade

bool Analytics::open(const AnalyticsOptions& options) {
    // The previous hub commits its last events and lets go of the database file before the same
    // file is opened again.
    close();
    auto h = std::make_unique<Hub>();
    h->options = options;
    h->session = newUuid();
    const auto queueFile = options.dataFolder / "analytics.db";
    std::string error;
    // Without a queue the hub still opens: extra sinks go on receiving events, and only the return
    // value tells the caller that nothing is kept for upload.
    if (auto queue = EventQueue::open(queueFile, error)) {
        queue->setAutoCheckpoint(false);
        // The device id lives in the queue's metadata and so survives restarts. If the queue
        // cannot be opened, the id made below lasts only until close.
        h->device = queue->meta("device_id");
        if (h->device.empty()) {
            h->device = newUuid();
            queue->setMeta("device_id", h->device);
        }
        auto uploader = BatchUploader::start(queueFile, options.receivers, options.upload);
        if (uploader) {
            uploader->notifyCommitted();  // what an earlier launch left goes first
        }
        h->queue =
            std::make_shared<QueueSink>(std::move(queue), std::move(uploader), options.maxQueuedEvents);
    } else {
        Log::error("Analytics: events are not kept for upload: " + error);
        h->device = newUuid();
    }
    if (options.localFile) {
        h->sinks.push_back(std::make_shared<JsonLinesFile>(options.dataFolder / "analytics_events.jsonl",
                                                           options.localFileMaxBytes));
    }
    hub() = std::move(h);
    return hub()->queue != nullptr;
}

void Analytics::close() {
    // unique_ptr::reset clears the pointer before it destroys the hub, so facade calls made during
    // the teardown find analytics closed and do nothing.
    hub().reset();
}

bool Analytics::isOpen() {
    return hub() != nullptr;
}

// The reference points into the hub and ends with the next close or open; the same holds for
// sessionId and deviceId. While closed, defaults are returned.
const AnalyticsOptions& Analytics::options() {
    static const AnalyticsOptions none;
    return hub() ? hub()->options : none;
}

void Analytics::track(std::string_view service, std::string_view name, Properties properties) {
    if (auto& h = hub()) {
        h->add(service, "track", name, std::move(properties));
    }
}

// Wraps the value as {name: value} and sends it as an event of kind user_set, also under that
// name.
void Analytics::userSet(std::string_view service, std::string_view name, Properties value) {
    if (auto& h = hub()) {
        Properties p = Properties::object();
        p[std::string(name)] = std::move(value);
        h->add(service, "user_set", name, std::move(p));
    }
}

// Replaces the service's whole set. Events already pending keep the set they were tracked with,
// because a new object is stored.
void Analytics::setSuperProperties(std::string_view service, Properties properties) {
    if (auto& h = hub()) {
        if (!properties.is_object()) {
            properties = Properties::object();
        }
        sanitise(properties, "super properties");
        h->supers[std::string(service)] = std::make_shared<const Properties>(std::move(properties));
    }
}

void Analytics::setSuperProperty(std::string_view service, std::string_view name, Properties value) {
    if (auto& h = hub()) {
        auto it = h->supers.find(service);
        // Works on a copy, as the stored set is const and may still be shared with pending events.
        // An existing value of the same name is overwritten.
        Properties all = it != h->supers.end() ? *it->second : Properties::object();
        all[std::string(name)] = std::move(value);
        setSuperProperties(service, std::move(all));
    }
}

void Analytics::setCloseEvent(std::string_view service, std::string_view name) {
    if (auto& h = hub()) {
        // Registering the same pair twice has no effect, so the event goes out once at close. The
        // same name under another service counts as a different one.
        for (const auto& [s, n] : h->closeEvents) {
            if (s == service && n == name) {
                return;
            }
        }
        h->closeEvents.emplace_back(service, name);
    }
}

void Analytics::endFrame() {
    auto& h = hub();
    if (!h) {
        return;
    }
    // Commit comes before pump, so the uploader can already see this frame's events. pump runs in
    // frames without events too.
    h->commit();
    if (h->queue && h->queue->uploader()) {
        h->queue->uploader()->pump();
    }
}

void Analytics::attachToEngine(Engine& engine) {
    // A marker owned by the hook: when its Engine goes, the next Engine gets a hook of its own.
    static std::weak_ptr<int> installed;
    static Engine* installedOn = nullptr;
    // Both tests are needed. A live marker alone could belong to a different Engine, and an equal
    // address alone could be a new Engine placed where a destroyed one used to be.
    if (!installed.expired() && installedOn == &engine) {
        return;
    }
    net::Http::installFramePoll();
    auto marker = std::make_shared<int>(0);
    installed = marker;
    installedOn = &engine;
    // After destruction: every component of the frame has tracked what it will.
    engine.addStage(FrameStage::Destroy, [marker] { endFrame(); });
}

const std::string& Analytics::sessionId() {
    static const std::string none;
    return hub() ? hub()->session : none;
}

const std::string& Analytics::deviceId() {
    static const std::string none;
    return hub() ? hub()->device : none;
}

void Analytics::addSink(std::shared_ptr<EventSink> sink) {
    // Ignored while closed, and close drops the sinks, so they have to be added again after each
    // open. A sink added in mid-frame also receives the events tracked earlier in that frame.
    if (hub() && sink) {
        hub()->sinks.push_back(std::move(sink));
    }
}

void Analytics::removeSink(const std::shared_ptr<EventSink>& sink) {
    if (auto& h = hub()) {
        // Removes every entry for this sink. Events still pending will not reach it.
        std::erase(h->sinks, sink);
    }
}

Analytics::Stats Analytics::stats() {
    Stats s;
    if (auto& h = hub()) {
        s.tracked = h->tracked;
        // Brought up to date by commit, so drops appear here only after the commit that noticed
        // them. Without a queue, queued and the upload figures keep their defaults.
        s.dropped = h->dropped;
        if (h->queue) {
            s.queued = h->queue->queue().count();
            if (auto* uploader = h->queue->uploader()) {
                s.upload = uploader->stats();
                s.uploaderIdle = uploader->idle();
            }
        }
    }
    return s;
}

}  // namespace engine::analytics
