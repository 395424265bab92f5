#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/analytics/AnalyticValue.h"
#include "game/analytics/EventAdjustType.h"
#include "game/analytics/EventDataType.h"

namespace arcroll {

// The Firebase side of analytics: the desktop client (AnalyticsServices.h) or a test recorder.
class IFirebaseEvents {
public:
    virtual ~IFirebaseEvents() = default;
    // False while the service cannot take events (they are dropped, not kept).
    virtual bool ready() const { return true; }
    virtual void logEvent(const std::string& name, const AnalyticProperties& parameters) = 0;
};

// The game's entry points to the Firebase and Adjust events. Every tracked
// event carries the player type "u"; paged events also carry the screen "p".
class AnalyticHelper {
public:
    // Sends a Firebase event `name` with `data` (or without properties); `reportAppFlyer` is not used.
    static void TrackEvent(std::string_view name, const std::optional<AnalyticProperties>& data,
                           bool reportAppFlyer = false);
    // Logs the event, adds "u" = the player type and, when `paged` and a screen is set, "p" = the screen
    // in lower case, then sends the event named after `type`. A missing map counts as empty.
    static void TrackEvent(EventDataType type, const std::optional<AnalyticProperties>& data, bool paged,
                           bool reportAppFlyer = false);
    // Hands one event to Firebase when it is ready; an event with a missing value is dropped.
    static void LogEvent(std::string_view name, const AnalyticProperties& param, bool reportAppFlyer = false);
    // The same without properties (logged at debug level).
    static void LogEvent(std::string_view name);

    // Sends the Adjust event of `type` with its token from the settings ("adjustToken_" + its name).
    static void AdjustEvent(Event_Adjust_Type type);

    // The player type: 1 when "user_type" held a day above 0, else 0; "user_type" becomes today's day of
    // the year. Start-up does not call it.
    static void Initialize();
    // The screen the player is on: "show_" + lower-case `location`; sends an event of that name.
    static void SetLocaltion(std::string_view location);
    // The first showing of a screen: the event "show_" + name + "_first".
    static void FirstShowWndEvnet(std::string_view name);
    // Level log lines; nothing is sent.
    static void StartLevel(std::string_view level);
    static void FailLevel(std::string_view level);
    static void FinishLevel(std::string_view level);
    // Kept for callers; they do nothing.
    static void GameStart() {}
    static void QuitGame() {}
    static void IncreaseSession() {}
    static void SetUserProperty() {}
    static void SetUserLevel() {}
    static void Pay() {}
    static void Cost() {}

    // The application went to the background (true) or came back (false): session time.
    static void OnApplicationPause(bool paused);

    // Attaches the Firebase client (null: none).
    static void SetFirebase(std::shared_ptr<IFirebaseEvents> client);
    // Back to the state at process start (tests).
    static void ResetForTests();

    static inline int mUseType = 0;
    static inline std::string currentLocation;
    static inline float sessionDuration = 0.0f;  // seconds in the foreground, stored on pause
    static inline float playDuration = 0.0f;     // seconds played
    static inline bool Debug = false;
    static inline std::chrono::system_clock::time_point startActiveTime = std::chrono::system_clock::now();
    static inline std::chrono::system_clock::time_point lastActiveTime = std::chrono::system_clock::now();
    static inline float sessionTimeMinutes = 30.0f;
    static inline int sessionID = 0;
};

}  // namespace arcroll
