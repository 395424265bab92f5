/*
 * Checks that analytics calls made before the service is ready are kept, then sent once, with user
 * properties ahead of events and events in their original order. Recorder takes the service's
 * place and turns each call into a line of text, so a test can compare the whole sequence. The
 * helper's state is static, so the buffering test holds a GameState member for its duration.
 */
#include <gtest/gtest.h>

#include "game/analytics/AnalyticDataHelper.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll {
namespace {

class Recorder : public IAnalyticService {
public:
    void track(const std::string& eventName, const AnalyticProperties* properties) override {
        // The suffix separates no properties from some: a null pointer gives "track custom_event",
        // one property gives "track enter_ingame +1".
        log.push_back("track " + eventName + (properties ? " +" + std::to_string(properties->size()) : ""));
        if (properties)
            lastProperties = *properties;
    }
    void userSet(const std::string& name, const AnalyticValue&) override { log.push_back("set " + name); }
    std::vector<std::string> log;
    AnalyticProperties lastProperties;
};

class AnalyticDataHelperTest : public ::testing::Test {
protected:
    testsupport::GameState state;
};

TEST_F(AnalyticDataHelperTest, EventsBeforeTheStartAreSentInOrderAfterTheUserProperties) {
    AnalyticProperties props{{"songname", 1002}};
    AnalyticDataHelper::Track(EventName::enter_ingame, props);
    props.emplace_back("late", 1);  // the buffer holds what was given at the time
    AnalyticDataHelper::Track("custom_event");
    AnalyticDataHelper::UserSet("user_country", std::string("PT"));
    // Setting the same property again leaves one entry to send, as the log below shows.
    AnalyticDataHelper::UserSet("user_country", std::string("BR"));
    ASSERT_EQ(AnalyticDataHelper::reportDatas().size(), 2u);
    EXPECT_EQ(AnalyticDataHelper::reportDatas()[0].eventName, "enter_ingame");
    EXPECT_FALSE(AnalyticDataHelper::reportDatas()[1].datas);

    auto service = std::make_shared<Recorder>();
    AnalyticDataHelper::Initialise(service);
    EXPECT_TRUE(AnalyticDataHelper::initialised());
    AnalyticDataHelper::UserSet(EventName::adiCount, 3);
    AnalyticDataHelper::SendBuffered();
    // adiCount was set after Initialise yet precedes the buffered events, which wait for
    // SendBuffered.
    EXPECT_EQ(service->log, (std::vector<std::string>{"set user_country", "set adiCount",
                                                      "track enter_ingame +1", "track custom_event"}));
    EXPECT_TRUE(AnalyticDataHelper::reportDatas().empty());

    AnalyticDataHelper::Track(EventName::cost_diamond, {{"way", std::string("unlockSong")}, {"value", 50}});
    EXPECT_EQ(service->log.back(), "track cost_diamond +2");
    EXPECT_EQ(service->lastProperties[1].second, AnalyticValue(50));
    AnalyticDataHelper::SendBuffered();
    // Four lines from the start plus cost_diamond make five.
    EXPECT_EQ(service->log.size(), 5u) << "nothing is sent twice";
}

TEST(EventNameTest, NamesAreTheMemberNames) {
    EXPECT_EQ(EventNameText(EventName::adiCount), "adiCount");
    EXPECT_EQ(EventNameText(EventName::gain_diamond), "gain_diamond");
    EXPECT_EQ(EventNameText(EventName::nu_enter_overpage), "nu_enter_overpage");
    // 34 has no name, and the result is empty text.
    EXPECT_EQ(EventNameText(static_cast<EventName>(34)), "");
}

}  // namespace
}  // namespace arcroll
