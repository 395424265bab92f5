// The game's analytics facades over the engine's hub: the start of the main
// stream, Firebase's readiness, Adjust's tokens, the helpers around them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/analytics/Analytics.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/analytics/Event.h"
#include "game/analytics/FirebaseSDK.h"
#include "game/core/GameLog.h"
#include "game/data/GameData.h"
#include "game/startup/StartupScene.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/NginxServer.h"

namespace arcroll {
namespace {

namespace Analytics = engine::analytics::Analytics;
using engine::analytics::Properties;

// Every event the hub commits, as its JSON object.
class RecordingSink : public engine::analytics::EventSink {
public:
    void record(const engine::analytics::AnalyticsEvent&, const std::string& jsonText) override {
        // Parsing the text, and not reading the event struct, makes the tests check the JSON that
        // the hub hands to its sinks.
        events.push_back(nlohmann::json::parse(jsonText));
    }
    // "kind:name" of each event of `service`, in order.
    std::vector<std::string> names(const std::string& service) const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            // The [] operator on a const JSON object needs the key to exist, so committed events
            // must carry service, kind and name.
            if (e["service"] == service) {
                out.push_back(e["kind"].get<std::string>() + ":" + e["name"].get<std::string>());
            }
        }
        return out;
    }
    // Gives the first event of that name from any service, or null. The pointer goes into the
    // events vector, so it is good only until the next event is recorded or the list is cleared.
    const nlohmann::json* find(const std::string& name) const {
        for (const auto& e : events) {
            if (e["name"] == name) {
                return &e;
            }
        }
        return nullptr;
    }
    std::vector<nlohmann::json> events;
};

// Runs the real hub and a real engine on a hand-driven clock, with two recorders: sink for
// committed events and log for log lines. Tests create the analytics objects themselves, because
// several need calls or settings in place before that.
class AnalyticsServices : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs on an environment
        // that is not ready.
        ASSERT_TRUE(env.ready());
        engine::EngineOptions options;
        // With a fixed step and a manual clock, a frame is 1/60 s of game time however long it
        // really takes.
        options.fixedStep = 1.0 / 60.0;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        OpenAnalyticsHub();
        Analytics::addSink(sink);
        logToken =
            engine::Log::addSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
        // Some expected lines are written at debug level and would be missing at a quieter one.
        GameLog::DebugLevel = GameLog::EDebugLevel::Debug;
    }
    // The log sink captures this fixture, so it is removed first. The engine goes before the hub,
    // so that anything its objects send while being destroyed still finds the hub open.
    void TearDown() override {
        engine::Log::removeSink(logToken);
        engine.reset();
        Analytics::close();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step();
        }
    }
    // Matches part of a line, so prefixes added by the logger don't matter.
    bool logged(const std::string& line) const {
        return std::find_if(log.begin(), log.end(), [&](const std::string& l) {
                   return l.find(line) != std::string::npos;
               }) != log.end();
    }
    // Runs frames until Firebase has its answer (its check runs on a thread of its own), for at most
    // 20 s of real time.
    bool firebaseSettled() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            const FirebaseSDK* sdk = FirebaseSDK::Instance();
            // The status is read before the frame runs. If the answer arrives during the frame,
            // the next pass picks it up and runs one more frame, so the status has been logged by
            // the time this returns true.
            const bool settled = sdk && sdk->firebaseStatus() != FirebaseSDK::Status::INIT;
            frames(1);  // a settled status is logged in this frame's update
            if (settled) {
                return true;
            }
            // Gives the checking thread real time to finish, since the manual clock alone would
            // not.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    testsupport::GameTestEnvironment env;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::vector<std::string> log;
    int logToken = 0;
};

