/*
 * Checks the player data kept by GameData: song, skin and shop records, currencies, counters, day
 * markers, language choice and player name. Many tests write or read Preferences directly next to
 * the GameData call, so they fix the key names and stored text formats as well as the round trip.
 * GameDataTest supplies what the data depends on: a clock the test can move, an analytics service
 * that records events, and hooks that TearDown takes out again. Tests about days call setNow
 * first, because the answer depends on the injected date. The locale test at the end needs no
 * fixture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <set>

#include "DataTestSupport.h"
#include "game/core/GameClock.h"
#include "game/data/CommonUtil.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/SystemLanguage.h"
#include "game/data/Tables.h"

namespace arcroll {
namespace {

using engine::Preferences;

// A local wall-clock moment.
GameClock::Clock::time_point localTime(int y, int m, int d, int h = 12, int mi = 0) {
    std::tm tm{};
    // The C library counts years from 1900 and months from 0, so March 2024 is stored as 124 and
    // 2.
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // A negative flag makes mktime work out whether daylight saving applies on that date; a fixed
    // 0 could shift summer times by an hour.
    tm.tm_isdst = -1;
    return GameClock::Clock::from_time_t(std::mktime(&tm));
}

// Shared setup for tests that go through GameData's static functions. Whatever a test injects
// there outlives the test object unless it is taken out, which is what TearDown does.
class GameDataTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        SkinTable::Instance()->Reload();  // other tests of this program load their own skins
        // A new service for each test, so event counts and indexes start from zero.
        service = std::make_shared<test::RecordingService>();
        AnalyticDataHelper::Initialise(service);
        GameData::ResetRunFlags();
    }
    // The hooks go before the base teardown. The clock callback captures this fixture, so leaving
    // it installed would let later code read a destroyed object.
    void TearDown() override {
        GameClock::SetNowForTests(nullptr);
        GameData::SetScreenRefresher(nullptr);
        GameData::SetSystemLanguageSource(nullptr);
        GameData::SetSupportedLanguagesSource(nullptr);
        CommonUtil::SetUIDSource(nullptr);
        DataFolderTest::TearDown();
    }
    // The callback reads the member instead of a copy of t, so a test can move time on with a
    // plain change to now, as the day marker test does.
    void setNow(GameClock::Clock::time_point t) {
        now = t;
        GameClock::SetNowForTests([this] { return now; });
    }

    GameClock::Clock::time_point now;
    // Shared with AnalyticDataHelper; the tests read the reported events back through this
    // pointer.
    std::shared_ptr<test::RecordingService> service;
};

// One situation for a day marker: the date already stored, the current local time, the expected
// answer and the text that must be stored afterwards.
struct MarkerCase {
    const char* name;
    const char* stored;  // empty: never written
    int y, m, d, h;
    bool expected;
    // Also checked when the answer is false, to show that a refused call leaves the stored date as
    // it was.
    const char* storedAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) {
    *os << c.name;
}

// The flag in the tuple picks which of two markers is tested, so both are held to the same rules.
class DayMarkerTest : public GameDataTest,
                      public ::testing::WithParamInterface<std::tuple<MarkerCase, bool /*daily popup*/>> {};

TEST_P(DayMarkerTest, AnswersTrueOncePerNewCalendarDay) {
    const auto& [c, daily] = GetParam();
    const char* key = daily ? "DailyLoginDate" : "LoginScene";
    // Both functions need the same signature, or the conditional expression would not compile.
    const auto marker = daily ? &GameData::isShowDailyLogin : &GameData::isRefreshEnterScene;
    // Tests the first character, so a case with no text leaves the key unwritten instead of
    // storing an empty value.
    if (*c.stored)
        Preferences::setString(key, c.stored);
    setNow(localTime(c.y, c.m, c.d, c.h));
    EXPECT_EQ(marker(), c.expected) << c.name;
    EXPECT_EQ(Preferences::getString(key), c.storedAfter) << c.name;
    // The latest case starts at 23:00, so five minutes more still falls on the same day. The
    // second answer must be false whether the first call stored today's date or found nothing to
    // do.
    now += std::chrono::minutes(5);
    EXPECT_FALSE(marker()) << c.name << ": a second call the same day";
}

