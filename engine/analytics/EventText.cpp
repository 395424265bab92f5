#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/analytics/AnalyticsEvent.h"

namespace engine::analytics {

std::string utcText(std::int64_t timeMs) {
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(timeMs % 1000));
    return text;
}

std::string toJsonText(const AnalyticsEvent& event) {
    Properties out = Properties::object();
    out["uuid"] = event.uuid;
    out["service"] = event.service;
    out["kind"] = event.kind;
    out["name"] = event.name;
    out["time"] = utcText(event.timeMs);
    out["timeMs"] = event.timeMs;
    out["session"] = event.session;
    out["seq"] = event.seq;
    out["properties"] = event.properties.is_object() ? event.properties : Properties::object();
    out["superProperties"] = event.superProperties ? *event.superProperties : Properties::object();
    // Values were sanitised when tracked; replacing is the last guard against a throw.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine::analytics
