#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/analytics/AnalyticValue.h"

namespace arcroll {

// The attribution services the revenue reports reach besides the analytics
// streams: Adjust (events by token, ad revenue records) and Facebook app events.
class IAdAttribution {
public:
    virtual ~IAdAttribution() = default;
    // One Adjust event; `name` is its catalogue name, `token` its configured token (may be empty).
    virtual void adjustEvent(std::string_view name, std::string_view token) = 0;
    // One Adjust ad-revenue record.
    virtual void adjustAdRevenue(std::string_view source, double revenue, std::string_view currency,
                                 std::string_view network) = 0;
    // One Facebook app event with a value.
    virtual void facebookEvent(std::string_view name, float value, const AnalyticProperties& parameters) = 0;
};

// Where the ad side sends attribution. By default Adjust events go to the
// analytics pipeline (AnalyticHelper::AdjustEvent); ad-revenue records and
// Facebook events, which it has no stream for, are written as log lines.
class AdAttribution {
public:
    static IAdAttribution& current();
    // Replaces the services (null: back to the logging default).
    static void set(std::shared_ptr<IAdAttribution> services);
    // The configured token of an Adjust event: the setting "adjustToken_" + `name`, empty when none.
    static std::string token(std::string_view name);
};

}  // namespace arcroll