// Six cases times two flag values give twelve tests. The set-back case shows that a stored date
// later than today counts as already shown: with 2024-03-12 stored, 2024-03-11 answers false and
// does not overwrite it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayMarkerTest,
    ::testing::Combine(
        ::testing::Values(MarkerCase{"first call ever", "", 2024, 3, 10, 9, true, "2024-03-10"},
                          MarkerCase{"next day", "2024-03-10", 2024, 3, 11, 9, true, "2024-03-11"},
                          MarkerCase{"new year", "2023-12-31", 2024, 1, 1, 0, true, "2024-01-01"},
                          MarkerCase{"same day late", "2024-03-10", 2024, 3, 10, 23, false, "2024-03-10"},
                          MarkerCase{"clock set back", "2024-03-12", 2024, 3, 11, 9, false, "2024-03-12"},
                          MarkerCase{"unreadable text", "garbage", 2024, 3, 11, 9, true, "2024-03-11"}),
        ::testing::Bool()));

// The count belongs to the day it was set on. The 4 stored on 1 May reads as 0 on 2 May without
// any explicit reset, and counting then starts again.
TEST_F(GameDataTest, LevelEntriesCountPerDay) {
    setNow(localTime(2024, 5, 1, 10));
    GameData::SetGameSceneEnterCnt(4);
    EXPECT_EQ(GameData::GameSceneEnterCnt(), 4);
    setNow(localTime(2024, 5, 2, 8));
    EXPECT_EQ(GameData::GameSceneEnterCnt(), 0) << "first read of a new day";
    GameData::SetGameSceneEnterCnt(1);
    EXPECT_EQ(GameData::GameSceneEnterCnt(), 1);
}

TEST_F(GameDataTest, FirstDayAndRetention) {
    setNow(localTime(2024, 3, 1, 22));
    EXPECT_EQ(GameData::UserFirstGamePlayedDate(), "2024-03-01");
    setNow(localTime(2024, 3, 11, 7));
    EXPECT_EQ(GameData::UserFirstGamePlayedDate(), "2024-03-01") << "written once";
    GameData::UpdateLastGamePlayed();
    // Calendar days count, not full 24-hour spans: from 1 March 22:00 to 11 March 07:00 is under
    // ten full days but gives 10.
    EXPECT_EQ(GameData::UserRetentionDay(), 10);
    // The clock goes back to 5 March, which would give 4; the larger stored value has to survive.
    setNow(localTime(2024, 3, 5, 7));
    GameData::UpdateLastGamePlayed();
    EXPECT_EQ(GameData::UserRetentionDay(), 10) << "only ever raised";
}

// A record is stored under the song id as id_unlock_stars_score. All four parts are needed;
// otherwise the song reads as if it had no record.
TEST_F(GameDataTest, SongRecordsRoundTripAndShortTextsReadAsAbsent) {
    const auto* song = SongListEntity::getInstance().getDataBySongId(1003);
    ASSERT_TRUE(song);
    // Taken from the song table, so the expectation follows the catalogue's unlock type instead of
    // assuming that the song is locked.
    const int defaultUnlock = song->unlockType == 0 ? 1 : 0;

    auto fresh = GameData::getLocalSongData(1003);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->isUnlock, defaultUnlock);
    EXPECT_EQ(fresh->starNum, 0);

    GameData::setLocalSongData(1003, LocalSongData(1003, 1, 3, 98765));
    EXPECT_EQ(Preferences::getString("1003"), "1003_1_3_98765");
    const auto back = GameData::getLocalSongData(1003);
    EXPECT_EQ(back->isUnlock, 1);
    EXPECT_EQ(back->starNum, 3);
    EXPECT_EQ(back->bestScore, 98765);

    // Only three of the four parts. The 3 stars in the text must be ignored too, not just the
    // missing score.
    Preferences::setString("1003", "1003_1_3");
    const auto shortRecord = GameData::getLocalSongData(1003);
    EXPECT_EQ(shortRecord->isUnlock, defaultUnlock);
    EXPECT_EQ(shortRecord->starNum, 0);

    // The key comes from the argument and the text from the record, so the two ids can differ.
    // Reading back gives 1004, the id asked for, not the 9999 in the text.
    GameData::setLocalSongData(1004, LocalSongData(9999, 1, 2, 5));
    EXPECT_EQ(Preferences::getString("1004"), "9999_1_2_5") << "stored under the argument's key";
    EXPECT_EQ(GameData::getLocalSongData(1004)->id, 1004);

    EXPECT_FALSE(GameData::getLocalSongData(4242)) << "not in the catalogue";
    EXPECT_EQ(GameData::getLocalSongData(1001)->isUnlock, 1) << "the guide song is free";
}

