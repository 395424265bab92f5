#include "game/ads/RevenueHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <exception>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "engine/platform/Config.h"
#include "engine/platform/Locale.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "game/ads/AdAttribution.h"
#include "game/ads/KeptInstance.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/core/GameLog.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {
KeptInstance<RevenueHelper> s_instance("RevenueHelper");

constexpr std::string_view kAllTimeKey = "Total_All_Ads_Revenue";
constexpr std::string_view kReportedPrefix = "Total_Ads_Revenue_IsReport_";
constexpr std::string_view kTableKey = "Ravovo_Json_Data";
constexpr std::string_view kTablePath = "/android/public/Ravovo.json.txt";

// One running total: its stored key, the name its messages and events use, its threshold.
struct RunningTotal {
    std::string_view key;
    std::string_view name;
    float threshold;
};
constexpr std::array<RunningTotal, 5> kTotals = {{
    {"Total_Ads_Revenue", "Total_Ads_Revenue_001", 0.01f},
    {"Total_Ads_Revenue_002", "Total_Ads_Revenue_002", 0.02f},
    {"Total_Ads_Revenue_003", "Total_Ads_Revenue_003", 0.03f},
    {"Total_Ads_Revenue_004", "Total_Ads_Revenue_004", 0.04f},
    {"Total_Ads_Revenue_005", "Total_Ads_Revenue_005", 0.05f},
}};

// All-time milestones, largest first, with the Adjust event each one sends.
struct Milestone {
    float amount;
    std::string_view adjustName;
};
constexpr std::array<Milestone, 14> kMilestones = {{
    {0.5f, "firstDay_total_ads_revenue_050"},
    {0.45f, "firstDay_total_ads_revenue_045"},
    {0.4f, "firstDay_total_ads_revenue_040"},
    {0.35f, "firstDay_total_ads_revenue_035"},
    {0.3f, "firstDay_total_ads_revenue_030"},
    {0.25f, "firstDay_total_ads_revenue_025"},
    {0.2f, "firstDay_total_ads_revenue_020"},
    {0.15f, "firstDay_total_ads_revenue_015"},
    {0.1f, "firstDay_total_ads_revenue_010"},
    {0.05f, "firstDay_total_ads_revenue_005"},
    {0.04f, "firstDay_total_ads_revenue_004"},
    {0.03f, "firstDay_total_ads_revenue_003"},
    {0.02f, "firstDay_total_ads_revenue_002"},
    {0.01f, "firstDay_total_ads_revenue_001"},
}};

// Events decided inside a transaction, sent once it has committed.
using Outbox = std::vector<std::function<void()>>;

double readTotal(std::string_view key, std::string_view name) {
    const std::string text = engine::Preferences::getString(key, "");
    if (text.empty()) {
        return 0.0;
    }
    auto value = engine::text::parseDouble(text);
    if (!value || !std::isfinite(*value)) {
        GameLog::Error(std::string(name) + " GetString error" + text);
        return 0.0;
    }
    return *value;
}

void adjust(std::string_view name) {
    AdAttribution::current().adjustEvent(name, AdAttribution::token(name));
}

void runTotal(const RunningTotal& total, double revenue, Outbox& outbox) {
    const double sum = readTotal(total.key, total.name) + revenue;
    if (sum >= static_cast<double>(total.threshold)) {
        const std::string name(total.name);
        outbox.push_back([name, sum] {
            AnalyticHelper::LogEvent(name, {{"currency", std::string("USD")}, {"value", sum}});
            std::string adjustName = name;
            std::transform(adjustName.begin(), adjustName.end(), adjustName.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            adjust(adjustName);
        });
        engine::Preferences::setString(total.key, "0");
    } else {
        engine::Preferences::setString(total.key, engine::text::toString(sum));
    }
}

void runAllTime(double revenue, Outbox& outbox) {
    // Read for its side effect: the first day is stored when it was never set.
    (void)GameData::UserFirstGamePlayedDate();
    const double sum = readTotal(kAllTimeKey, kAllTimeKey) + revenue;
    engine::Preferences::setString(kAllTimeKey, engine::text::toString(sum));
    for (const Milestone& milestone : kMilestones) {
        if (sum < static_cast<double>(milestone.amount)) {
            continue;
        }
        // The token is the milestone's key; a build without tokens keys it by its name.
        std::string key = AdAttribution::token(milestone.adjustName);
        if (key.empty()) {
            key = milestone.adjustName;
        }
        const std::string reported = std::string(kReportedPrefix) + key;
        if (engine::Preferences::getInt(reported, 0) == 1) {
            continue;
        }
        engine::Preferences::setInt(reported, 1);
        const std::string name(milestone.adjustName);
        outbox.push_back([name] { adjust(name); });
    }
}

// Runs `steps` as one transaction and sends their events only once it stood.
void transact(const std::function<void(Outbox&)>& steps) {
    Outbox outbox;
    engine::Preferences::Transaction tx;
    steps(outbox);
    if (!tx.commit()) {
        GameLog::Error(
            "RevenueHelper: the revenue totals could not be stored; this impression is not counted");
        return;
    }
    for (auto& send : outbox) {
        send();
    }
}

bool usableRevenue(double revenue) {
    if (std::isfinite(revenue) && revenue >= 0.0) {
        return true;
    }
    GameLog::Warn("RevenueHelper ignored a revenue that is not a finite non-negative number: " +
                  engine::text::toString(revenue));
    return false;
}

void reportOne(std::size_t index, double revenue) {
    if (usableRevenue(revenue)) {
        transact([&](Outbox& outbox) { runTotal(kTotals[index], revenue, outbox); });
    }
}

}  // namespace

