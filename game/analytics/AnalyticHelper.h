#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/analytics/AnalyticValue.h"
#include "game/analytics/EventDataType.h"

namespace arcroll {

// The Firebase side of analytics; the analytics issue's client implements it, tests record with it.
class IFirebaseEvents {
public:
    virtual ~IFirebaseEvents() = default;
    virtual void logEvent(const std::string& name, const AnalyticProperties& parameters) = 0;
};

// The game's entry points to the Firebase events. Every event carries the
// player type "u"; paged events also carry the screen "p" the player is on.
class AnalyticHelper {
public:
    // Sends a Firebase event `name` with `data`; `reportAppFlyer` is not used.
    static void TrackEvent(std::string_view name, const std::optional<AnalyticProperties>& data,
                           bool reportAppFlyer = false);
    // Logs the event, adds "u" = the player type and, when `paged` and a screen is set, "p" = the screen
    // in lower case, then sends the event named after `type`. A missing map counts as empty.
    static void TrackEvent(EventDataType type, const std::optional<AnalyticProperties>& data, bool paged,
                           bool reportAppFlyer = false);
    // Hands one event to the Firebase client (dropped while none is attached).
    static void LogEvent(std::string_view name, const AnalyticProperties& param, bool reportAppFlyer = false);

    // The screen the player is on: "show_" + lower-case `location`; sends an event of that name.
    static void SetLocaltion(std::string_view location);

    // Attaches the Firebase client (null: none).
    static void SetFirebase(std::shared_ptr<IFirebaseEvents> client);
    // Back to the state at process start (tests).
    static void ResetForTests();

    static inline int mUseType = 0;
    static inline std::string currentLocation;
};

}  // namespace arcroll