// Skin records are id_flag and shop records type_item_flag. A missing, short or unreadable flag
// counts as locked, while skin 5001 and ball 1 are owned without a record.
TEST_F(GameDataTest, SkinAndShopRecords) {
    EXPECT_TRUE(GameData::GetLocalSkinData(5001));
    EXPECT_FALSE(GameData::GetLocalSkinData(5002));
    for (const auto& [text, unlocked] : std::vector<std::pair<std::string, bool>>{
             {"5002_1", true}, {"5002_0", false}, {"5002", false}, {"5002_x", false}}) {
        Preferences::setString("5002", text);
        EXPECT_EQ(GameData::GetLocalSkinData(5002), unlocked) << text;
    }
    GameData::SetLocalSkinData(5003, true);
    EXPECT_EQ(Preferences::getString("5003"), "5003_1");
    EXPECT_TRUE(GameData::GetLocalSkinData(5003));

    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 1).isUnlock, 1) << "owned from the start";
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 2).isUnlock, 0);
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 77).isUnlock, 0) << "not in the shop list";
    GameData::setLocalShopItemData(LocalShopItemData(ShopType::Ball, 3, 1));
    // The key spells out the type name, but the text holds its number: 2 for Ball, then item 3,
    // then 1 for unlocked.
    EXPECT_EQ(Preferences::getString("shop_Ball_3"), "2_3_1");
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 3).isUnlock, 1);
    Preferences::setString("shop_Ball_3", "2_3");
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 3).isUnlock, 0) << "too few parts";
}

// A stored value can stop being valid, for example when a skin leaves the table. These getters
// must then return a usable value: skin 5001, song 1001, or a key count from 0 to 6.
TEST_F(GameDataTest, ValidatedReads) {
    EXPECT_EQ(GameData::SkinId(), 5001);
    GameData::SetSkinId(5003);
    EXPECT_EQ(GameData::SkinId(), 5003);
    GameData::SetSkinId(5999);
    EXPECT_EQ(GameData::SkinId(), 5001) << "a skin the table no longer has";

    EXPECT_EQ(GameData::LastSongPlayId(), 1001);
    GameData::SetLastSongPlayId(1005);
    EXPECT_EQ(GameData::LastSongPlayId(), 1005);
    GameData::SetLastSongPlayId(4242);
    EXPECT_EQ(GameData::LastSongPlayId(), 1001);

    // A key beyond the three a chest visit spends waits for the next visit, up to two visits' worth.
    GameData::SetKeyCnt(4);
    EXPECT_EQ(GameData::KeyCnt(), 4);
    // Two visits of three keys make 6 the upper limit, so 9 reads back as 6, and -1 below reads
    // back as 0.
    GameData::SetKeyCnt(9);
    EXPECT_EQ(GameData::KeyCnt(), 6);
    GameData::SetKeyCnt(-1);
    EXPECT_EQ(GameData::KeyCnt(), 0);
    GameData::SetKeyCnt(2);
    EXPECT_EQ(GameData::KeyCnt(), 2);
}

