#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsEvent.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"

// The desktop stand-ins of the three analytics services. Each hands its events
// to the engine's analytics hub under its service name; the hub keeps them in
// its durable queue and uploads them to the receiver the settings name.
namespace arcroll {

inline constexpr std::string_view kThinkingService = "thinking";
inline constexpr std::string_view kFirebaseService = "firebase";
inline constexpr std::string_view kAdjustService = "adjust";

// Opens the hub over the data folder with the receivers and limits of the
// settings (again when the data folder changed) and hooks it into the running
// frame. Safe to call at every start-up.
void OpenAnalyticsHub();
// Builds the analytics objects of the start scene: "AnalyticDataHelper" with
// its settings and `readProfile`, and "FirebaseSDK" (kept across scene changes).
void CreateAnalyticsObjects(std::function<AnalyticProfile()> readProfile);

// An event's properties as the hub keeps them (a missing value is null).
engine::analytics::Properties ToProperties(const AnalyticProperties& properties);

// The main stream's service: events and user properties with the super properties.
class ThinkingAnalyticsClient final : public IAnalyticService {
public:
    ThinkingAnalyticsClient(std::string appId, std::string serverUrl, AnalyticDataHelper::Mode mode,
                            bool enableLog);
    void track(const std::string& eventName, const AnalyticProperties* properties) override;
    void userSet(const std::string& name, const AnalyticValue& value) override;

    // The properties sent with every later event.
    void setSuperProperties(const AnalyticProperties& properties);
    // App start now, app install on the first run; app end when the hub closes.
    void trackAutomaticEvents(bool firstInstall);
    // The device id kept with the queue; the user is not logged in, so it is also the distinct id.
    std::string deviceId() const;
    std::string distinctId() const;

private:
    bool sends() const { return mode_ != AnalyticDataHelper::Mode::DebugOnly; }
    void logEvent(std::string_view what, const std::string& name, const AnalyticProperties* properties) const;

    std::string appId_;
    std::string serverUrl_;
    AnalyticDataHelper::Mode mode_;
    bool enableLog_;
};

// Firebase: named events with typed parameters, sent once FirebaseSDK is ready.
class FirebaseClient final : public IFirebaseEvents {
public:
    bool ready() const override;
    void logEvent(const std::string& name, const AnalyticProperties& parameters) override;
};

// Firebase's parameter types: a double stays a floating-point parameter, a
// 64-bit integer an integer parameter, every other value becomes its text.
engine::analytics::Properties FirebaseParameters(const AnalyticProperties& properties);

// Sends one Adjust event: its name and its token.
void SendAdjustEvent(std::string_view name, std::string_view token);
// A parameter Adjust attaches to every later event.
void SetAdjustGlobalCallbackParameter(std::string_view name, std::string_view value);

}  // namespace arcroll
