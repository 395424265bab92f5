#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PrefsKillPoints.h"
#include "engine/platform/Log.h"
#include "engine/storage/Preferences.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/data/GameData.h"
#include "game/ui/ResultsSettlement.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll {
namespace {

using engine::Preferences;

class ResultsSettlement : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::setStderrEnabled(false); }
    void TearDown() override {
        Preferences::close();
        engine::Log::setStderrEnabled(true);
    }
    // A player with one star on Alpha, a key, one three-star run before and no results screen yet.
    std::filesystem::path startingStore() {
        const auto file = dir_ / "prefs.db";
        EXPECT_TRUE(Preferences::open(file));
        GameData::setLocalSongData(1002, LocalSongData(1002, 1, 1, 700));
        GameData::changeMyDiamond(50);
        GameData::changeMyExp(10);
        GameData::SetKeyCnt(1);
        GameData::SetlocalThreeStarCnt(1);
        Preferences::close();
        return file;
    }
    // Three stars, five diamonds and a key on Alpha.
    static RunResult threeStarRun() {
        RunResult run;
        run.songListData.id = 1002;
        run.songListData.name = "Alpha";
        run.getStarCount = 3;
        run.getDiamondCount = 5;
        run.mIsGetKey = true;
        run.isEnd = true;
        return run;
    }

    testsupport::GameState state_;
    testsupport::TempDir tmp_;
    const std::filesystem::path& dir_ = tmp_.path();
};

// The settlement stops at each of its writes in turn, the commit included: every
// stop leaves the player's data as before the run or as after all of it. (Once a
// kill between the best stars and the diamonds kept the stars and lost the
// diamonds and the new-best bonus for good.)
TEST_F(ResultsSettlement, AKillAtAnyOfItsWritesLeavesAllOfItOrNone) {
    const RunResult run = threeStarRun();
    const auto sweep = test_support::sweepKillPoints(startingStore(), [run](const std::filesystem::path& db) {
        if (Preferences::open(db)) {
            SettleRun(run, [] { return true; });
        }
    });
    ASSERT_TRUE(sweep.troubles.empty()) << sweep.troubles.front();
    EXPECT_TRUE(sweep.splits.empty()) << sweep.splits.size() << " split, first " << sweep.splits.front();
    // Every part of the settlement is among the writes that were stopped.
    EXPECT_GE(sweep.killPoints, 8);
    const test_support::PrefsRows expected = {
        {"1002", "3:'1002_1_3_700'"},  // best stars, the best score kept
        {"exp", "1:32"},               // 10 + 10 x 3 - 8 x 1
        {"diamond", "1:155"},          // 50 + 5 + 100 for the new best of three
        {"KetCount", "1:2"},
        {"LocalThreeStarCnt", "1:2"},
        {"ShowRate", "1:0"},  // the second three-star run opened the rating prompt
        {"ShowGameOverLayerCount", "1:1"},
        {"isFirstEnter", "1:0"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(sweep.after.count(key) ? sweep.after.at(key) : "<absent>", value) << key;
        EXPECT_NE(sweep.before.count(key) ? sweep.before.at(key) : "<absent>", value) << key;
    }
}

TEST_F(ResultsSettlement, ReportsWhatItStoredAndANoBetterRunKeepsTheRecord) {
    ASSERT_TRUE(Preferences::open(startingStore()));
    RunResult run = threeStarRun();
    run.getStarCount = 1;
    run.mIsGetKey = false;
    bool asked = false;
    const RunSettlement settled = SettleRun(run, [&asked] { return asked = true; });
    EXPECT_TRUE(settled.committed);
    EXPECT_TRUE(settled.firstResults);
    EXPECT_FALSE(settled.stars.newBest);
    EXPECT_EQ(settled.stars.experience, 2);
    EXPECT_EQ(settled.diamonds, 5);
    EXPECT_FALSE(asked) << "only a three-star run may open the rating prompt";
    EXPECT_FALSE(settled.ratingPromptOpened);
    EXPECT_EQ(Preferences::getString("1002"), "1002_1_1_700");
    EXPECT_EQ(GameData::getMyDiamond(), 55);
    EXPECT_EQ(GameData::KeyCnt(), 1);

    // The second three-star run, in a build whose rating prompt does not open: the offer is kept.
    run.getStarCount = 3;
    const RunSettlement second = SettleRun(run, [] { return false; });
    EXPECT_TRUE(second.committed);
    EXPECT_FALSE(second.firstResults);
    EXPECT_FALSE(second.ratingPromptOpened);
    EXPECT_TRUE(GameData::IsShowRate());
    EXPECT_EQ(GameData::localThreeStarCnt(), 2);
}

}  // namespace
}  // namespace arcroll
