#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::analytics {

// Property maps keep the order the game added them in.
using Properties = nlohmann::ordered_json;

// One event on its way to an analytics service, with everything the
// receiver needs to file it and to recognise it when it arrives twice.
struct AnalyticsEvent {
    std::string service;  // the service it is meant for ("thinking", "firebase", "adjust")
    std::string kind;     // "track" for an event, "user_set" for a user property
    std::string name;
    Properties properties;                              // an object (empty when the event has none)
    std::shared_ptr<const Properties> superProperties;  // the service's properties at tracking time, or null
    std::string uuid;                                   // unique per event, across launches
    std::int64_t timeMs = 0;                            // milliseconds since 1970-01-01 UTC
    std::string session;                                // the launch that tracked it
    std::int64_t seq = 0;                               // 0, 1, 2 … within the session
};

// The event as one JSON object: the row of the queue, the line of the local
// file and the element of an upload batch (the module's README shows it).
// `superPropertiesText`, when given, is the super properties already as JSON.
std::string toJsonText(const AnalyticsEvent& event, const std::string* superPropertiesText = nullptr);

// Milliseconds since 1970 as "2026-12-26T05:40:00.123Z".
std::string utcText(std::int64_t timeMs);

// Where tracked events go. At the end of each frame the hub hands that frame's
// events to every sink, in the order tracked, on the main thread; a sink must
// not wait on the network.
class EventSink {
public:
    virtual ~EventSink() = default;
    // One event, in the order tracked.
    virtual void record(const AnalyticsEvent& event, const std::string& jsonText) = 0;
    // The frame is over: make the frame's events durable (one write for all of them).
    virtual void endFrame() {}
};

}  // namespace engine::analytics
