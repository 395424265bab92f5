/*
 * Builds the one-line JSON text of an analytics event. toJsonText() appends the fields to one
 * string in a fixed order, sending the name-like fields through appendQuoted() and the time
 * through utcText(). Nested properties are dumped without indentation, so no raw line break gets
 * into the result.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/analytics/AnalyticsEvent.h"

namespace engine::analytics {

// Splits the time into whole seconds for the calendar fields and a remainder for the milliseconds:
// 1500 gives "1970-01-01T00:00:01.500Z". tm counts years from 1900 and months from 0, hence the
// two additions.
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

namespace {

constexpr auto kReplace = Properties::error_handler_t::replace;

// `text` as a JSON string; plain identifiers (the usual names) skip the general escaper.
void appendQuoted(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        // A plain char may be signed, which would make bytes from 0x80 up negative and spoil the
        // range test.
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += Properties(text).dump(-1, ' ', false, kReplace);
    }
}

}  // namespace

std::string toJsonText(const AnalyticsEvent& event, const std::string* superPropertiesText) {
    // Written field by field: the frame's commit does this for every event.
    std::string out;
    out.reserve(320);
    out += "{\"uuid\":";
    appendQuoted(out, event.uuid);
    out += ",\"service\":";
    appendQuoted(out, event.service);
    out += ",\"kind\":";
    appendQuoted(out, event.kind);
    out += ",\"name\":";
    appendQuoted(out, event.name);
    out += ",\"time\":\"";
    out += utcText(event.timeMs);
    out += "\",\"timeMs\":";
    out += std::to_string(event.timeMs);
    out += ",\"session\":";
    appendQuoted(out, event.session);
    out += ",\"seq\":";
    out += std::to_string(event.seq);
    out += ",\"properties\":";
    // Values were sanitised when tracked; replacing is the last guard against a throw.
    out += event.properties.is_object() ? event.properties.dump(-1, ' ', false, kReplace) : "{}";
    out += ",\"superProperties\":";
    // Ready-made text wins over the event's own super properties and goes in verbatim, so it must
    // already be valid JSON.
    if (superPropertiesText) {
        out += *superPropertiesText;
    } else {
        out += event.superProperties ? event.superProperties->dump(-1, ' ', false, kReplace) : "{}";
    }
    out += '}';
    return out;
}

}  // namespace engine::analytics