// The order on the stream is install and start, then the user property set early, then the
// standard ones, then the early event. An event sent ahead of the user properties would break the
// comparison below.
TEST_F(AnalyticsServices, TheMainStreamStartsWithItsPropertiesThenSendsWhatWasTrackedBefore) {
    AnalyticDataHelper::Track(EventName::enter_ingame, {{"songname", 1001}});
    AnalyticDataHelper::UserSet("user_country", std::string("PT"));
    CreateAnalyticsObjects(ReadAnalyticProfile);
    // Creating the objects does not start the stream; the first frame does. The one entry is the
    // event, as the user property is held apart from this list.
    EXPECT_EQ(AnalyticDataHelper::reportDatas().size(), 1u) << "kept until the stream starts";
    frames(1);
    ASSERT_TRUE(AnalyticDataHelper::initialised());
    EXPECT_TRUE(AnalyticDataHelper::reportDatas().empty());
    EXPECT_EQ(sink->names("thinking"),
              (std::vector<std::string>{"track:app_install", "track:app_start", "user_set:user_country",
                                        "user_set:user_lt", "user_set:user_ab", "user_set:user_ram",
                                        "track:enter_ingame"}));
    const nlohmann::json* enter = sink->find("enter_ingame");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->at("properties"), (Properties{{"songname", 1001}}));
    const auto& supers = enter->at("superProperties");
    EXPECT_EQ(supers["abTest"], GameData::ABTestName());
    // Whole MiB by integer division: 8000000000 / 1048576 is 7629.
    EXPECT_EQ(supers["memoryRam"], 8000000000LL / (1024 * 1024));
    EXPECT_EQ(supers["lt"], GameData::UserRetentionDay());
    EXPECT_EQ(sink->find("user_ab")->at("properties")["user_ab"], GameData::ABTestName());
    EXPECT_TRUE(logged("DeviceId   " + Analytics::deviceId()));
    engine::GameObject* helper = engine::GameObject::find("AnalyticDataHelper");
    ASSERT_NE(helper, nullptr);
    EXPECT_NE(engine::GameObject::find("AnalyticDataHelper/ThinkingAnalytics"), nullptr);
    EXPECT_NE(engine::GameObject::find("AnalyticDataHelper/Adjust"), nullptr);

    // After the start, events go straight through, logged at debug level.
    AnalyticDataHelper::Track(EventName::cost_diamond, {{"way", std::string("unlockSong")}, {"value", 50}});
    frames(1);
    EXPECT_TRUE(logged("[ThinkingAnalytics] cost_diamond"));
    EXPECT_EQ(sink->events.back()["properties"], (Properties{{"way", "unlockSong"}, {"value", 50}}));

    // Adjust carries the stream's distinct id on every event.
    engine::Config::set("adjustToken_adi_show_success", "ab12cd");
    AnalyticHelper::AdjustEvent(Event_Adjust_Type::adi_show_success);
    frames(1);
    const nlohmann::json* adjust = sink->find("adi_show_success");
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->at("service"), "adjust");
    EXPECT_EQ(adjust->at("properties")["token"], "ab12cd");
    EXPECT_EQ(adjust->at("superProperties")["ta_distinct_id"], Analytics::deviceId());

    // The stream starts once per process; the app's end goes with the hub's last commit.
    const std::size_t before = sink->events.size();
    // A second helper is started by hand. It must add nothing, or app_install and app_start would
    // be reported twice.
    AnalyticDataHelper().start();
    EXPECT_EQ(sink->events.size(), before);
}

TEST_F(AnalyticsServices, FirebaseDropsWhatComesBeforeItIsReadyAndTypesItsParameters) {
    CreateAnalyticsObjects(ReadAnalyticProfile);
    // No frame has run yet, so Firebase is not ready. The song id 1 marks this event, so it can be
    // told from the later one with 1003.
    AnalyticHelper::TrackEvent(EventDataType::click_replay, AnalyticProperties{{"song_id", 1}}, false);
    ASSERT_TRUE(firebaseSettled());
    EXPECT_EQ(FirebaseSDK::Instance()->firebaseStatus(), FirebaseSDK::Status::READY);
    EXPECT_TRUE(logged("(GameLog)=>初始化Firebase"));
    EXPECT_TRUE(logged("firebase初始化1:READY"));
    EXPECT_TRUE(logged("firebase初始化2:READY"));

    AnalyticHelper::TrackEvent(EventDataType::click_replay, AnalyticProperties{{"song_id", 1003}}, true);
    // One value of each supported type. The long is 2 to the power 40, which would not survive
    // being cut to 32 bits.
    AnalyticHelper::LogEvent("typed", {{"int", 7},
                                       {"long", std::int64_t{1} << 40},
                                       {"double", 2.5},
                                       {"bool", true},
                                       {"text", std::string("x")}});
    // The empty value sits beside a good one, which shows that the whole event is dropped and not
    // just the parameter.
    AnalyticHelper::LogEvent("missing", {{"song_id", 1}, {"gone", std::monostate{}}});
    // The name is built as show_shop_first. The next call lower-cases its text, so "Settlement"
    // becomes show_settlement.
    AnalyticHelper::FirstShowWndEvnet("shop");
    AnalyticHelper::SetLocaltion("Settlement");
    frames(1);
    EXPECT_EQ(sink->names("firebase"),
              (std::vector<std::string>{"track:click_replay", "track:typed", "track:show_shop_first",
                                        "track:show_settlement"}))
        << "the event before readiness is not sent, not even later; a missing value drops its event";
    // The int goes out as the text "1003", and the event gains a "u" entry that the caller did not
    // pass.
    EXPECT_EQ(sink->find("click_replay")->at("properties"), (Properties{{"song_id", "1003"}, {"u", "0"}}));
    // Ints become text and true becomes "True", while 64-bit integers and doubles stay numbers.
    EXPECT_EQ(sink->find("typed")->at("properties"), (Properties{{"int", "7"},
                                                                 {"long", std::int64_t{1} << 40},
                                                                 {"double", 2.5},
                                                                 {"bool", "True"},
                                                                 {"text", "x"}}));
    EXPECT_TRUE(logged("(Firebase) 上报事件 Event Object Name show_shop_first"));
    EXPECT_TRUE(logged("上报类型: click_replay  song_id -1003  "));
}

