// The bridge's messages: which one does what, and what malformed ones do.

#include <cmath>
#include <string>
#include <thread>

#include "AdsFixture.h"
#include "engine/scene/MessageBus.h"
#include "game/ads/AdAudioPause.h"
#include "game/ads/AdMessageHandlers.h"
#include "game/ads/AdSdkUtils.h"
#include "game/ads/RevenueHelper.h"
#include "game/data/EMessageType.h"

namespace arcroll::adtest {
namespace {

// Starts a test from a known bridge state: a fresh manager, both pause flags off, and the
// subscribers AdMessageHandlers installs. The tests then feed JSON text through message() and read
// the effects from the recorder, GameData, Preferences and the static fields of AdsManager.
class SdkMessages : public AdsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since the lines below replace state on top of it.
        AdsFixture::SetUp();
        AdsManager::adMgr = std::make_unique<AdnManager>();
        // This value comes back as the "placement" of a native ad's impression, which the native
        // hide test checks.
        AdsManager::adMgr->showType = "keyNative";
        // The subscriber lists are static and outlive a test, so they are emptied before the
        // game's handlers are added. Without this, callbacks of an earlier test, whose captured
        // locals are gone, could still run.
        SdkCallback::ClearSubscribers();
        AdMessageHandlers::Subscribe();
        AdsManager::pauseOnOther = false;
        AdsManager::pauseOnNonative = false;
    }
    // Builds a message by joining text, with nothing escaped. A non-empty extra must therefore
    // start with its own comma and be valid JSON members: ad(10, "nativeAd",
    // R"(,"revenue":0.004)") gives
    // {"type":10,"adType":"nativeAd","adUnitId":"u1","revenue":0.004}.
    static std::string ad(int type, const std::string& kind, const std::string& extra = "") {
        return "{\"type\":" + std::to_string(type) + ",\"adType\":\"" + kind + "\",\"adUnitId\":\"u1\"" +
               extra + "}";
    }
    // Reads the running total back from storage, so a check on it covers what was added up over
    // several messages and not just the last event sent.
    double allTime() const { return RevenueHelper::StoredTotal("Total_All_Ads_Revenue"); }
};

// One message, and the main-stream events it must send (in order) and no others.
struct HandlerCase {
    // Becomes the end of the test's name through the lambda at the end of the table, so it must be
    // unique there and hold only letters, digits or underscores.
    const char* name;
    std::string json;
    // An empty list is a real expectation: the message must send nothing.
    std::vector<std::string> events;
};

// SdkMessages already brings gtest's Test base, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class HandlerTable : public SdkMessages, public ::testing::WithParamInterface<HandlerCase> {};

// Compares the whole list of names, so a missing, extra or reordered event fails as surely as a
// wrong one.
TEST_P(HandlerTable, SendsExactlyItsEvents) {
    message(GetParam().json);
    std::vector<std::string> sent;
    for (const auto& e : recorder->events)
        sent.push_back(e.name);
    EXPECT_EQ(sent, GetParam().events);
}

