/*
 * Routes the main stream's events and user properties through one process-wide state. Track passes
 * an event to the attached service, or copies it into a list while there is none; UserSet does
 * likewise but keeps just the latest value per name. start() opens the hub, builds the client,
 * sets the super properties, then calls Initialise and SendBuffered. That order lets the super
 * properties and held user properties reach the service before the buffered events do.
 */
#include "game/analytics/AnalyticDataHelper.h"

#include "engine/analytics/Analytics.h"
#include "engine/scene/GameObject.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

struct HelperState {
    bool initialised = false;
    std::shared_ptr<IAnalyticService> service;
    std::vector<ReportBuffer> reportDatas;
    AnalyticProperties pendingUserSets;  // latest value per name, first-set order
};

HelperState& state() {
    static HelperState s;
    return s;
}

// The Track overloads and SendBuffered end here. A null `properties` means an event without
// properties, which the service sees as null too.
void trackImpl(std::string_view eventName, const AnalyticProperties* properties) {
    auto& s = state();
    if (s.initialised && s.service) {
        GameLog::Debug("[ThinkingAnalytics] {0}", eventName);
        s.service->track(std::string(eventName), properties);
        return;
    }
    // The map is copied because the pointer is only borrowed from the caller. nullopt keeps "no
    // properties" apart from an empty map, so the replay can pass null again.
    s.reportDatas.emplace_back(std::string(eventName),
                               properties ? std::optional<AnalyticProperties>(*properties) : std::nullopt);
}

}  // namespace

void AnalyticDataHelper::start() {
    // The hub follows the data folder and the running frame, also when the stream already runs.
    OpenAnalyticsHub();
    if (state().initialised) {
        return;
    }
    // 1-2. The service's own object, started with the project's settings.
    engine::GameObject::create("ThinkingAnalytics", gameObject());
    // Held by its concrete type, since the super properties and automatic events are not part of
    // IAnalyticService.
    auto service = std::make_shared<ThinkingAnalyticsClient>(appId, serverUrl, mode, enableLog);
    // 3. Properties sent with every event.
    const auto profile = [this] { return readProfile ? readProfile() : AnalyticProfile{}; };
    const AnalyticProfile first = profile();
    service->setSuperProperties(
        {{"abTest", first.abTest}, {"memoryRam", first.memoryMegabytes}, {"lt", first.retentionDay}});
    // 4. Automatic events.
    service->trackAutomaticEvents(first.firstInstall);
    // 5. The device, and the id Adjust reports its callbacks under.
    GameLog::Info("DeviceId   " + service->deviceId());
    SetAdjustGlobalCallbackParameter("ta_distinct_id", service->distinctId());
    engine::GameObject::create("Adjust", gameObject());
    // 6.
    Initialise(service);
    // 7. The player's profile.
    const AnalyticProfile player = profile();
    // These values come from a second read of the profile. The service is attached by now, so they
    // go out after any held values and override those of the same name.
    UserSet("user_lt", player.retentionDay);
    UserSet("user_ab", player.abTest);
    UserSet("user_ram", player.memoryMegabytes);
    // 8.
    SendBuffered();
}

void AnalyticDataHelper::Track(std::string_view eventName, const AnalyticProperties& properties) {
    trackImpl(eventName, &properties);
}

void AnalyticDataHelper::Track(std::string_view eventName) {
    trackImpl(eventName, nullptr);
}

void AnalyticDataHelper::Track(EventName eventName, const AnalyticProperties& properties) {
    trackImpl(EventNameText(eventName), &properties);
}

void AnalyticDataHelper::Track(EventName eventName) {
    trackImpl(EventNameText(eventName), nullptr);
}

void AnalyticDataHelper::UserSet(std::string_view name, const AnalyticValue& data) {
    auto& s = state();
    if (s.service) {
        s.service->userSet(std::string(name), data);
        return;
    }
    // Overwriting in place keeps the first-set order: setting a=1, b=2, a=3 leaves a=3, b=2.
    for (auto& [key, value] : s.pendingUserSets) {
        if (key == name) {
            value = data;
            return;
        }
    }
    s.pendingUserSets.emplace_back(std::string(name), data);
}

void AnalyticDataHelper::UserSet(EventName name, const AnalyticValue& data) {
    UserSet(EventNameText(name), data);
}

void AnalyticDataHelper::Initialise(std::shared_ptr<IAnalyticService> service) {
    auto& s = state();
    s.service = std::move(service);
    s.initialised = s.service != nullptr;
    if (!s.service) {
        return;
    }
    // The list is taken out before the loop, so a service that calls UserSet from userSet cannot
    // change what is being walked.
    auto pending = std::move(s.pendingUserSets);
    s.pendingUserSets.clear();
    for (const auto& [name, value] : pending) {
        s.service->userSet(name, value);
    }
}

void AnalyticDataHelper::SendBuffered() {
    auto& s = state();
    if (!s.initialised) {
        return;
    }
    // Track may not buffer again now, but take the list first so the loop never sees it change.
    auto buffered = std::move(s.reportDatas);
    s.reportDatas.clear();
    for (const auto& report : buffered) {
        // The pointer leads into the local list and is valid only during this call.
        trackImpl(report.eventName, report.datas ? &*report.datas : nullptr);
    }
}

bool AnalyticDataHelper::initialised() {
    return state().initialised;
}

// Refers to the live list, so its contents change with later Track and SendBuffered calls.
const std::vector<ReportBuffer>& AnalyticDataHelper::reportDatas() {
    return state().reportDatas;
}

void AnalyticDataHelper::ResetForTests() {
    state() = HelperState{};
}

}  // namespace arcroll
