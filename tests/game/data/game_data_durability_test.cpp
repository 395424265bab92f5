#include <gtest/gtest.h>

#include <climits>
#include <ctime>

#include "DataTestSupport.h"
#include "PrefsKillPoints.h"
#include "game/core/GameClock.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {

using engine::Preferences;

GameClock::Clock::time_point noonOf(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return GameClock::Clock::from_time_t(std::mktime(&tm));
}

class GameDataDurability : public test::DataFolderTest {
protected:
    void TearDown() override {
        GameClock::SetNowForTests(nullptr);
        DataFolderTest::TearDown();
    }
    std::filesystem::path file() const { return dir_ / "prefs.db"; }
};

// A balance stored beyond the int range (by another build, or a hand-edited
// file) is held to the nearest int, not read as 0 and so reset by the next change.
TEST_F(GameDataDurability, ABalanceBeyondTheIntRangeIsClampedNotReset) {
    Preferences::close();
    ASSERT_TRUE(test_support::execOn(file(),
                                     "INSERT INTO prefs VALUES ('diamond', 1, 1099511627776), "
                                     "('exp', 1, 4294967296), ('tili', 1, 2147483648), "
                                     "('gold', 1, -1099511627776)"));
    ASSERT_TRUE(Preferences::open(file()));
    EXPECT_EQ(GameData::getMyDiamond(), INT_MAX);
    EXPECT_EQ(GameData::getMyExp(), INT_MAX);
    EXPECT_EQ(GameData::getMyTiLi(), INT_MAX);
    EXPECT_EQ(GameData::getMyGold(), INT_MIN);
    EXPECT_EQ(GameData::changeMyDiamond(-10), INT_MAX - 10);
    EXPECT_EQ(GameData::changeMyTiLi(1), INT_MAX);
    EXPECT_EQ(GameData::changeMyGold(5), 0) << "never below 0";
    GameData::changeMyExp(-1);
    EXPECT_EQ(GameData::getMyExp(), INT_MAX - 1);
}

// The level-entry count and its day mark are two keys; a kill between them
// would leave a marked day with yesterday's count, read all day long.
TEST_F(GameDataDurability, TheDayMarkAndTheLevelEntryCountLandTogether) {
    GameClock::SetNowForTests([] { return noonOf(2024, 5, 1); });
    GameData::SetGameSceneEnterCnt(4);
    Preferences::close();
    GameClock::SetNowForTests([] { return noonOf(2024, 5, 2); });
    struct Change {
        const char* name;
        void (*run)();
    };
    for (const Change& change : {Change{"the first read of a new day", [] { GameData::GameSceneEnterCnt(); }},
                                 Change{"a new day's count", [] { GameData::SetGameSceneEnterCnt(1); }}}) {
        SCOPED_TRACE(change.name);
        const auto sweep = test_support::sweepKillPoints(file(), [&change](const std::filesystem::path& db) {
            if (Preferences::open(db)) {
                change.run();
            }
        });
        ASSERT_TRUE(sweep.troubles.empty()) << sweep.troubles.front();
        EXPECT_TRUE(sweep.splits.empty()) << sweep.splits.front();
        EXPECT_GE(sweep.killPoints, 3);
        EXPECT_NE(sweep.after.at("LoginScene"), sweep.before.at("LoginScene"));
        EXPECT_NE(sweep.after.at("GameSceneEnterCnt"), "1:4");
    }
}

}  // namespace
}  // namespace arcroll