// The event depends on type and adType together: type 1 sends a request event for native,
// interstitial and reward ads but none for banner or open ads. Types 4 and 9 are known to send
// nothing. The type itself is read leniently but not rounded: the text " 0 " counts as 0, while
// 0.5 matches no type and must not fall to 0, which would report an init.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandlerTable,
    ::testing::Values(
        HandlerCase{"Init", R"({"type":0})", {"ad_mediation_init_success"}},
        HandlerCase{"LoadNative", R"({"type":1,"adType":"nativeAd","adUnitId":"n"})", {"ad_native_request"}},
        HandlerCase{"LoadInter", R"({"type":1,"adType":"interstitialAd"})", {"ad_inter_request"}},
        HandlerCase{"LoadReward", R"({"type":1,"adType":"rewardAd"})", {"ad_reward_request"}},
        HandlerCase{"LoadBanner", R"({"type":1,"adType":"bannerAd"})", {}},
        HandlerCase{"LoadOpen", R"({"type":1,"adType":"openAd"})", {}},
        HandlerCase{
            "FailInter", R"({"type":3,"adType":"interstitialAd","adError":"x"})", {"ad_inter_request_fail"}},
        HandlerCase{
            "FailReward", R"({"type":3,"adType":"rewardAd","adError":"x"})", {"ad_reward_request_fail"}},
        HandlerCase{"FailNative", R"({"type":3,"adType":"nativeAd","adError":"x"})", {}},
        HandlerCase{"LoadedNative", R"({"type":2,"adType":"nativeAd"})", {"ad_native_load_success"}},
        HandlerCase{"LoadedInter", R"({"type":2,"adType":"interstitialAd"})", {"ad_inter_request_success"}},
        HandlerCase{"LoadedReward", R"({"type":2,"adType":"rewardAd"})", {"ad_reward_request_success"}},
        HandlerCase{"LoadedOpen", R"({"type":2,"adType":"openAd"})", {}},
        HandlerCase{"ShowNative", R"({"type":5,"adType":"nativeAd"})", {"ad_native_show_success"}},
        HandlerCase{"ShowInter", R"({"type":5,"adType":"interstitialAd"})", {"ad_inter_show_success"}},
        HandlerCase{"ShowReward", R"({"type":5,"adType":"rewardAd"})", {"ad_reward_show_success"}},
        HandlerCase{"HideNative", R"({"type":6,"adType":"nativeAd"})", {"ad_native_hide"}},
        HandlerCase{"HideReward", R"({"type":6,"adType":"rewardAd"})", {"ad_reward_close"}},
        HandlerCase{"ClickNative", R"({"type":7,"adType":"nativeAd"})", {"ad_native_click"}},
        HandlerCase{"ClickReward", R"({"type":7,"adType":"rewardAd"})", {"ad_reward_click"}},
        HandlerCase{"RewardGet", R"({"type":8,"adType":"rewardAd"})", {"ad_reward_given"}},
        HandlerCase{"RevenueBanner", R"({"type":10,"adType":"bannerAd","revenue":0.001})", {"ad_impression"}},
        HandlerCase{"RevenueNative", R"({"type":10,"adType":"nativeAd","revenue":0.001})", {"ad_impression"}},
        HandlerCase{"PreloadOk", R"({"type":11,"adType":"rewardAd"})", {"ad_reward_preload_succeed"}},
        HandlerCase{"PreloadFail", R"({"type":12,"adType":"rewardAd"})", {"ad_reward_preload_fail"}},
        HandlerCase{"Exhausted", R"({"type":13,"adType":"rewardAd"})", {"ad_reward_preload_exhausted"}},
        HandlerCase{"DoShowIgnored", R"({"type":4,"adType":"nativeAd"})", {}},
        HandlerCase{"ResultIgnored", R"({"type":9,"adType":"rewardAd"})", {}},
        HandlerCase{"NoType", R"({"adType":"rewardAd"})", {}},
        HandlerCase{"UnknownType", R"({"type":77,"adType":"rewardAd"})", {}},
        HandlerCase{"UnknownKind", R"({"type":5,"adType":"holoAd"})", {}},
        HandlerCase{"TypeAsText", R"({"type":" 0 "})", {"ad_mediation_init_success"}},
        HandlerCase{"TypeFraction", R"({"type":0.5})", {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Messages that are not what the bridge sends: each is dropped or read with defaults, nothing breaks.
TEST_F(SdkMessages, MalformedMessagesAreDroppedOrReadWithDefaults) {
    // Three groups are mixed here: text that is no JSON object, a type that can't be read as a
    // number, and a revenue that is missing, not a number, negative or not finite. The entry with
    // bytes \xff\xfe has type 0 but is invalid UTF-8. The last entry is well-formed with type 0,
    // but its padding is 1,048,576 characters long, and it is expected to be dropped as well.
    const std::vector<std::string> hostile = {
        "",
        "not json",
        "[1,2,3]",
        "42",
        "null",
        R"({"type":)",
        std::string("{\"type\":0,\"adType\":\"\xff\xfe\"}"),
        R"({"type":[0]})",
        R"({"type":{"v":0}})",
        R"({"type":1e999})",
        R"({"type":10,"adType":"bannerAd","revenue":"NaN"})",
        R"({"type":10,"adType":"bannerAd","revenue":-0.5})",
        R"({"type":10,"adType":"bannerAd","revenue":"1e400"})",
        R"({"type":10,"adType":"bannerAd","revenue":"Infinity"})",
        R"({"type":10,"adType":"bannerAd"})",
        R"({"type":10,"adType":"bannerAd","revenue":true})",
        "{\"type\":0,\"pad\":\"" + std::string(1 << 20, 'x') + "\"}",
    };
    // The messages run one after another without a reset, so the checks below cover the sum of
    // their effects.
    for (const auto& text : hostile) {
        message(text);
    }
    // Several entries hold a 0 as their type, some wrapped as [0] or {"v":0}. A count of zero
    // shows that these are not unwrapped and that the damaged or oversized ones are not acted on
    // in part.
    EXPECT_EQ(recorder->count(recorder->events, "ad_mediation_init_success"), 0u);
    EXPECT_EQ(recorder->count(recorder->events, "ad_impression"), 0u);
    EXPECT_EQ(allTime(), 0.0);
    // Stricter than comparing with zero: even writing a total of 0 would create the key and fail
    // here.
    EXPECT_FALSE(engine::Preferences::hasKey("Total_Ads_Revenue"));
}

// Covers grouping commas, surrounding spaces, exponents and plain JSON numbers, for both revenue
// and precision.
TEST_F(SdkMessages, NumbersReadInAnyStyleAndHugeOnesAreKeptExactly) {
    message(R"({"type":10,"adType":"bannerAd","revenue":"1,000.5","precision":"2"})");
    message(R"({"type":10,"adType":"bannerAd","revenue":" 0.25 ","precision":"3.0"})");
    message(R"({"type":10,"adType":"bannerAd","revenue":"2.5E-1","precision":1})");
    message(R"({"type":10,"adType":"bannerAd","revenue":1000000})");
    // 1000.5 + 0.25 + 0.25 + 1000000 = 1001001, so one value misread or skipped changes the total.
    EXPECT_DOUBLE_EQ(allTime(), 1001001.0);
    const Recorded* impression = recorder->last(recorder->events, "ad_impression");
    ASSERT_NE(impression, nullptr);
    EXPECT_EQ(std::get<double>(impression->get("adrevenue")), 1000000.0);
    // The last message has no precision, and a missing one is reported as -1.
    EXPECT_EQ(std::get<int>(impression->get("precision")), -1);
    // The event before the last belongs to the 2.5E-1 message, whose precision is the JSON number
    // 1 rather than text.
    EXPECT_EQ(std::get<int>(recorder->events[recorder->events.size() - 2].get("precision")), 1);
}

// Follows one interstitial from show (type 5) to hide (type 6). The show stops the time scale and
// the sound and raises the shown count; the hide must undo the first two.
TEST_F(SdkMessages, AnAdOnScreenHoldsSoundAndClockUntilItsHide) {
    message(ad(5, "interstitialAd"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(AdAudioPause::IsPaused());
    EXPECT_EQ(GameData::UserAdiShowCount(), 1);
    // A show is reported to the Firebase and Adjust streams too, once each, beside the main
    // stream.
    EXPECT_EQ(recorder->count(recorder->firebase, "adi_show_success"), 1u);
    EXPECT_EQ(recorder->count(recorder->adjust, "adi_show_success"), 1u);
    ASSERT_FALSE(recorder->userSets.empty());
    EXPECT_EQ(recorder->userSets.back().first, "adiCount");
    // Both flags are raised by hand so that the checks after the hide can see them cleared. A
    // native hide treats pauseOnNonative differently, as the next test shows.
    AdsManager::pauseOnOther = AdsManager::pauseOnNonative = true;
    bool closed = false;
    AdsManager::adMgr->callBack = [&] { closed = true; };
    message(ad(6, "interstitialAd"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(AdAudioPause::IsPaused());
    EXPECT_FALSE(AdsManager::pauseOnOther);
    EXPECT_FALSE(AdsManager::pauseOnNonative);
    EXPECT_TRUE(closed);
    closed = false;
    // The second hide has no show before it. The flag was lowered first, so it can rise only if
    // the used callback is still stored.
    message(ad(6, "interstitialAd"));
    EXPECT_FALSE(closed) << "a close callback belongs to one ad";
}

// The click flag is set by a click, survives the hide, and is cleared by the next native revenue
// message. The two rounds below differ in the click, so the flag ends at 1 after the first and 0
// after the second.
TEST_F(SdkMessages, ANativeHideKeepsTheClickFlagOnlyAfterAClick) {
    int nativeCloses = 0;
    const auto token = engine::MessageBus::shared().addListener(EMessageType::NativeClose,
                                                                [&](const std::any&) { ++nativeCloses; });
    AdsManager::pauseOnNonative = true;
    message(ad(5, "nativeAd"));
    message(ad(10, "nativeAd", R"(,"revenue":0.004)"));
    message(ad(7, "nativeAd"));
    EXPECT_EQ(GameData::LastNativeIsClick(), 1);
    message(ad(6, "nativeAd"));
    EXPECT_EQ(GameData::LastNativeIsClick(), 1);
    EXPECT_TRUE(AdsManager::pauseOnNonative) << "a native ad's hide leaves pauseOnNonative";
    // The next native ad is paid for (which clears the click) and closed without a click.
    message(ad(10, "nativeAd", R"(,"revenue":0.003)"));
    message(ad(6, "nativeAd"));
    EXPECT_EQ(GameData::LastNativeIsClick(), 0);
    EXPECT_EQ(nativeCloses, 2);
    // Asked with an empty unit and with "u1", the count is the same here because both ads used
    // that unit.
    EXPECT_EQ(GameData::GetNativeCnt(""), 2);
    EXPECT_EQ(GameData::GetNativeCnt("u1"), 2);
    // The last revenue is kept as text, so it is compared with "0.003" and not with a number.
    EXPECT_EQ(GameData::LastNativeRevenue(), "0.003");
    const Recorded* impression = recorder->last(recorder->events, "ad_impression");
    ASSERT_NE(impression, nullptr);
    EXPECT_EQ(std::get<std::string>(impression->get("placement")), "keyNative");
    // By the second revenue message one ad had been shown and one hidden, yet countAll is already
    // 2: it follows the paid impressions.
    EXPECT_EQ(std::get<int>(impression->get("countAll")), 2);
    // The bus is shared and the listener captures a local by reference, so it has to be removed
    // before the test returns.
    engine::MessageBus::shared().removeListener(token);
}

// Two revenue messages with different values come first, so the test can tell the latest from the
// first.
TEST_F(SdkMessages, HidesAndClicksCarryTheLastRevenueMessagesValues) {
    message(
        R"({"type":10,"adType":"nativeAd","revenue":0.001,"adNetwork":"A","adUnitId":"u1","displayName":"N1"})");
    message(
        R"({"type":10,"adType":"nativeAd","revenue":0.002,"adNetwork":"B","adUnitId":"u2","displayName":"N2"})");
    AdCallbackInfo seen;
    // Copies the info out, since the reference is not to be relied on after the call.
    SdkCallback::onAdClickEvent.push_back([&](const AdCallbackInfo& info) { seen = info; });
    // The click brings its own revenue 9, network "Z" and unit "z". None of these may reach
    // subscribers; they get 0.002, "B" and "u2" from the second revenue message.
    message(R"({"type":7,"adType":"nativeAd","revenue":9,"adNetwork":"Z","adUnitId":"z"})");
    EXPECT_EQ(seen.revenue, 0.002);
    EXPECT_EQ(seen.adNetwork, "B");
    EXPECT_EQ(seen.adUnitId, "u2");
    // adFormat is filled from the message's displayName.
    EXPECT_EQ(seen.adFormat, "N2");
    const SdkCallback* receiver = SdkCallback::Instance();
    EXPECT_EQ(receiver->adtype, "nativeAd");
    EXPECT_EQ(receiver->adrevenue, 0.002);
}

TEST_F(SdkMessages, AnAdLoadTellsTheLoadingScreenFirst) {
    std::vector<std::string> order;
    const auto token = engine::MessageBus::shared().addListenerOf<std::string>(
        EMessageType::AdLoadSucceed, [&](const std::string& kind) { order.push_back("bus:" + kind); });
    // Inserted at the front of the list, so even the first subscriber to run is seen to come after
    // the bus message.
    SdkCallback::onAdLoadSuccessEvent.insert(SdkCallback::onAdLoadSuccessEvent.begin(),
                                             [&](const AdCallbackInfo&) { order.push_back("subscriber"); });
    message(ad(2, "openAd"));
    EXPECT_EQ(order, (std::vector<std::string>{"bus:openAd", "subscriber"}));
    engine::MessageBus::shared().removeListener(token);
}

TEST_F(SdkMessages, AFailingSubscriberDoesNotStopTheOthers) {
    int after = 0;
    // The throwing subscriber is put first. If its exception ended the round, both the game's own
    // handler and the one added last would be skipped, and both checks below would fail.
    SdkCallback::onAdInitEvent.insert(SdkCallback::onAdInitEvent.begin(),
                                      [](const AdCallbackInfo&) { throw std::runtime_error("boom"); });
    SdkCallback::onAdInitEvent.push_back([&](const AdCallbackInfo&) { ++after; });
    message(R"({"type":0})");
    EXPECT_EQ(after, 1);
    EXPECT_EQ(recorder->count(recorder->events, "ad_mediation_init_success"), 1u);
}

// Messages handed in from other threads run on the main thread, in order, once each.
TEST_F(SdkMessages, MessagesFromOtherThreadsRunOnTheMainThreadInOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    // The vector has no lock. That holds because the callback runs where the queue is drained, and
    // the checks below require this to be the main thread.
    SdkCallback::onAdLoadEvent.push_back(
        [&](const AdCallbackInfo&) { ranOn.push_back(std::this_thread::get_id()); });
    std::vector<std::thread> senders;
    // Four threads with 50 calls each make the 200 runs expected below.
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                AdsEventExecutor::ExecuteInUpdate(
                    [] { SdkCallback::Instance()->OnMsgCallback(R"({"type":1,"adType":"bannerAd"})"); });
            }
        });
    }
    // Joining before the frame means all 200 calls are queued by then, so a single frame has to
    // drain them.
    for (auto& s : senders)
        s.join();
    EXPECT_TRUE(ranOn.empty()) << "nothing runs before the frame";
    runFrames(1);
    ASSERT_EQ(ranOn.size(), 200u);
    for (auto id : ranOn)
        EXPECT_EQ(id, mainThread);
    // A further frame must add nothing, which shows that calls leave the queue once run.
    runFrames(1);
    EXPECT_EQ(ranOn.size(), 200u);
}

// A default is returned for a missing, null or unreadable value. Defaults are chosen to differ
// from the stored value where there is one, so a result shows which of the two was used.
TEST(AdSdkUtils, TypedReadsTakeTheirDefaults) {
    const auto dict = nlohmann::json::parse(
        R"({"s":"abc","n":" 1,234.5 ","i":"7","f":"3.0","big":"99999999999","b":"TRUE","z":0,"nul":null,"arr":[1]})");
    EXPECT_EQ(AdSdkUtils::GetStringFromDictionary(dict, "s"), "abc");
    // A number asked for as text is converted, while an array, below, is not and gives the
    // default.
    EXPECT_EQ(AdSdkUtils::GetStringFromDictionary(dict, "z"), "0");
    EXPECT_EQ(AdSdkUtils::GetStringFromDictionary(dict, "arr", "d"), "d");
    EXPECT_EQ(AdSdkUtils::GetDoubleFromDictionary(dict, "n", -1), 1234.5);
    EXPECT_EQ(AdSdkUtils::GetDoubleFromDictionary(dict, "s", -1), -1);
    EXPECT_EQ(AdSdkUtils::GetIntFromDictionary(dict, "i", -1), 7);
    // "3.0" is accepted as an integer because it has no fractional part.
    EXPECT_EQ(AdSdkUtils::GetIntFromDictionary(dict, "f", -1), 3);
    // 99999999999 is above the 32-bit limit of 2147483647. The int read gives its default instead
    // of a cut-off number, and the long read below gets the full value.
    EXPECT_EQ(AdSdkUtils::GetIntFromDictionary(dict, "big", -1), -1);
    EXPECT_EQ(AdSdkUtils::GetLongFromDictionary(dict, "big", -1), 99999999999LL);
    EXPECT_EQ(AdSdkUtils::GetIntFromDictionary(dict, "nul", -1), -1);
    EXPECT_TRUE(AdSdkUtils::GetBoolFromDictionary(dict, "b", false));
    // The number 0 reads as false; the default is true, so this can't be the default.
    EXPECT_FALSE(AdSdkUtils::GetBoolFromDictionary(dict, "z", true));
    EXPECT_TRUE(AdSdkUtils::GetBoolFromDictionary(dict, "missing", true));
    EXPECT_EQ(AdSdkUtils::GetFloatFromDictionary(dict, "missing", 2.5f), 2.5f);
    // A container that is not an object is treated as one without the key.
    EXPECT_EQ(AdSdkUtils::GetDoubleFromDictionary(nlohmann::json::array(), "n", -1), -1);
}

}  // namespace
}  // namespace arcroll::adtest
