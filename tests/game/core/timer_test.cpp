/*
 * Runs the frame timer, the daily refresh, the calendar-day comparison and the delay helper on a
 * manual clock. Tests add events, step quarter-second frames, and compare run times, counts and
 * what is left in the lists. Daily items depend on two clock readings: the one in force when the
 * item is added is stored in it, and a later one decides whether the day has changed. Tests
 * therefore set the calendar clock before adding and again before stepping.
 */
#include <algorithm>
#include <stdexcept>

#include "core_test_support.h"
#include "engine/scene/Time.h"
#include "game/core/CalendarDay.h"
#include "game/core/Timer.h"
#include "game/core/TimerUtil.h"

using namespace arcroll;

namespace {

class TimerTest : public coretest::EngineTest {
protected:
    TimerTest() { timer = Timer::Instance(); }
    // The calendar clock is set globally, so a test's fixed date is cleared here before it can
    // reach another test.
    ~TimerTest() override { CalendarDay::SetClock({}); }
    float now() const { return static_cast<float>(engine::Time::time()); }
    Timer* timer = nullptr;
};

TEST_F(TimerTest, RunsAtDelayThenEveryIntervalThenIsGone) {
    // Starting away from zero shows that the delay counts from the moment of adding: 0.5 + 1.0
    // gives 1.5, then two intervals of 0.5 follow.
    frames(2);  // t = 0.5
    std::vector<float> runs;
    timer->AddTimeEvent(std::make_shared<TimeEvent>(
        1.0f, [&] { runs.push_back(now()); }, 3, 0.5f));
    // Twelve frames reach 3.5 s, well past the third run at 2.5 s, so an extra run would show.
    frames(12);
    EXPECT_EQ(runs, (std::vector<float>{1.5f, 2.0f, 2.5f}));
    EXPECT_TRUE(timer->timeEventList.empty());
}

TEST_F(TimerTest, ZeroTimesNeverRunsAndNegativeTimesRunsForEver) {
    int never = 0;
    int forever = 0;
    timer->AddTimeEvent(std::make_shared<TimeEvent>(
        0.0f, [&] { ++never; }, 0, 0.25f));
    // With zero times the event is not even listed, so no frame is needed to drop it.
    EXPECT_TRUE(timer->timeEventList.empty());
    auto repeating = std::make_shared<TimeEvent>(
        0.5f, [&] { ++forever; }, -1, 0.5f);
    timer->AddTimeEvent(repeating);
    frames(40);  // 10 s: runs at 0.5, 1.0, ... 10.0
    EXPECT_EQ(never, 0);
    EXPECT_EQ(forever, 20);
    timer->RemoveTimeEvent(repeating);
    frames(4);
    EXPECT_EQ(forever, 20);
}

TEST_F(TimerTest, AListShortenedByAnActionEndsTheFramesWork) {
    int runsOfC = 0;
    bool dailyCalled = false;
    struct Daily : IDailyRefresh {
        bool* called;
        DateTime at;
        explicit Daily(bool* c) : called(c) {}
        DateTime AddTime() const override { return at; }
        void SetAddTime(DateTime t) override { at = t; }
        void OnDailyRefresh() override { *called = true; }
    };
    CalendarDay::SetClock([] { return CalendarDay::LocalTime(2026, 3, 1, 12); });
    timer->AddDailyRefreshEvent(std::make_shared<Daily>(&dailyCalled));
    CalendarDay::SetClock([] { return CalendarDay::LocalTime(2026, 3, 2, 12); });  // the refresh is due too

    // All three are due in the next frame. The 100 s interval keeps an event that was counted down
    // from running again within the test.
    auto a = std::make_shared<TimeEvent>(0.0f, nullptr, 2, 100.0f);
    auto b = std::make_shared<TimeEvent>(0.0f, nullptr, 2, 100.0f);
    auto c = std::make_shared<TimeEvent>(0.0f, nullptr, 2, 100.0f);
    c->action = [&] {
        ++runsOfC;
        timer->RemoveTimeEvent(a);
        timer->RemoveTimeEvent(b);
    };
    for (auto& e : {a, b, c}) {
        timer->AddTimeEvent(e);
    }
    frames(1);
    // C ran at index 2 and the list is now 1 long: C was not counted down, the daily walk was skipped.
    EXPECT_EQ(runsOfC, 1);
    EXPECT_EQ(c->times, 2);
    EXPECT_FALSE(dailyCalled);
    // C was not rescheduled either, so it runs again after 0.25 s in spite of its interval.
    // Nothing leaves the list this time, so its count drops from 2 to 1 and the daily walk is
    // reached.
    frames(1);
    EXPECT_EQ(runsOfC, 2);
    EXPECT_EQ(c->times, 1);
    EXPECT_TRUE(dailyCalled);
}

TEST_F(TimerTest, AFailingActionCountsAsRunAndTheOthersGoOn) {
    coretest::LogLines log;
    int after = 0;
    int failing = 0;
    timer->AddTimeEvent(std::make_shared<TimeEvent>(
        0.0f,
        [&] {
            ++failing;
            throw std::runtime_error("bad action");
        },
        1, 0.0f));
    timer->AddTimeEvent(std::make_shared<TimeEvent>(
        0.0f, [&] { ++after; }, 1, 0.0f));
    // One frame is enough for both events; the other two would show a retry of the failed one.
    frames(3);
    EXPECT_EQ(failing, 1);
    EXPECT_EQ(after, 1);
    const auto lines = log.take();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) {
        return l.second.find("Timer.Update") != std::string::npos &&
               l.second.find("bad action") != std::string::npos;
    }));
}

