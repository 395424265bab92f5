#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/analytics/AnalyticValue.h"
#include "game/analytics/EventName.h"

namespace arcroll {

// One event tracked before the analytics service started.
struct ReportBuffer {
    std::string eventName;
    std::optional<AnalyticProperties> datas;

    ReportBuffer(std::string name, std::optional<AnalyticProperties> properties)
        : eventName(std::move(name)), datas(std::move(properties)) {}
};

// What the main stream reports about the player and the device when it starts.
struct AnalyticProfile {
    std::string abTest;       // the player's test group
    int retentionDay = 0;     // days since the first launch
    int memoryMegabytes = 0;  // the device's total memory
    bool firstInstall = false;
};

// The game's entry points to the main analytics stream, and the start-scene
// component that starts it. Events tracked before the service has started are
// kept, in order, and sent once it has.
class AnalyticDataHelper : public engine::Component {
public:
    // The service's reporting mode.
    enum class Mode { Normal = 0, Debug = 1, DebugOnly = 2 };

    bool enableLog = false;  // the service logs every event it sends
    std::string appId;       // the project id (32 lower-case hexadecimal characters)
    std::string serverUrl;   // the receiver address
    Mode mode = Mode::Normal;
    // Reads the profile; start-up plugs in the player state and the platform, which report to this
    // stream themselves. Without it the profile is empty.
    std::function<AnalyticProfile()> readProfile;

    // Starts the service once per process: super properties, automatic events,
    // user properties, then the buffered events.
    void start() override;

    // Sends one event, or buffers it while the service has not started.
    static void Track(std::string_view eventName, const AnalyticProperties& properties);
    static void Track(std::string_view eventName);
    static void Track(EventName eventName, const AnalyticProperties& properties);
    static void Track(EventName eventName);

    // Sets one user property at once. Before the service exists the latest
    // value of each property is held and handed over when it is attached.
    static void UserSet(std::string_view name, const AnalyticValue& data);
    static void UserSet(EventName name, const AnalyticValue& data);

    // Attaches the started service and marks the stream initialised; held
    // user properties go to it first. Buffered events wait for SendBuffered.
    static void Initialise(std::shared_ptr<IAnalyticService> service);
    // Sends every buffered event in the order tracked, then empties the buffer.
    static void SendBuffered();

    // Whether the service has started.
    static bool initialised();
    // The events waiting for the service.
    static const std::vector<ReportBuffer>& reportDatas();
    // Back to the state at process start (tests).
    static void ResetForTests();
};

}  // namespace arcroll
