/*
 * Checks the lookups built from table rows and the choice between the two song lists. Lookup tests
 * fill an entity through initWith and query it; the unlock test also stores local song records,
 * which the entity consults. Edition tests supply the phone's answers, the network state and the
 * country rows, call ChooseSongListEdition, and then inspect the returned name, the stored
 * preferences and the recorded user properties. Stored preferences carry over from one call to the
 * next, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/platform/PhoneActivity.h"
#include "game/data/AndroidDataManager.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/SongListEdition.h"

namespace arcroll {
namespace {

using engine::Preferences;

// In the unlock test, type 0 is a free song and type 1 needs a local record to count as unlocked.
SongListData song(int id, int unlockType) {
    SongListData s;
    s.id = id;
    s.unlockType = unlockType;
    s.name = "song " + std::to_string(id);
    return s;
}

class CatalogueTest : public test::DataFolderTest {};

TEST_F(CatalogueTest, GuideRowWinsOverAListedGuideId) {
    SongListEntity entity;
    auto listed = song(1001, 2);
    listed.name = "listed";
    entity.initWith({listed, song(1002, 0)});
    const auto* guide = entity.getDataBySongId(1001);
    ASSERT_TRUE(guide);
    // The name differs from "listed", so this row did not come from the rows handed to initWith.
    EXPECT_EQ(guide->name, "Moonwake");
    EXPECT_EQ(guide->singer, "Original - Kestrel Vane");
    EXPECT_EQ(guide->speed, 36);
    EXPECT_FLOAT_EQ(guide->mp3_end, 17.0f);
    EXPECT_EQ(entity.getSongCount(), 2) << "the listed row still counts";
    EXPECT_EQ(entity.getDataBySongId(1002)->name, "song 1002");
    EXPECT_FALSE(entity.getDataBySongId(1003));
}

TEST_F(CatalogueTest, NextSongToUnlock) {
    SongListEntity entity;
    std::vector<SongListData> songs;
    for (int id = 1002; id <= 1010; ++id)
        songs.push_back(song(id, id <= 1003 ? 0 : 1));
    entity.initWith(songs);
    GameData::setLocalSongData(1005, LocalSongData(1005, 1, 0, 0));
    // 1004 is still locked at this point, yet the answer is 1006: the search goes on from the
    // given song and does not return to earlier ones.
    ASSERT_TRUE(entity.getUnlockDataBySongId(1005));
    EXPECT_EQ(entity.getUnlockDataBySongId(1005)->id, 1006);
    ASSERT_TRUE(entity.getUnlockDataBySongId(1002));
    EXPECT_EQ(entity.getUnlockDataBySongId(1002)->id, 1004) << "free songs count as unlocked";
    // With a record for each song that is not free, nothing is left to unlock and the result is
    // null.
    for (int id = 1004; id <= 1010; ++id)
        GameData::setLocalSongData(id, LocalSongData(id, 1, 0, 0));
    EXPECT_FALSE(entity.getUnlockDataBySongId(1002));

    entity.initWith({song(1001, 1), song(1011, 1)});
    // 1000 is not in the list but still serves as a starting point. 1001 is locked and comes
    // first, and is passed over.
    ASSERT_TRUE(entity.getUnlockDataBySongId(1000));
    EXPECT_EQ(entity.getUnlockDataBySongId(1000)->id, 1011) << "never the guide song";
}

TEST(CatalogueOrder, ComparesById) {
    const auto a = song(1002, 0), b = song(1005, 0);
    EXPECT_LT(a.CompareTo(&b), 0);
    EXPECT_GT(b.CompareTo(&a), 0);
    EXPECT_EQ(a.CompareTo(&a), 0);
    // A null counts as smaller than a real row.
    EXPECT_EQ(a.CompareTo(nullptr), 1);
}

TEST(LevelCurve, LevelByExperience) {
    LevelEntity levels;
    levels.initWith({{1, 0}, {2, 100}, {3, 300}});
    // A threshold belongs to the level it opens: 99 is still level 1 and 100 is level 2.
    // Experience beyond the last row stays at the last level, so 1000 gives 3.
    for (const auto& [exp, level] :
         std::vector<std::pair<int, int>>{{0, 1}, {99, 1}, {100, 2}, {299, 2}, {1000, 3}}) {
        EXPECT_EQ(levels.getLevelByExp(exp), level) << exp;
    }
}

TEST(ChapterIndex, RowsByChapterInFileOrder) {
    ChapterEntity chapters;
    chapters.initWith({{1, 3, "2_10"}, {2, 5, "2_20"}, {1, 6, "2_30"}});
    ASSERT_EQ(chapters.getChapterData(1).size(), 2u);
    // The rows of chapter 1 stand first and third in the input; grouping keeps that order, so
    // index 1 is the row with 6 stars.
    EXPECT_EQ(chapters.getChapterData(1)[1].star, 6);
    EXPECT_EQ(chapters.getChapterData(2).size(), 1u);
    // An unknown chapter gives an empty list, so callers can loop over it without a check.
    EXPECT_TRUE(chapters.getChapterData(9).empty());
}

TEST(ShopLookup, FirstRowOfTypeAndId) {
    ShopEntity shop;
    // Two rows share Ball and 1, and the first wins. Scene 1 shows that the id alone is not the
    // key.
    shop.initWith(
        {{ShopType::Ball, 1, "1_0_0"}, {ShopType::Scene, 1, "0_100_0"}, {ShopType::Ball, 1, "0_5_0"}});
    ASSERT_TRUE(shop.getData(ShopType::Ball, 1));
    EXPECT_EQ(shop.getData(ShopType::Ball, 1)->unlockType, "1_0_0");
    EXPECT_EQ(shop.getData(ShopType::Scene, 1)->unlockType, "0_100_0");
    EXPECT_FALSE(shop.getData(ShopType::Scene, 2));
}

// The phone activity with answers set by the test.
class FakeActivity : public engine::PhoneActivity {
public:
    bool firstInstall = true;
    bool organic = true;
    std::string referrer = "utm_source=test";
    bool fail = false;

    std::optional<std::string> callString(std::string_view method, std::string& error) override {
        if (fail || method != "getInstallReferrer") {
            error = "boom";
            return std::nullopt;
        }
        return referrer;
    }
    std::optional<bool> callBool(std::string_view method, std::string& error) override {
        if (fail) {
            error = "boom";
            return std::nullopt;
        }
        if (method == "checkIsFirstInstall")
            return firstInstall;
        if (method == "getIsOrganic")
            return organic;
        // An unknown method reports an error and no value, which keeps it distinct from an answer
        // of false.
        error = "unknown";
        return std::nullopt;
    }
};

class EditionTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        auto fake = std::make_unique<FakeActivity>();
        // Ownership passes to PhoneActivity on the next line; this plain pointer lets tests change
        // the answers and must not be used once TearDown has replaced the activity.
        activity = fake.get();
        engine::PhoneActivity::setCurrent(std::move(fake));
        service = std::make_shared<test::RecordingService>();
        AnalyticDataHelper::Initialise(service);
        auto& android = *AndroidDataManager::Instance();
        android.AuditState = false;
        // The last field matters to these tests: US with 0 leads to the nation list, while PT with
        // 1 leaves an organic first run on the organic list.
        android.SetCountryList({{"North America", "US", 1, 0}, {"Europe", "PT", 2, 1}});
        GameData::CountryCode.clear();
    }
    // The activity, the reachability hook, the country rows and the country code are shared beyond
    // the fixture, so each is put back by hand.
    void TearDown() override {
        engine::PhoneActivity::setCurrent(nullptr);
        GlobalFunc::SetNetworkReachability(nullptr);
        AndroidDataManager::Instance()->AuditState = false;
        AndroidDataManager::Instance()->LoadPackagedCountryList();
        GameData::CountryCode.clear();
        DataFolderTest::TearDown();
    }
    void setOnline(bool online) {
        // Captured by value because the stored function is called after this method has returned.
        GlobalFunc::SetNetworkReachability([online] { return online; });
    }
    bool stored(const char* key) { return Preferences::hasKey(key); }

    FakeActivity* activity = nullptr;
    std::shared_ptr<test::RecordingService> service;
    test::LogCapture log;
};

TEST_F(EditionTest, OfflineAndAuditRunsUseTheOrganicListAndStoreNothing) {
    setOnline(false);
    EXPECT_EQ(ChooseSongListEdition(), "songListO");
    setOnline(true);
    AndroidDataManager::Instance()->AuditState = true;
    EXPECT_EQ(ChooseSongListEdition(), "songListO");
    EXPECT_FALSE(stored("GetFirstInstall"));
    EXPECT_FALSE(stored("isOrganicList"));
    EXPECT_TRUE(service->userSets.empty());

    AndroidDataManager::Instance()->AuditState = false;
    EXPECT_EQ(ChooseSongListEdition(), "songListO") << "the next online run decides";
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(Preferences::getInt("GetFirstInstall", -1), 1);
    EXPECT_EQ(Preferences::getInt("isOrganicList", -1), 1);
}

TEST_F(EditionTest, FirstRunFromANonOrganicCountryGetsTheNationList) {
    setOnline(true);
    GameData::CountryCode = "US";
    EXPECT_EQ(ChooseSongListEdition(), "songList");
    EXPECT_EQ(Preferences::getInt("GetFirstInstall", -1), 0);
    EXPECT_EQ(Preferences::getInt("isOrganicList", -1), 0);
    EXPECT_TRUE(log.has("[WARN]--IP Code start :US"));
    EXPECT_TRUE(log.has("[WARN]--IP Code end isNation = false:US"));
    EXPECT_EQ(service->userValue("user_country"), AnalyticValue(std::string("US")));
    EXPECT_EQ(service->userValue("user_source"), AnalyticValue(std::string("utm_source=test")));
    // This reports the source of the install, which is organic here, and not the list that was
    // chosen.
    EXPECT_EQ(service->userValue("isOrganic"), AnalyticValue(1));

    activity->firstInstall = false;
    EXPECT_EQ(ChooseSongListEdition(), "songList") << "the stored choice is reused";
}

TEST_F(EditionTest, DeviceCountryStandsInWithoutAGeolocationAnswer) {
    setOnline(true);
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // SetUp left the country code empty, so the country comes from the locale set above:
    // en_US.UTF-8 gives US.
    EXPECT_EQ(ChooseSongListEdition(), "songList");
    ::unsetenv("LC_ALL");
    EXPECT_TRUE(log.has("[WARN]--Device ID start :US"));
    EXPECT_TRUE(log.has("[WARN]--Device Code end isNation = false:US"));
    EXPECT_EQ(service->userValue("user_country"), AnalyticValue(std::string("US")));
}

TEST_F(EditionTest, OrganicFirstRunKeepsTheOrganicList) {
    setOnline(true);
    GameData::CountryCode = "PT";
    EXPECT_EQ(ChooseSongListEdition(), "songListO");
    EXPECT_EQ(Preferences::getInt("isOrganicList", -1), 1);
}

TEST_F(EditionTest, WithoutAFirstRunEveryOnlineRunAsksAgainAndGetsTheNationList) {
    setOnline(true);
    activity->firstInstall = false;
    GameData::CountryCode = "PT";
    EXPECT_EQ(ChooseSongListEdition(), "songList");
    EXPECT_FALSE(stored("GetFirstInstall"));
    EXPECT_EQ(Preferences::getInt("isOrganicList", -1), 0);
    // The country is sent only on a first run, so no value was recorded.
    EXPECT_FALSE(service->userValue("user_country"));
    const auto before = service->userSets.size();
    EXPECT_EQ(ChooseSongListEdition(), "songList");
    EXPECT_EQ(service->userSets.size(), before + 2) << "user_source and isOrganic are sent again";
}

TEST_F(EditionTest, NonOrganicInstallGetsTheNationList) {
    setOnline(true);
    activity->organic = false;
    GameData::CountryCode = "PT";
    EXPECT_EQ(ChooseSongListEdition(), "songList");
    // PT passes the country check, so this stays 1, unlike the US run, which stores 0. The install
    // source alone led to the nation list.
    EXPECT_EQ(Preferences::getInt("GetFirstInstall", -1), 1);
    EXPECT_EQ(service->userValue("isOrganic"), AnalyticValue(0));
}

TEST_F(EditionTest, CountryListKeepsTheFirstRowOfACode) {
    auto& android = *AndroidDataManager::Instance();
    android.SetCountryList({{"A", "FR", 1, 0}, {"B", "FR", 3, 1}});
    ASSERT_TRUE(android.FindCountry("FR"));
    EXPECT_EQ(android.FindCountry("FR")->area, "A");
    android.LoadPackagedCountryList();
    EXPECT_EQ(android.nationOrganic.size(), 249u);
    EXPECT_FALSE(android.FindCountry("ZZ"));
}

}  // namespace
}  // namespace arcroll