TEST_F(TimerTest, DailyRefreshFiresOnceOnALaterCalendarDay) {
    struct Daily : IDailyRefresh {
        int calls = 0;
        DateTime at;
        DateTime AddTime() const override { return at; }
        void SetAddTime(DateTime t) override { at = t; }
        void OnDailyRefresh() override { ++calls; }
    };
    auto daily = std::make_shared<Daily>();
    // The two clock readings are only 61 seconds apart but lie on different dates, and in
    // different years, so neither elapsed hours nor the day number alone could give the right
    // answer.
    CalendarDay::SetClock([] { return CalendarDay::LocalTime(2026, 12, 31, 23, 59, 0); });
    timer->AddDailyRefreshEvent(daily);
    timer->AddDailyRefreshEvent(daily);  // listed once
    EXPECT_EQ(timer->dailyRefreshList.size(), 1u);
    EXPECT_EQ(daily->at, CalendarDay::LocalTime(2026, 12, 31, 23, 59, 0));
    frames(2);
    EXPECT_EQ(daily->calls, 0);
    CalendarDay::SetClock([] { return CalendarDay::LocalTime(2027, 1, 1, 0, 0, 1); });
    // The second frame shows that the item left the list after its one call.
    frames(2);
    EXPECT_EQ(daily->calls, 1);
    EXPECT_TRUE(timer->dailyRefreshList.empty());
}

TEST(CalendarDayTest, OnlyTheLocalDateCounts) {
    using CalendarDay::IsNewerDay;
    using CalendarDay::LocalTime;
    // The rows cover one second across midnight, almost a whole day within one date, a step back,
    // and year and month ends where the day number falls from 31 to 1.
    const struct {
        DateTime earlier, later;
        bool newer;
    } rows[] = {
        {LocalTime(2026, 5, 1, 23, 59, 59), LocalTime(2026, 5, 2, 0, 0, 0), true},
        {LocalTime(2026, 5, 1, 0, 0, 0), LocalTime(2026, 5, 1, 23, 59, 59), false},
        {LocalTime(2026, 5, 2, 8), LocalTime(2026, 5, 1, 8), false},
        {LocalTime(2025, 12, 31, 12), LocalTime(2026, 1, 1, 1), true},
        {LocalTime(2026, 1, 31, 12), LocalTime(2026, 2, 1, 1), true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(IsNewerDay(r.earlier, r.later), r.newer);
    }
}

class TimerUtilTest : public coretest::EngineTest {};

TEST_F(TimerUtilTest, DelaysFireOnScaledTimeLastAddedFirst) {
    TimerUtil* util = TimerUtil::getInstance();
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->gameObject()->name(), "TimerUtil");
    EXPECT_EQ(TimerUtil::getInstance(), util);
    std::vector<std::string> calls;
    util->delayTime(0.5f, [&] { calls.push_back("first"); });
    // This callback adds to the list while the list is being worked through. The new delay must
    // not run in the same frame, which the list of two calls below checks.
    util->delayTime(0.5f, [&] {
        calls.push_back("second");
        util->delayTime(0.25f, [&] { calls.push_back("added in a callback"); });
    });
    util->delayTime(0.25f, nullptr);  // no callback: just removed
    frames(1);                        // 0.25
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(util->timerDataList.size(), 2u);
    frames(1);  // 0.5
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    // Four frames would cover the waiting 0.25 s delay four times over if it ran on unscaled time.
    engine::Time::setTimeScale(0.0f);
    frames(4);
    EXPECT_EQ(calls.size(), 2u);  // paused game time
    engine::Time::setTimeScale(1.0f);
    engine.scene().unloadAll();  // kept across scene changes
    frames(1);
    EXPECT_EQ(calls.back(), "added in a callback");
    EXPECT_TRUE(util->timerDataList.empty());
}

}  // namespace
