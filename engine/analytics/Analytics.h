#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/BatchUploader.h"

namespace engine {
class Engine;
}

// The analytics hub: the game's services hand it events on the main thread; at
// the end of each frame it commits that frame's events to the durable queue in
// one transaction (and to the optional local file), and the uploader sends them
// to each service's receiver in the background. See README.md for the formats.
namespace engine::analytics {

struct AnalyticsOptions {
    std::filesystem::path dataFolder;  // the queue "analytics.db" and the file "analytics_events.jsonl"
    std::vector<Receiver> receivers;   // one per service; an empty address keeps its events queued
    std::int64_t maxQueuedEvents = 50000;
    bool localFile = false;
    std::uintmax_t localFileMaxBytes = 16u << 20;
    UploadOptions upload;
    std::string dropReportService;  // gets the "analytics_events_dropped" event
};

namespace Analytics {

// The name of the event that reports events dropped from a full queue.
inline constexpr std::string_view kDroppedEvent = "analytics_events_dropped";

// Opens the queue and starts the uploader (closing an earlier hub first). A
// queue that cannot be opened is logged and events go to the other sinks
// only. Starts a new session.
bool open(const AnalyticsOptions& options);
// Commits what is pending, stops the uploader and closes the queue.
void close();
bool isOpen();
// The options of the open hub.
const AnalyticsOptions& options();

// Tracks one event for `service`; its properties are sanitised (see Sanitise.h).
void track(std::string_view service, std::string_view name, Properties properties = Properties::object());
// Sets one user property on the service's profile (an event of kind "user_set").
void userSet(std::string_view service, std::string_view name, Properties value);
// The properties attached to every later event of `service` (replaces the earlier set).
void setSuperProperties(std::string_view service, Properties properties);
// Adds to or replaces one of the service's super properties.
void setSuperProperty(std::string_view service, std::string_view name, Properties value);

// An event (without properties) the hub tracks for `service` when it closes, before its last commit.
void setCloseEvent(std::string_view service, std::string_view name);

// Ends the frame: commits its events, then lets the uploader start and notice transfers.
void endFrame();
// Runs endFrame() at the end of every frame of `engine` (once per Engine) and polls the HTTP client.
void attachToEngine(Engine& engine);

// This launch's session id (a UUID) and the device id kept with the queue.
const std::string& sessionId();
const std::string& deviceId();

// Extra sinks (a developer console, tests) see every event after the queue.
void addSink(std::shared_ptr<EventSink> sink);
void removeSink(const std::shared_ptr<EventSink>& sink);

struct Stats {
    std::int64_t tracked = 0;  // events tracked by this hub
    std::int64_t dropped = 0;  // events dropped from a full queue by this hub
    std::int64_t queued = 0;   // events in the queue now
    BatchUploader::Stats upload;
    bool uploaderIdle = true;
};
Stats stats();

}  // namespace Analytics
}  // namespace engine::analytics