RevenueHelper* RevenueHelper::Instance() {
    return s_instance.get();
}

RevenueHelper* RevenueHelper::Current() {
    return s_instance.current();
}

void RevenueHelper::awake() {
    s_instance.publish(this);
}

void RevenueHelper::start() {
    startTask(StartUpdateRevenueJson());
}

void RevenueHelper::onDestroy() {
    s_instance.forget(this);
}

void RevenueHelper::ReportAdRevenue(double revenue, const std::string& network, const std::string& unitName,
                                    const std::string& format, const std::string& /*placement*/,
                                    const std::string& adPlatform, int /*precision*/) {
    if (!usableRevenue(revenue)) {
        return;
    }
    AdAttribution::current().adjustAdRevenue(adPlatform == "admob" ? "admob_sdk" : "applovin_max_sdk",
                                             revenue, "USD", network);
    const AnalyticProperties parameters = {
        {"ad_platform", adPlatform}, {"ad_source", network}, {"ad_unit_name", unitName},
        {"ad_format", format},       {"value", revenue},     {"currency", std::string("USD")},
    };
    transact([&](Outbox& outbox) {
        for (const RunningTotal& total : kTotals) {
            runTotal(total, revenue, outbox);
        }
        runAllTime(revenue, outbox);
    });
    std::string lowerFormat = format;
    std::transform(lowerFormat.begin(), lowerFormat.end(), lowerFormat.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    AnalyticHelper::LogEvent("ad_impression_" + lowerFormat, parameters);
    AnalyticHelper::LogEvent("ad_impression_value", parameters);
    AnalyticHelper::LogEvent("ad_impression", parameters);
    AdAttribution::current().facebookEvent("AdImpression", static_cast<float>(revenue),
                                           {{"fb_currency", std::string("USD")}});
    adjust("ad_impression_value");
}

void RevenueHelper::ReportTotalAdRevenue001(double revenue) {
    reportOne(0, revenue);
}
void RevenueHelper::ReportTotalAdRevenue002(double revenue) {
    reportOne(1, revenue);
}
void RevenueHelper::ReportTotalAdRevenue003(double revenue) {
    reportOne(2, revenue);
}
void RevenueHelper::ReportTotalAdRevenue004(double revenue) {
    reportOne(3, revenue);
}
void RevenueHelper::ReportTotalAdRevenue005(double revenue) {
    reportOne(4, revenue);
}
void RevenueHelper::ReportTotalAdRevenueAll(double revenue) {
    if (usableRevenue(revenue)) {
        transact([&](Outbox& outbox) { runAllTime(revenue, outbox); });
    }
}

double RevenueHelper::StoredTotal(std::string_view key) {
    return readTotal(key, key);
}

std::string RevenueHelper::GetISOCountryCode() {
    // "pt_BR.UTF-8" -> "BR".
    const auto locales = engine::Locale::preferredLocales();
    if (locales.empty()) {
        return "Error no locale is set";
    }
    std::string country = locales.front();
    const auto underscore = country.find_first_of("_-");
    if (underscore == std::string::npos) {
        return "Error no country in the locale " + country;
    }
    country = country.substr(underscore + 1);
    country = country.substr(0, country.find_first_of(".@"));
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return country;
}

std::string RevenueHelper::ThresholdTableUrl() {
    std::string base = engine::Config::getString("revenueTableBaseUrl");
    if (base.empty()) {
        return {};
    }
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + std::string(kTablePath);
}

std::map<std::string, std::vector<double>> RevenueHelper::ParseThresholdTable(std::string_view text) {
    std::map<std::string, std::vector<double>> table;
    const nlohmann::json doc = nlohmann::json::parse(text);  // throws on bad JSON, caught by the caller
    if (!doc.is_object()) {
        throw std::runtime_error("the threshold table is not a JSON object");
    }
    for (const auto& [country, values] : doc.items()) {
        if (!values.is_array() || values.empty()) {
            continue;
        }
        std::vector<double> thresholds;
        for (const auto& value : values) {
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
                thresholds.clear();
                break;
            }
            thresholds.push_back(value.get<double>());
        }
        if (!thresholds.empty()) {
            table[country] = std::move(thresholds);
        }
    }
    return table;
}

engine::Task RevenueHelper::StartUpdateRevenueJson() {
    const std::string url = ThresholdTableUrl();
    if (url.empty()) {
        GameLog::Info("RevenueHelper: no threshold table address is set; the table is not fetched");
        fetchDone = true;
        co_return;
    }
    engine::net::Http::installFramePoll();
    auto request = engine::net::Request::create(url, engine::net::Method::Get);
    request->setBodyLimit(kMaxTableBytes);
    request->send();
    while (!request->isDone()) {
        co_await engine::waitRealtime(0.1);
    }
    fetchDone = true;
    if (request->hasError()) {
        GameLog::Warn("RevenueHelper: the threshold table could not be fetched: " + request->error());
        co_return;
    }
    const std::string text(request->text());
    try {
        auto table = ParseThresholdTable(text);
        if (!table.empty()) {
            revenueDic = std::move(table);
            engine::Preferences::setString(kTableKey, text);
        }
    } catch (const std::exception& e) {
        GameLog::Warn(std::string("Error getting response ") + e.what());
    }
}

}  // namespace arcroll