// changeMyDiamond returns the new balance, held between 0 and INT_MAX. Each call refreshes the
// screen once and sends one event, even when the balance does not change.
TEST_F(GameDataTest, DiamondChangesNeverGoNegativeAndReportWhatTheyDid) {
    int refreshes = 0;
    GameData::SetScreenRefresher([&] { ++refreshes; });
    Preferences::setInt("diamond", 30);

    // Only 30 of the 50 can be taken. The balance stops at 0, yet the event checked below carries
    // the requested 50.
    EXPECT_EQ(GameData::changeMyDiamond(-50, "unlock"), 0);
    EXPECT_EQ(GameData::getMyDiamond(), 0);
    EXPECT_EQ(GameData::changeMyDiamond(0), 0);
    EXPECT_EQ(GameData::changeMyDiamond(120), 120);
    // Written straight to Preferences, so this step adds neither a refresh nor an event to the
    // counts below.
    Preferences::setInt("diamond", INT_MAX - 1);
    EXPECT_EQ(GameData::changeMyDiamond(10), INT_MAX) << "no wrap-around";
    // INT_MAX plus INT_MIN is -1, so the balance ends at 0. The reported cost is INT_MAX because
    // the positive counterpart of INT_MIN does not fit in an int.
    EXPECT_EQ(GameData::changeMyDiamond(INT_MIN), 0);
    EXPECT_EQ(refreshes, 5);

    // Must be an ASSERT: the checks below index into events and would read past its end if fewer
    // had arrived.
    ASSERT_EQ(service->events.size(), 5u);
    // An ASSERT inside this lambda leaves only the lambda, so the later events are still checked.
    // The trace adds the event index to a failure message.
    const auto expectEvent = [&](std::size_t i, const char* name, const char* way, AnalyticValue value) {
        SCOPED_TRACE(i);
        EXPECT_EQ(service->events[i].name, name);
        ASSERT_TRUE(service->events[i].properties);
        EXPECT_EQ(test::property(*service->events[i].properties, "way"), AnalyticValue(std::string(way)));
        EXPECT_EQ(test::property(*service->events[i].properties, "value"), value);
    };
    expectEvent(0, "cost_diamond", "unlockSong", 50);
    // A change of 0 counts as a gain, with value 0.
    expectEvent(1, "gain_diamond", "overReward", 0);
    expectEvent(2, "gain_diamond", "overReward", 120);
    expectEvent(4, "cost_diamond", "unlockSong", INT_MAX);
}

TEST_F(GameDataTest, OtherCurrenciesAndCounters) {
    EXPECT_EQ(GameData::changeMyTiLi(-5), 0);
    EXPECT_EQ(GameData::changeMyGold(7), 7);
    EXPECT_EQ(GameData::changeMyGold(-9), 0);
    GameData::changeMyExp(5);
    // 5 minus 10 is held at 0 instead of going negative, so the 250 added next starts from zero.
    EXPECT_FALSE(GameData::changeMyExp(-10));
    EXPECT_EQ(GameData::getMyExp(), 0);
    GameData::changeMyExp(250);
    // Reaching a threshold exactly is enough: 250 is the third entry of the curve, so the level is
    // 3.
    EXPECT_EQ(GameData::getMyLevel(), 3);  // the shipped curve: 0, 100, 250, 450, ...
    EXPECT_TRUE(service->events.empty()) << "only diamonds are reported";

    EXPECT_EQ(GameData::addPlayCount(), 1);
    EXPECT_EQ(GameData::addPlayCount(), 2);
    // Each unit name has a counter of its own, so unit7 starts at 1 although the plain counter is
    // already at 2. _nativeCnt then matches the result of the latest call.
    EXPECT_EQ(GameData::NativeCntAdd(""), 1);
    EXPECT_EQ(GameData::NativeCntAdd(""), 2);
    EXPECT_EQ(GameData::NativeCntAdd("unit7"), 1);
    EXPECT_EQ(GameData::_nativeCnt, 1);
    EXPECT_EQ(Preferences::getInt("NativeCount"), 2);
    EXPECT_EQ(Preferences::getInt("NativeCount_unit7"), 1);

    // The listed numbers fill the placeholders to form the key, so Login{0} with 4 becomes Login4.
    GameData::ChangeAccrualValueState("Login{0}", {4}, 1);
    EXPECT_EQ(Preferences::getInt("Login4"), 1);
    EXPECT_EQ(GameData::GetAccrualValueState("Login{0}", {4}), 1);
    GameData::changeChapterStarState(1, 12, 1);
    EXPECT_EQ(Preferences::getInt("chapterStar1_12"), 1);
}

// 3 stars plus 2 make 5. Song 1001 also has 3 stored, and counting it would give 8.
TEST_F(GameDataTest, StarsSumTheSongListWithoutTheGuideSong) {
    GameData::setLocalSongData(1002, LocalSongData(1002, 1, 3, 10));
    GameData::setLocalSongData(1003, LocalSongData(1003, 1, 2, 10));
    GameData::setLocalSongData(1001, LocalSongData(1001, 1, 3, 10));
    EXPECT_EQ(GameData::getStar(), 5);
}

