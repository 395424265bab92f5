/*
 * Holds the one attribution service the ad code reports through, created as the logging default on
 * first use and replaceable through set(). The default looks an Adjust event up by its catalogue
 * text and forwards the matching type to AnalyticHelper; an unknown name only gives a warning. Ad
 * revenue and Facebook events end as log lines.
 */
#include "game/ads/AdAttribution.h"

#include "engine/platform/Config.h"
#include "engine/text/Numbers.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/EventAdjustType.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

class LoggedAttribution : public IAdAttribution {
public:
    // A catalogued Adjust event goes to the analytics pipeline's Adjust stream.
    void adjustEvent(std::string_view name, std::string_view /*token*/) override {
        for (int i = 0; i < kMaxAdjustTypes; ++i) {
            const auto type = static_cast<Event_Adjust_Type>(i);
            const std::string_view text = EventAdjustTypeText(type);
            // The first empty text ends the catalogue, so its types must be numbered from 0
            // without gaps; a type after a gap would never be found.
            if (text.empty()) {
                break;
            }
            if (text == name) {
                AnalyticHelper::AdjustEvent(type);
                return;
            }
        }
        GameLog::Warn("(Adjust) no catalogued event " + std::string(name));
    }
    static constexpr int kMaxAdjustTypes = 64;
    void adjustAdRevenue(std::string_view source, double revenue, std::string_view currency,
                         std::string_view network) override {
        GameLog::Info("(Adjust) ad revenue " + std::string(source) + " " + engine::text::toString(revenue) +
                      " " + std::string(currency) + " " + std::string(network));
    }
    void facebookEvent(std::string_view name, float value,
                       const AnalyticProperties& /*parameters*/) override {
        GameLog::Info("(Facebook) " + std::string(name) + " " + engine::text::toString(value));
    }
};

std::shared_ptr<IAdAttribution>& installed() {
    static std::shared_ptr<IAdAttribution> services = std::make_shared<LoggedAttribution>();
    return services;
}

}  // namespace

// The reference is good only while this service stays installed, so fetch it for each use instead
// of keeping it across a set().
IAdAttribution& AdAttribution::current() {
    return *installed();
}

void AdAttribution::set(std::shared_ptr<IAdAttribution> services) {
    // Never stores null, which is why current() can dereference without a check.
    installed() = services ? std::move(services) : std::make_shared<LoggedAttribution>();
}

std::string AdAttribution::token(std::string_view name) {
    const std::string key = "adjustToken_" + std::string(name);
    return engine::Config::has(key) ? engine::Config::getString(key) : std::string();
}

}  // namespace arcroll
