#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// Reports each paid ad impression to the attribution and analytics services
// and keeps the revenue totals: five running totals that fire their event when
// they reach their threshold and start again, and an all-time total with
// one-time milestones. At start it fetches the per-country table of daily
// revenue thresholds. Lives on the kept object "RevenueHelper".
class RevenueHelper : public engine::Component {
public:
    // The helper, created on first use (its start fetches the threshold table).
    static RevenueHelper* Instance();
    // The live helper, or null.
    static RevenueHelper* Current();

    // One paid impression of `revenue` US dollars; `placement` and `precision` are not used.
    // A revenue that is not a finite non-negative number is logged and ignored.
    static void ReportAdRevenue(double revenue, const std::string& network, const std::string& unitName,
                                const std::string& format, const std::string& placement,
                                const std::string& adPlatform, int precision);
    static void ReportTotalAdRevenue001(double revenue);
    static void ReportTotalAdRevenue002(double revenue);
    static void ReportTotalAdRevenue003(double revenue);
    static void ReportTotalAdRevenue004(double revenue);
    static void ReportTotalAdRevenue005(double revenue);
    static void ReportTotalAdRevenueAll(double revenue);

    // The stored amount under `key` (0 when missing or unreadable).
    static double StoredTotal(std::string_view key);
    // The device locale's country code.
    static std::string GetISOCountryCode();

    // The address of the threshold table: the setting "revenueTableBaseUrl" +
    // "/android/public/Ravovo.json.txt"; empty when the setting is empty (offline).
    static std::string ThresholdTableUrl();
    // Parses a threshold table; the countries whose value is an array of
    // finite non-negative numbers, the rest skipped.
    static std::map<std::string, std::vector<double>> ParseThresholdTable(std::string_view text);

    // The largest threshold table accepted, in bytes.
    static constexpr std::uint64_t kMaxTableBytes = 256 * 1024;

    std::map<std::string, std::vector<double>> revenueDic;
    // Whether the start-up fetch has ended (with or without a table).
    bool fetchDone = false;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task StartUpdateRevenueJson();
};

}  // namespace arcroll
