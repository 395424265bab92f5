#include "game/ads/AdAttribution.h"

#include "engine/platform/Config.h"
#include "engine/text/Numbers.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

class LoggedAttribution : public IAdAttribution {
public:
    void adjustEvent(std::string_view name, std::string_view token) override {
        GameLog::Info("(Adjust) event " + std::string(name) + (token.empty() ? " (no token set)" : ""));
    }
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

IAdAttribution& AdAttribution::current() {
    return *installed();
}

void AdAttribution::set(std::shared_ptr<IAdAttribution> services) {
    installed() = services ? std::move(services) : std::make_shared<LoggedAttribution>();
}

std::string AdAttribution::token(std::string_view name) {
    const std::string key = "adjustToken_" + std::string(name);
    return engine::Config::has(key) ? engine::Config::getString(key) : std::string();
}

}  // namespace arcroll
