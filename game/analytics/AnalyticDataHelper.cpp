#include "game/analytics/AnalyticDataHelper.h"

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

void trackImpl(std::string_view eventName, const AnalyticProperties* properties) {
    auto& s = state();
    if (s.initialised && s.service) {
        GameLog::Debug("[ThinkingAnalytics] " + std::string(eventName));
        s.service->track(std::string(eventName), properties);
        return;
    }
    s.reportDatas.emplace_back(std::string(eventName),
                               properties ? std::optional<AnalyticProperties>(*properties) : std::nullopt);
}

}  // namespace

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
        trackImpl(report.eventName, report.datas ? &*report.datas : nullptr);
    }
}

bool AnalyticDataHelper::initialised() {
    return state().initialised;
}

const std::vector<ReportBuffer>& AnalyticDataHelper::reportDatas() {
    return state().reportDatas;
}

void AnalyticDataHelper::ResetForTests() {
    state() = HelperState{};
}

}  // namespace arcroll
