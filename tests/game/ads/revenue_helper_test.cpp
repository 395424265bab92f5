// Revenue totals, thresholds, milestones, and the threshold table from the server.

#include <cmath>
#include <string>

#include "AdsFixture.h"
#include "engine/scene/GameObject.h"
#include "game/ads/RevenueHelper.h"
#include "tests/support/NginxServer.h"

namespace arcroll::adtest {
namespace {

class Revenue : public AdsFixture {
protected:
    // Network, unit and ad kind stay fixed, so a test varies only the amount and the platform.
    static void impression(double revenue, const std::string& platform = "max") {
        RevenueHelper::ReportAdRevenue(revenue, "Net", "unit", "bannerAd", "banner", platform, 1);
    }
    std::size_t milestones() const {
        std::size_t n = 0;
        // Searching backwards from position 0 can match only at the very start of the name, which
        // makes this a test for the prefix.
        for (const auto& a : recorder->adjust)
            n += a.name.rfind("firstDay_total_ads_revenue_", 0) == 0 ? 1 : 0;
        return n;
    }
    // Closes the preferences and opens them again, as a restart does.
    void restart() {
        // Only the preferences are reopened. The recorder keeps its lists, so a test that wants to
        // count from the restart on has to clear it.
        engine::Preferences::close();
        ASSERT_TRUE(engine::Preferences::open(data.path() / "prefs.db"));
    }
};

TEST_F(Revenue, RunningTotalsFireAtTheirThresholdAndStartAgain) {
    // Two impressions make 0.008, still below 0.01; the third makes 0.012 and fires. The event
    // carries the whole 0.012, not the threshold, and only the total that fired goes back to 0.
    impression(0.004);
    impression(0.004);
    EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_001"), 0u);
    impression(0.004);
    ASSERT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_001"), 1u);
    const Recorded* fired = recorder->last(recorder->firebase, "Total_Ads_Revenue_001");
    ASSERT_NE(fired, nullptr);
    EXPECT_NEAR(std::get<double>(fired->get("value")), 0.012, 1e-12);
    EXPECT_EQ(std::get<std::string>(fired->get("currency")), "USD");
    EXPECT_EQ(recorder->count(recorder->adjust, "total_ads_revenue_001"), 1u);
    EXPECT_EQ(RevenueHelper::StoredTotal("Total_Ads_Revenue"), 0.0);
    EXPECT_NEAR(RevenueHelper::StoredTotal("Total_Ads_Revenue_002"), 0.012, 1e-12);
    EXPECT_NEAR(RevenueHelper::StoredTotal("Total_Ads_Revenue_005"), 0.012, 1e-12);
    // Totals 2..5 keep counting until their own thresholds.
    for (int i = 0; i < 3; ++i)
        impression(0.004);
    // Six impressions make 0.024, enough for the second total but not for the third. The first
    // fires twice because it began again at 0 and reached 0.012 a second time.
    EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_002"), 1u);
    EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_001"), 2u);
    EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_003"), 0u);
    // The all-time total does not start again when the others fire: 6 x 0.004 = 0.024.
    EXPECT_NEAR(RevenueHelper::StoredTotal("Total_All_Ads_Revenue"), 0.024, 1e-12);
}

TEST_F(Revenue, ThresholdsCompareAsSinglePrecision) {
    // 0.01 as a float is 0.009999999776482582: a total just below 0.01 already fires.
    impression(0.0099999998);
    EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_001"), 1u);
}

TEST_F(Revenue, OneBigImpressionFiresEverythingOnceAcrossRestarts) {
    // A single amount can pass many limits at once: each of the five running totals fires, along
    // with 14 milestones.
    impression(0.6);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(recorder->count(recorder->firebase, "Total_Ads_Revenue_00" + std::to_string(k)), 1u) << k;
    }
    EXPECT_EQ(milestones(), 14u);
    restart();
    // Cleared so that the count below covers only what is reported after the restart.
    recorder->clear();
    impression(0.6);
    EXPECT_EQ(milestones(), 0u) << "a milestone is reported once per installation";
    EXPECT_NEAR(RevenueHelper::StoredTotal("Total_All_Ads_Revenue"), 1.2, 1e-12);
}

TEST_F(Revenue, MilestonesFireOneByOneAsTheAllTimeTotalGrows) {
    // 0.015 passes only the 0.01 milestone. The recorder is not cleared later, so the count of
    // three includes this one.
    impression(0.015);
    EXPECT_EQ(milestones(), 1u);
    EXPECT_NE(recorder->last(recorder->adjust, "firstDay_total_ads_revenue_001"), nullptr);
    restart();
    impression(0.015);  // 0.03: passes 0.02 and 0.03
    EXPECT_EQ(milestones(), 3u);
    // The mark for a reported milestone is kept in the preferences, which is how it outlives a
    // restart.
    EXPECT_EQ(engine::Preferences::getInt("Total_Ads_Revenue_IsReport_firstDay_total_ads_revenue_003"), 1);
}

TEST_F(Revenue, EachImpressionIsReportedToEveryService) {
    impression(0.002, "admob");
    impression(0.002, "max");
    ASSERT_EQ(recorder->revenue.size(), 2u);
    // The platform decides the source name that Adjust receives, and the list keeps the order of
    // the impressions.
    EXPECT_EQ(recorder->revenue[0].name, "admob_sdk");
    EXPECT_EQ(recorder->revenue[1].name, "applovin_max_sdk");
    // The ad kind "bannerAd" becomes part of the event name in lower case.
    EXPECT_EQ(recorder->count(recorder->firebase, "ad_impression_bannerad"), 2u);
    EXPECT_EQ(recorder->count(recorder->firebase, "ad_impression_value"), 2u);
    EXPECT_EQ(recorder->count(recorder->firebase, "ad_impression"), 2u);
    EXPECT_EQ(recorder->count(recorder->facebook, "AdImpression"), 2u);
    EXPECT_EQ(recorder->count(recorder->adjust, "ad_impression_value"), 2u);
    const Recorded* value = recorder->last(recorder->firebase, "ad_impression_value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::get<std::string>(value->get("ad_platform")), "max");
    EXPECT_EQ(std::get<double>(value->get("value")), 0.002);
}

TEST_F(Revenue, UnusableRevenueAndUnreadableTotalsCorruptNothing) {
    // NaN is neither below nor above any number, so a check for negative amounts alone would let
    // it through, and once added to a stored total it would spoil every later sum.
    for (double bad : {std::nan(""), -0.01, double(INFINITY), -double(INFINITY)}) {
        impression(bad);
        RevenueHelper::ReportTotalAdRevenue001(bad);
        RevenueHelper::ReportTotalAdRevenueAll(bad);
    }
    EXPECT_TRUE(recorder->firebase.empty());
    // Nothing is written at all, not even a zero.
    EXPECT_FALSE(engine::Preferences::hasKey("Total_All_Ads_Revenue"));
    // A damaged stored total counts as 0 and is written over with a good one.
    engine::Preferences::setString("Total_Ads_Revenue_002", "garbage");
    impression(0.005);
    EXPECT_EQ(RevenueHelper::StoredTotal("Total_Ads_Revenue_002"), 0.005);
}

class RevenueTable : public Revenue {
protected:
    // Waits for the end of the fetch, whether it worked or not, so callers must check revenueDic
    // themselves. EXPECT is used because googletest's ASSERT macros cannot stand in a function
    // that returns a value.
    RevenueHelper* startHelper() {
        RevenueHelper* helper = RevenueHelper::Instance();
        EXPECT_TRUE(runUntil([helper] { return helper->fetchDone; }));
        return helper;
    }
    testsupport::TempDir site;
};

TEST_F(RevenueTable, TheTableIsFetchedAndStored) {
    const std::string table =
        R"({"US":[0.1,0.2,0.3,0.4,0.5],"JP":[0.05,0.1,0.15,0.2,0.25],"XX":"bad","YY":[1,"x"]})";
    testsupport::writeFile(site.path() / "android/public/Ravovo.json.txt", table);
    testsupport::NginxServer server({site.path(), ""});
    ASSERT_TRUE(server.running()) << server.errorLog();
    // Set before the helper starts, since starting it begins the fetch.
    ASSERT_TRUE(engine::Config::set("revenueTableBaseUrl", server.baseUrl() + "/"));
    RevenueHelper* helper = startHelper();
    // Of the four rows only US and JP are kept: XX is not a list, and YY has a string among its
    // numbers.
    EXPECT_EQ(helper->revenueDic.size(), 2u);
    EXPECT_EQ(helper->revenueDic.at("JP").at(4), 0.25);
    // The text is stored as it arrived, with the rejected rows still in it.
    EXPECT_EQ(engine::Preferences::getString("Ravovo_Json_Data"), table);
    EXPECT_TRUE(server.logged("GET /android/public/Ravovo.json.txt 200 "));
}

TEST_F(RevenueTable, AMissingBrokenOrEmptyTableChangesNothing) {
    // Three ways to fail: this file is valid JSON without a usable row, the next one breaks off in
    // the middle, and the third folder does not exist.
    testsupport::writeFile(site.path() / "empty/android/public/Ravovo.json.txt", R"({"US":"none"})");
    testsupport::writeFile(site.path() / "broken/android/public/Ravovo.json.txt", R"({"US":[0.1)");
    testsupport::NginxServer server({site.path(), ""});
    ASSERT_TRUE(server.running()) << server.errorLog();
    for (const std::string folder : {"/missing", "/empty", "/broken"}) {
        ASSERT_TRUE(engine::Config::set("revenueTableBaseUrl", server.baseUrl() + folder));
        RevenueHelper* helper = startHelper();
        EXPECT_TRUE(helper->revenueDic.empty()) << folder;
        // The helper has to be gone before the next round; otherwise Instance() would hand back
        // the one whose fetch is already done, and the next folder would never be asked for.
        engine::destroy(helper->gameObject());
        runFrames(1);
    }
    EXPECT_FALSE(engine::Preferences::hasKey("Ravovo_Json_Data"));
}

TEST_F(RevenueTable, OfflineTheTableIsNotFetched) {
    ASSERT_TRUE(engine::Config::set("revenueTableBaseUrl", ""));
    EXPECT_TRUE(startHelper()->revenueDic.empty());
    // A server that is not there: the fetch ends in an error and the game goes on.
    ASSERT_TRUE(engine::Config::set("revenueTableBaseUrl", "http://127.0.0.1:9"));
    // The first helper has finished its fetch, so a new one is needed to try the new address.
    engine::destroy(RevenueHelper::Current()->gameObject());
    runFrames(1);
    EXPECT_TRUE(startHelper()->revenueDic.empty());
    EXPECT_FALSE(engine::Preferences::hasKey("Ravovo_Json_Data"));
}

}  // namespace
}  // namespace arcroll::adtest
