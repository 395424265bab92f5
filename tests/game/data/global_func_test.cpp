#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DataTestSupport.h"
#include "engine/platform/PhoneActivity.h"
#include "game/core/Consts.h"
#include "game/data/CommonUtil.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll {
namespace {

// An extension is added only when the name lacks it, so both spellings lead to the same path.
// GetBase64Name gives the hexadecimal MD5 digest, as the comparison with GetMD5 shows.
TEST(ConstsTest, PathsAndDigests) {
    EXPECT_EQ(Consts::GetSongPath("a.mp3"), "Songs/a.mp3");
    EXPECT_EQ(Consts::GetSongPath("a"), "Songs/a.mp3");
    EXPECT_EQ(Consts::GetNotePath("1001"), "Notes/1001.json");
    EXPECT_EQ(Consts::GetNotePath("1001.json"), "Notes/1001.json");
    EXPECT_EQ(Consts::GetImagePath("icon"), "Images/icon.png");
    EXPECT_EQ(Consts::GetBase64Name("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CommonUtil::GetMD5("abc"), Consts::GetBase64Name("abc"));
}

// The application version loses its dots and becomes a suffix, so 2.0.10 turns into _2010 in each
// resource name. For the key, only its shape is checked: eight lowercase letters.
TEST(ConstsTest, VersionedNames) {
    testsupport::ShippedSettings settings;
    ASSERT_TRUE(settings.loaded()) << settings.error();
    ASSERT_TRUE(engine::Config::set("applicationVersion", "2.0.10"));
    EXPECT_EQ(Consts::RES_VER(), "_2010");
    EXPECT_EQ(Consts::RES_GROUP_CONFIG(), "config_2010");
    EXPECT_EQ(Consts::FILE_VERSION(), "allver_2010.ver.txt");
    const auto key = Consts::EncryptionKey();
    EXPECT_EQ(key.size(), 8u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; }));
}

// The pairs sit on both sides of each limit. Upper limits are inclusive: 100 still has the first
// sprite and 101 the second, 500 the second and 501 the third.
TEST(GlobalFuncTest, Lookups) {
    for (const auto& [n, sprite] : std::vector<std::pair<int, const char*>>{
             {0, "icn_zs1"}, {100, "icn_zs1"}, {101, "icn_zs2"}, {500, "icn_zs2"}, {501, "icn_zs3"}}) {
        EXPECT_EQ(GlobalFunc::GetDiamondSprite(n), sprite) << n;
    }
    EXPECT_EQ(GlobalFunc::DifficultToString(1), "EASY");
    EXPECT_EQ(GlobalFunc::DifficultToString(3), "HARD");
    // A difficulty outside the known range gives an empty text instead of a wrong label.
    EXPECT_EQ(GlobalFunc::DifficultToString(4), "");
}

TEST(GlobalFuncTest, StorePageFromTheSettings) {
    testsupport::ShippedSettings settings;
    ASSERT_TRUE(settings.loaded()) << settings.error();
    // The {0} in the template is replaced by the application id set on the next line.
    ASSERT_TRUE(engine::Config::set("storePageUrlTemplate", "https://store.example/app?id={0}"));
    ASSERT_TRUE(engine::Config::set("applicationId", "com.arcroll.test"));
    EXPECT_EQ(GlobalFunc::GetAppUrl(), "https://store.example/app?id=com.arcroll.test");
    ASSERT_TRUE(engine::Config::set("storePageUrlTemplate", ""));
    EXPECT_EQ(GlobalFunc::GetAppUrl(), "");
}

// Keeps each reward callback with its arguments, so a test can check how many came as well as what
// they said.
class Rewarded : public IAdRewarded {
public:
    void OnAdRewarded(bool rewarded, AdType type) override { calls.emplace_back(rewarded, type); }
    std::vector<std::pair<bool, AdType>> calls;
};

// With ads off, the reward callback must arrive before ShowRewardAd returns, and exactly once. The
// log capture is created first so that it sees the line written during the call.
TEST(GlobalFuncTest, RewardedAdsGrantAtOnceWhileAdsAreOff) {
    test::LogCapture log;
    Rewarded source;
    GlobalFunc::ShowRewardAd(AdType::GetKey, &source);
    // An ASSERT because the next checks read the first element.
    ASSERT_EQ(source.calls.size(), 1u);
    EXPECT_TRUE(source.calls[0].first);
    EXPECT_EQ(source.calls[0].second, AdType::GetKey);
    EXPECT_TRUE(log.has("[INFO]--AdManager ShowRewardAd GetKey"));
}

// Writes its calls into one list, which lets a test compare their order as well as their presence.
// IsLevelLoadingOrRunning is a query and stays out of the list.
class RecordingHost : public IEnterGameHost {
public:
    void StopSongPreview() override { calls.push_back("stopPreview"); }
    bool IsLevelLoadingOrRunning() override { return busy; }
    void OpenLevelLoading(int songId, const std::string& from) override {
        calls.push_back("open " + std::to_string(songId) + " " + from);
    }
    void CloseResultsAndMainScreens() override { calls.push_back("close"); }
    // The answer to IsLevelLoadingOrRunning; a test sets it to act out a level under way.
    bool busy = false;
    std::vector<std::string> calls;
};

class EnterGameTest : public test::DataFolderTest {
protected:
    // The host is cleared before the base teardown, so later tests do not reach this test's host
    // through GlobalFunc.
    void TearDown() override {
        GlobalFunc::SetEnterGameHost(nullptr);
        DataFolderTest::TearDown();
    }
    test::LogCapture log;
};

// When idle, the preview stops first, then the loading layer opens, and only then do the old
// screens close. While a level is busy the preview still stops and the song is still stored as
// last played, but nothing opens or closes.
TEST_F(EnterGameTest, OpensTheLoadingLayerOrOnlyRecordsTheSongWhileALevelIsUnderWay) {
    auto host = std::make_shared<RecordingHost>();
    GlobalFunc::SetEnterGameHost(host);
    GlobalFunc::enterGame(1003, "homepage");
    EXPECT_EQ(host->calls, (std::vector<std::string>{"stopPreview", "open 1003 homepage", "close"}));
    EXPECT_TRUE(log.has("[INFO]--MainLayer.enterGame 1003  homepage"));
    EXPECT_EQ(GameData::LastSongPlayId(), 1003);

    // Emptied so that the second comparison sees just the calls of the busy case.
    host->calls.clear();
    host->busy = true;
    GlobalFunc::enterGame(1004, "settlement_next");
    EXPECT_EQ(host->calls, (std::vector<std::string>{"stopPreview"}));
    EXPECT_EQ(GameData::LastSongPlayId(), 1004);
}

// An activity that exists but whose methods fail: no value comes back and the reason is in error.
// This differs from having no activity at all, and the two log different lines.
class FailingActivity : public engine::PhoneActivity {
public:
    std::optional<std::string> callString(std::string_view, std::string& error) override {
        error = "java.lang.NoSuchMethodError";
        return std::nullopt;
    }
    std::optional<bool> callBool(std::string_view, std::string& error) override {
        error = "java.lang.NoSuchMethodError";
        return std::nullopt;
    }
};

// Goes through three situations in turn: no activity, one whose calls fail, and the desktop one.
// The first two must give an empty text or false and log an error instead of throwing.
TEST(InstallFactsTest, NeutralAnswersWhenTheActivityIsMissingOrFails) {
    test::LogCapture log;
    engine::PhoneActivity::setCurrent(nullptr);
    EXPECT_EQ(GlobalFunc::getInstallReferrer(), "");
    EXPECT_FALSE(GlobalFunc::GetFirstInstall());
    EXPECT_TRUE(log.has("[ERROR]--未获取到 MainActivity"));

    engine::PhoneActivity::setCurrent(std::make_unique<FailingActivity>());
    EXPECT_FALSE(GlobalFunc::GetIsOrganic());
    // The reason set by FailingActivity has to appear in the log line, so a failed call can be
    // told from a real answer of false.
    EXPECT_TRUE(log.has("[ERROR]--调用自定义方法失败：java.lang.NoSuchMethodError"));

    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("arcroll_activity_" + std::to_string(::getpid()));
    // Clears leftovers from an earlier process with the same id, which could otherwise influence
    // the first-install answer.
    std::filesystem::remove_all(dir);
    engine::PhoneActivity::setCurrent(std::make_unique<engine::DesktopPhoneActivity>(dir));
    EXPECT_TRUE(GlobalFunc::GetFirstInstall());
    EXPECT_TRUE(GlobalFunc::GetIsOrganic());
    EXPECT_EQ(GlobalFunc::getInstallReferrer(), "");
    EXPECT_TRUE(log.has("[INFO]--获取到 MainActivity checkIsFirstInstall : True"));
    EXPECT_TRUE(log.has("[INFO]--获取到 MainActivity getIsOrganic : True"));
    EXPECT_TRUE(log.has("[INFO]--获取到 MainActivity getInstallReferrer : "));
    // setCurrent took ownership of the activity, so it is replaced before its folder is deleted.
    engine::PhoneActivity::setCurrent(nullptr);
    std::filesystem::remove_all(dir);
}

// The country is the part after the underscore, cut at a dot or an at sign: sr_RS@latin gives RS.
// Locales without a territory give 00.
TEST(InstallFactsTest, CountryCodeFromTheLocale) {
    const char* saved = std::getenv("LC_ALL");
    // Copied because a later setenv may invalidate the pointer from getenv. After this line, saved
    // is only compared with null.
    const std::string keep = saved ? saved : "";
    for (const auto& [locale, code] : std::vector<std::pair<const char*, const char*>>{{"de_AT.UTF-8", "AT"},
                                                                                       {"pt_BR", "BR"},
                                                                                       {"sr_RS@latin", "RS"},
                                                                                       {"C.UTF-8", "00"},
                                                                                       {"POSIX", "00"}}) {
        ::setenv("LC_ALL", locale, 1);
        EXPECT_EQ(GlobalFunc::GetCountryCode(), code) << locale;
    }
    // An unset variable and an empty one are different states, so a variable that was not set is
    // removed again instead of being set to an empty text.
    if (saved) {
        ::setenv("LC_ALL", keep.c_str(), 1);
    } else {
        ::unsetenv("LC_ALL");
    }
}

TEST(CommonUtilTest, DatesAndTexts) {
    // 2024 is a leap year, so 29 February lies in between and the result is 2.
    EXPECT_EQ(CommonUtil::tianshucha("2024-02-28", "2024-03-01"), 2);
    // Calendar dates are compared, not elapsed time: these moments are two seconds apart and still
    // count as one day.
    EXPECT_EQ(CommonUtil::tianshucha("2023/12/31 23:59:59", "2024/1/1 00:00:01"), 1);
    EXPECT_EQ(CommonUtil::tianshucha("nonsense", "2024/1/1"), 0);
    // Here elapsed seconds count, also across midnight: 30 to the end of the day plus 15 after it.
    EXPECT_EQ(CommonUtil::miaoshucha("2024/1/1 23:59:30", "2024/1/2 00:00:15"), 45);
    // Month and day are padded to two digits and parts after the third are dropped. With fewer
    // than three parts the text comes back unchanged.
    EXPECT_EQ(CommonUtil::formatTime("2024/3/9"), "2024/03/09");
    EXPECT_EQ(CommonUtil::formatTime("2024/11/5/extra"), "2024/11/05");
    EXPECT_EQ(CommonUtil::formatTime("2024/3"), "2024/3");
    EXPECT_EQ(CommonUtil::intToStrBu0(7, 3), "007");
    // The width is a minimum; longer numbers are not cut.
    EXPECT_EQ(CommonUtil::intToStrBu0(1234, 3), "1234");
    std::vector<std::string> parts;
    // A separator at the end does not produce an empty last part.
    CommonUtil::splitStr("a_b_", parts, '_');
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b"}));
    // The vector still holds a and b from the call above, so this also shows that the output is
    // replaced, not appended to.
    CommonUtil::splitStr("a_b_c", parts, '_');
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(CommonUtil::splitStr_Start("12_34", '_'), 12);
    EXPECT_EQ(CommonUtil::splitStr_End("12_34", '_'), 34);
    EXPECT_TRUE(CommonUtil::splitStrIsPerfect("a_", '_'));
    EXPECT_EQ(CommonUtil::subStringEndByChar("Songs/pack/1002.mp3", '/'), "1002.mp3");
    // Unlike std::string::find, an empty search text counts as not contained.
    EXPECT_FALSE(CommonUtil::isStrContain("abc", ""));
    EXPECT_TRUE(CommonUtil::isStrContain("abc", "bc"));
    // The results fit a row of items centred on the last argument. Three items 10 apart around 100
    // put item 0 at 90; two around 0 put item 1 at 5.
    EXPECT_FLOAT_EQ(CommonUtil::getPosX(3, 10, 0, 100), 90);
    EXPECT_FLOAT_EQ(CommonUtil::getPosX(2, 10, 1, 0), 5);
    EXPECT_EQ(CommonUtil::charToAsc("A"), 65);
    EXPECT_FLOAT_EQ(CommonUtil::twoObjDistance_3D(0, 0, 0, 1, 2, 2), 3);
    EXPECT_FLOAT_EQ(CommonUtil::twoObjDistance_2D(0, 0, 3, 4), 5);
}

TEST(CommonUtilTest, ClockFunctionsFollowTheInjectedClock) {
    const auto stamp = std::chrono::seconds(1709251200);  // 2024-03-01 00:00:00 UTC
    testsupport::ClockAt clock(
        [&] { return GameClock::Clock::time_point(stamp + std::chrono::milliseconds(250)); });
    EXPECT_EQ(CommonUtil::getTimeStamp_Second(), 1709251200);
    EXPECT_EQ(CommonUtil::getTimeStamp_Millisecond(), 1709251200250);
    const auto beijing = CommonUtil::localTimeToBeiJing();
    // Beijing is eight hours ahead of UTC, so midnight UTC reads 08:00 whatever time zone the
    // machine uses.
    EXPECT_EQ(beijing, (LocalDateTime{2024, 3, 1, 8, 0, 0}));
    // The date for a stamp may depend on the local zone, so two routes to the same stamp are
    // compared instead of a fixed date.
    EXPECT_EQ(CommonUtil::StampToDateTime(1709251200),
              CommonUtil::StampToDateTime(CommonUtil::getTimeStamp_Second()));
    EXPECT_GE(CommonUtil::getCurMonthAllDays(), 28);

    // The query answers in bytes and the result is in whole units of 1048576, so the 5 extra bytes
    // are dropped.
    CommonUtil::SetAvailableMemoryQuery([] { return std::int64_t{3} * 1048576 + 5; });
    EXPECT_EQ(CommonUtil::GetAvailableMemory(), 3);
    CommonUtil::SetAvailableMemoryQuery(nullptr);
    EXPECT_GT(CommonUtil::GetAvailableMemory(), 0) << "the desktop reads the kernel's figure";
}

}  // namespace
}  // namespace arcroll
