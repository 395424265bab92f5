/*
 * Sends game events to a replaceable Firebase client and Adjust events to the hub. TrackEvent by
 * type adds the player type and screen to a copy of the caller's map, and LogEvent then drops the
 * event unless the client is ready. The shared static fields feed this path: Initialize sets the
 * player type and SetLocaltion the screen. OnApplicationPause separately adds up foreground time
 * and stores it.
 */
#include "game/analytics/AnalyticHelper.h"

#include <cctype>
#include <ctime>

#include "engine/platform/Config.h"
#include "engine/storage/Preferences.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

// Returned by reference so that SetFirebase and ResetForTests can swap the client in place.
std::shared_ptr<IFirebaseEvents>& firebase() {
    static std::shared_ptr<IFirebaseEvents> client = std::make_shared<FirebaseClient>();
    return client;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // std::tolower is undefined for negative values, so a char is made unsigned first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Text for the log line only. A double gets six decimals: 1.5 becomes "1.500000".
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

// A null client, as SetFirebase allows, counts as not ready.
bool firebaseReady() {
    const auto& client = firebase();
    return client && client->ready();
}

}  // namespace

void AnalyticHelper::SetFirebase(std::shared_ptr<IFirebaseEvents> client) {
    firebase() = std::move(client);
}

void AnalyticHelper::ResetForTests() {
    firebase() = std::make_shared<FirebaseClient>();
    mUseType = 0;
    currentLocation.clear();
    sessionDuration = 0.0f;
    playDuration = 0.0f;
}

void AnalyticHelper::LogEvent(std::string_view name, const AnalyticProperties& param,
                              bool /*reportAppFlyer*/) {
    if (!firebaseReady()) {
        return;
    }
    for (const auto& [key, value] : param) {
        if (std::holds_alternative<std::monostate>(value)) {
            return;  // a missing value drops the whole event
        }
    }
    firebase()->logEvent(std::string(name), param);
}

void AnalyticHelper::LogEvent(std::string_view name) {
    GameLog::Debug("(Firebase) 上报事件 Event Object Name {0}", name);
    if (firebaseReady()) {
        firebase()->logEvent(std::string(name), AnalyticProperties{});
    }
}

void AnalyticHelper::TrackEvent(std::string_view name, const std::optional<AnalyticProperties>& data,
                                bool reportAppFlyer) {
    if (data) {
        LogEvent(name, *data, reportAppFlyer);
    } else {
        LogEvent(name);
    }
}

void AnalyticHelper::TrackEvent(EventDataType type, const std::optional<AnalyticProperties>& data, bool paged,
                                bool reportAppFlyer) {
    // Works on a copy, so the additions below never reach the caller's map.
    AnalyticProperties properties = data.value_or(AnalyticProperties{});
    const std::string_view name = EventDataTypeText(type);
    std::string line = "上报类型: " + std::string(name) + "  ";
    for (const auto& [key, value] : properties) {
        line += key + " -" + valueText(value) + "  ";
    }
    GameLog::Debug(line);
    // Added after the log line is written, so "u" and "p" do not show there. A "u" from the caller
    // stays in the list too, but FirebaseParameters keeps the later one, which is this.
    properties.emplace_back("u", mUseType);
    if (paged && !currentLocation.empty()) {
        // After SetLocaltion("Main") this adds p = "show_main".
        properties.emplace_back("p", lower(currentLocation));
    }
    LogEvent(name, properties, reportAppFlyer);
}

void AnalyticHelper::AdjustEvent(Event_Adjust_Type type) {
    const std::string_view name = EventAdjustTypeText(type);
    const std::string token = AdjustToken(type);
    // AdjustToken also returns an empty token when the setting is malformed, so both cases stop
    // here.
    if (token.empty()) {
        GameLog::Debug("Adjust: no token set for {0}; the event is not sent", name);
        return;
    }
    SendAdjustEvent(name, token);
}

void AnalyticHelper::Initialize() {
    // The old value must be read before the write below, which stores 1 to 366 and so is always
    // above 0. With nothing stored the type is 0; on the next call it is 1.
    mUseType = engine::Preferences::getInt("user_type", 0) > 0 ? 1 : 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    engine::Preferences::setInt("user_type", local.tm_yday + 1);
}

void AnalyticHelper::SetLocaltion(std::string_view location) {
    // The screen is kept even when Firebase is not ready and the event is dropped. The event goes
    // straight to LogEvent, so it carries neither "u" nor "p".
    currentLocation = "show_" + lower(location);
    LogEvent(currentLocation);
}

void AnalyticHelper::FirstShowWndEvnet(std::string_view name) {
    // The name keeps its case, unlike in SetLocaltion: "Shop" gives "show_Shop_first".
    LogEvent("show_" + std::string(name) + "_first");
}

void AnalyticHelper::StartLevel(std::string_view level) {
    GameLog::Debug("level_start {0}", level);
}

void AnalyticHelper::FailLevel(std::string_view level) {
    GameLog::Debug("level_failure_level {0}", level);
}

void AnalyticHelper::FinishLevel(std::string_view level) {
    GameLog::Debug("level_finish_level {0}", level);
}

void AnalyticHelper::OnApplicationPause(bool paused) {
    const auto now = std::chrono::system_clock::now();
    if (paused) {
        // Adds the time since the last resume: back at 10:00:00 and paused at 10:01:30 adds 90
        // seconds. Only a resume moves startActiveTime, so a pause is expected to follow one.
        sessionDuration += std::chrono::duration<float>(now - startActiveTime).count();
        engine::Preferences::setFloat("session_duration", sessionDuration);
        engine::Preferences::setFloat("session_play", playDuration);
        lastActiveTime = now;
        return;
    }
    // The ratio makes the float count minutes, so 30.0 is compared as 1800 seconds.
    if (now - lastActiveTime > std::chrono::duration<float, std::ratio<60>>(sessionTimeMinutes)) {
        lastActiveTime = now;
    }
    startActiveTime = now;
}

}  // namespace arcroll
