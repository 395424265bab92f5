#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace arcroll {

// One property value of an analytics event. `std::monostate` is a missing
// value, which some services refuse.
using AnalyticValue = std::variant<std::monostate, bool, int, std::int64_t, double, std::string>;

// An event's properties, in the order the caller added them.
using AnalyticProperties = std::vector<std::pair<std::string, AnalyticValue>>;

// The analytics service behind AnalyticDataHelper; the analytics issue's
// client implements it, tests record with it.
class IAnalyticService {
public:
    virtual ~IAnalyticService() = default;
    // Sends one event; `properties` is null for an event without properties.
    virtual void track(const std::string& eventName, const AnalyticProperties* properties) = 0;
    // Sets one property of the player's profile.
    virtual void userSet(const std::string& name, const AnalyticValue& value) = 0;
};

}  // namespace arcroll
