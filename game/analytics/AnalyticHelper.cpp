#include "game/analytics/AnalyticHelper.h"

#include <cctype>

#include "engine/platform/Log.h"

namespace arcroll {
namespace {

std::shared_ptr<IFirebaseEvents>& firebase() {
    static std::shared_ptr<IFirebaseEvents> client;
    return client;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string valueText(const AnalyticValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

void AnalyticHelper::SetFirebase(std::shared_ptr<IFirebaseEvents> client) {
    firebase() = std::move(client);
}

void AnalyticHelper::ResetForTests() {
    firebase().reset();
    mUseType = 0;
    currentLocation.clear();
}

void AnalyticHelper::LogEvent(std::string_view name, const AnalyticProperties& param,
                              bool /*reportAppFlyer*/) {
    if (auto& client = firebase()) {
        client->logEvent(std::string(name), param);
    }
}

void AnalyticHelper::TrackEvent(std::string_view name, const std::optional<AnalyticProperties>& data,
                                bool reportAppFlyer) {
    LogEvent(name, data.value_or(AnalyticProperties{}), reportAppFlyer);
}

void AnalyticHelper::TrackEvent(EventDataType type, const std::optional<AnalyticProperties>& data, bool paged,
                                bool reportAppFlyer) {
    AnalyticProperties properties = data.value_or(AnalyticProperties{});
    const std::string_view name = EventDataTypeText(type);
    std::string line = "上报类型: " + std::string(name) + "  ";
    for (const auto& [key, value] : properties) {
        line += key + " -" + valueText(value) + "  ";
    }
    engine::Log::debug(line);
    properties.emplace_back("u", mUseType);
    if (paged && !currentLocation.empty()) {
        properties.emplace_back("p", lower(currentLocation));
    }
    LogEvent(name, properties, reportAppFlyer);
}

void AnalyticHelper::SetLocaltion(std::string_view location) {
    currentLocation = "show_" + lower(location);
    LogEvent(currentLocation, AnalyticProperties{});
}

}  // namespace arcroll