// An accepted token here has six characters in lower-case letters and digits. The refused ones are
// empty, upper-case or five characters long, and each must lead to no event at all.
TEST_F(AnalyticsServices, AdjustSendsOnlyWellFormedTokensFromTheSettings) {
    struct Case {
        const char* token;
        bool sent;
    };
    for (const Case c :
         {Case{"", false}, Case{"ab12cd", true}, Case{"AB12CD", false}, Case{"ab12c", false}}) {
        // Emptied for each token, so the size below counts this token's event alone.
        sink->events.clear();
        ASSERT_TRUE(engine::Config::set("adjustToken_total_ads_revenue_003", c.token));
        AnalyticHelper::AdjustEvent(Event_Adjust_Type::total_ads_revenue_003);
        frames(1);
        EXPECT_EQ(sink->events.size(), c.sent ? 1u : 0u) << "token \"" << c.token << "\"";
    }
    // Looks for the refused token, since reporting a bad setting is where one could slip into the
    // log.
    for (const auto& line : log) {
        EXPECT_EQ(line.find("AB12CD"), std::string::npos) << "tokens stay out of the log: " << line;
    }
    EXPECT_EQ(EventAdjustTypeText(Event_Adjust_Type::firstDay_total_ads_revenue_050),
              "firstDay_total_ads_revenue_050");
}

TEST_F(AnalyticsServices, DebugOnlyModeLogsAndKeepsNothing) {
    // The mode is in place before the objects exist and before the first frame starts the stream.
    engine::Config::set("thinkingMode", "2");
    CreateAnalyticsObjects(ReadAnalyticProfile);
    frames(2);
    AnalyticDataHelper::Track(EventName::enter_revive, {{"songname", 1002}});
    frames(1);
    // Not even app_install or app_start may reach the hub; the tracked event shows up in the log
    // instead, with its properties as JSON.
    EXPECT_TRUE(sink->names("thinking").empty());
    EXPECT_TRUE(logged("[ThinkingAnalytics] track enter_revive {\"songname\":1002}"));
}

TEST_F(AnalyticsServices, PlayerTypeSessionTimeAndTheCallbackRegistry) {
    // A stored 12 gives mUseType 1, not 12, and the stored number stays above zero. A stored 0
    // gives mUseType 0.
    engine::Preferences::setInt("user_type", 12);
    AnalyticHelper::Initialize();
    EXPECT_EQ(AnalyticHelper::mUseType, 1);
    EXPECT_GT(engine::Preferences::getInt("user_type", 0), 0);
    engine::Preferences::setInt("user_type", 0);
    AnalyticHelper::Initialize();
    EXPECT_EQ(AnalyticHelper::mUseType, 0);

    // The start is moved back 90 s instead of waiting. The duration is checked as at least 90,
    // because the calls take a little real time themselves.
    AnalyticHelper::startActiveTime = std::chrono::system_clock::now() - std::chrono::seconds(90);
    AnalyticHelper::OnApplicationPause(true);
    EXPECT_GE(engine::Preferences::getFloat("session_duration", 0.0f), 90.0f);
    const auto pausedAt = AnalyticHelper::lastActiveTime;
    AnalyticHelper::OnApplicationPause(false);
    EXPECT_EQ(AnalyticHelper::lastActiveTime, pausedAt) << "within 30 minutes the session goes on";
    // Puts the pause 31 minutes into the past, just over the limit. Resuming must then set a new
    // active time, later than the original pause.
    AnalyticHelper::lastActiveTime -= std::chrono::minutes(31);
    AnalyticHelper::OnApplicationPause(false);
    EXPECT_GT(AnalyticHelper::lastActiveTime, pausedAt);

    AnalyticHelper::StartLevel("1003");
    EXPECT_TRUE(logged("level_start 1003"));

    std::vector<int> seen;
    Event::registerEvent("ping", [&](const EventCallBackData& d) { seen.push_back(d.data_int); });
    // A second registration under the same name replaces the first. Sending 3 gives the single
    // value 30; with both kept, the list would be 3 and 30.
    Event::registerEvent("ping", [&](const EventCallBackData& d) { seen.push_back(d.data_int * 10); });
    Event::sendEvent("ping", EventCallBackData{3, "", true, nullptr});
    // An event nobody registered is logged and otherwise ignored.
    Event::sendEvent("pong");
    EXPECT_EQ(seen, std::vector<int>{30});
    EXPECT_TRUE(logged("没有此事件：pong"));
}

}  // namespace
}  // namespace arcroll