TEST_F(GameDataTest, SettingsDefaultsAndFlags) {
    EXPECT_FLOAT_EQ(GameData::getSensitivity(), 1.2f);
    EXPECT_EQ(GameData::getIsVibrate(), 1);
    EXPECT_EQ(GameData::getShopUsing(ShopType::Scene), 1);
    GameData::setShopUsing(ShopType::Ball, 4);
    EXPECT_EQ(Preferences::getInt("UsingBall"), 4);
    EXPECT_TRUE(GameData::IsShowRate());
    Preferences::setInt("ShowRate", 2);
    EXPECT_FALSE(GameData::IsShowRate()) << "true exactly when the stored value is 1";
    EXPECT_EQ(GameData::ReviewTime(), 0);
    // This value needs more than 32 bits, so storing it as an int would lose its upper part.
    GameData::SetReviewTime(1735000000123LL);
    EXPECT_EQ(GameData::ReviewTime(), 1735000000123LL);
    EXPECT_FALSE(GameData::IsFirstOpenKeyReward());
}

// With no language stored, the device language is used if the supported list contains it. Plain
// Chinese is first turned into ChineseSimplified, and without a list even German falls back to
// English.
TEST_F(GameDataTest, LanguageFallsBackToEnglish) {
    struct Case {
        const char* system;
        std::optional<std::vector<std::string>> supported;
        const char* expected;
    };
    const std::vector<std::string> list = {"English", "ChineseSimplified", "German"};
    const std::vector<Case> cases = {
        {"Chinese", list, "ChineseSimplified"},
        {"German", list, "German"},
        {"Klingon", list, "English"},
        {"Unknown", list, "English"},
        {"French", list, "English"},
        {"German", std::nullopt, "English"},
    };
    for (const auto& c : cases) {
        GameData::SetSystemLanguageSource([&] { return std::string(c.system); });
        GameData::SetSupportedLanguagesSource([&] { return c.supported; });
        EXPECT_EQ(GameData::Language(), c.expected) << c.system;
    }
    EXPECT_FALSE(Preferences::hasKey("Language")) << "only the language screen writes it";
    // A stored language comes before the device's and is returned although the supported list
    // above lacks Japanese.
    GameData::SetLanguage("Japanese");
    EXPECT_EQ(GameData::Language(), "Japanese");
    EXPECT_EQ(GameData::SystemLanguage(), "Japanese");
    GameData::SetLanguage("Elvish");
    EXPECT_EQ(GameData::SystemLanguage(), "Unknown");
}

// The language code decides the name and the encoding suffix is ignored. For zh the territory
// matters too: CN gives simplified and TW traditional.
TEST(SystemLanguageTest, FromTheLocale) {
    for (const auto& [locale, name] :
         std::vector<std::pair<const char*, const char*>>{{"de_DE.UTF-8", "German"},
                                                          {"zh_CN.UTF-8", "ChineseSimplified"},
                                                          {"zh_TW", "ChineseTraditional"},
                                                          {"pt_BR", "Portuguese"},
                                                          {"C.UTF-8", "Unknown"},
                                                          {"", "Unknown"}}) {
        EXPECT_EQ(SystemLanguageOfLocale(locale), name) << locale;
    }
}

// The draw can give either group, so the test accepts both and then requires the same answer again
// and in Preferences.
TEST_F(GameDataTest, AbGroupIsDrawnOnceAndStored) {
    const auto group = GameData::ABTestName();
    EXPECT_TRUE(group == "0.1.0_A" || group == "0.1.0_B") << group;
    EXPECT_EQ(GameData::ABTestName(), group);
    EXPECT_EQ(Preferences::getString("ab_test_name"), group);
}

// The name is id_ plus the last six characters of the device id. An id as short as abc gives five
// random digits instead.
TEST_F(GameDataTest, PlayerName) {
    CommonUtil::SetUIDSource([] { return std::string("abcdef123456"); });
    EXPECT_EQ(GameData::getMyName(), "id_123456");
    CommonUtil::SetUIDSource([] { return std::string("abc"); });
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        const auto name = GameData::getMyName();
        // Checked before parsing: id_ and five digits make eight characters, and substr(3) throws
        // on a text shorter than three.
        ASSERT_EQ(name.size(), 8u) << name;
        const int n = std::stoi(name.substr(3));
        EXPECT_TRUE(n >= 10000 && n <= 99998) << name;
        names.insert(name);
    }
    EXPECT_GT(names.size(), 1u) << "drawn anew on every call";
}

}  // namespace
}  // namespace arcroll
