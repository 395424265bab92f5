/*
 * Runs coroutine tasks on a component and checks in which frame each wait ends and what stops a
 * task. Runner holds the scripted coroutines. A test hands one to startTask, steps the engine with
 * frames(), and compares the recorded steps, which carry the frame number. Inside the tests,
 * runner->log is that record, while plain log is the fixture's capture of engine messages. The
 * remaining task count shows whether a stopped or failed task was also dropped by the scene.
 */
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Task.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

// Runs scripted tasks and records when each step happened.
class Runner : public Component {
public:
    std::vector<std::string> log;
    bool flag = false;
    // Being static, it can be read once the runner is destroyed. It also keeps its value between
    // tests, so a test that reads it must set it to 0 first.
    static inline int ticksEver = 0;  // outlives the runner

    Task waitsScaled(double seconds) {
        // Logged ahead of the first co_await, which tells a task that began and is still waiting
        // from one that never ran.
        log.push_back("begin");
        co_await waitSeconds(seconds);
        log.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Task waitsRealtime(double seconds) {
        co_await waitRealtime(seconds);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Task ticks() {
        for (;;) {
            co_await nextFrame();
            log.push_back("tick@" + std::to_string(Time::frameCount()));
            ++ticksEver;
        }
    }
    Task waitsForFlag() {
        // The condition reads flag through this, so the runner has to exist for as long as the
        // wait is being polled.
        co_await waitUntil([this] { return flag; });
        log.push_back("flag@" + std::to_string(Time::frameCount()));
    }
    Task inner() {
        co_await nextFrame();
        log.push_back("inner@" + std::to_string(Time::frameCount()));
        throw std::runtime_error("inner failed");
    }
    // An exception from the awaited task surfaces at the co_await and can be caught like one from
    // a plain call. C++ forbids co_await inside a catch handler, so the next wait comes after the
    // try block.
    Task outer() {
        try {
            co_await inner();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
        co_await nextFrame();
        log.push_back("outer@" + std::to_string(Time::frameCount()));
    }
    Task fails() {
        co_await nextFrame();
        throw std::runtime_error("task broke");
    }
};

class TaskTest : public scenetest::SceneTest {
protected:
    Runner* runner = GameObject::create("runner")->addComponent<Runner>();
};

struct WaitCase {
    const char* name;
    float timeScale;
    bool realtime;
    std::string
        expected;  // frame at which the wait of 1 s (frames of 0.25 s) ends; empty: never within 8 frames
};

class WaitTest : public TaskTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ScaledAndUnscaledWaits) {
    const WaitCase& c = GetParam();
    // Set before the task starts, so the whole wait runs at this scale. At scale 2 a 0.25 s frame
    // counts as 0.5 s and 1 s is over at frame 2; at scale 0 scaled time stands still. Realtime
    // waits ignore the scale and need 1 / 0.25 = 4 frames.
    Time::setTimeScale(c.timeScale);
    runner->startTask(c.realtime ? runner->waitsRealtime(1.0) : runner->waitsScaled(1.0));
    // Eight frames are 2 s of real time, twice the longest finite wait in the cases, so a wait
    // still open by then is taken as never ending.
    frames(8, 0.25);
    std::vector<std::string> expected;
    if (!c.realtime) {
        expected.push_back("begin");  // runs at once up to the first wait
    }
    if (!c.expected.empty()) {
        expected.push_back(c.expected);
    }
    EXPECT_EQ(runner->log, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitTest,
                         ::testing::Values(WaitCase{"ScaledNormal", 1.0f, false, "scaled@4"},
                                           WaitCase{"ScaledDouble", 2.0f, false, "scaled@2"},
                                           WaitCase{"ScaledPaused", 0.0f, false, ""},
                                           WaitCase{"RealtimePaused", 0.0f, true, "real@4"},
                                           WaitCase{"RealtimeDouble", 2.0f, true, "real@4"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(TaskTest, NextFrameAndWaitUntilResumeInTheTaskStage) {
    runner->startTask(runner->ticks());
    runner->startTask(runner->waitsForFlag());
    frames(2);
    // Set between frames 2 and 3, so the condition is first seen true in frame 3. Both tasks
    // resume in that frame, in the order they were started.
    runner->flag = true;
    frames(1);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"tick@1", "tick@2", "tick@3", "flag@3"}));
}

TEST_F(TaskTest, TasksStopWithTheirOwner) {
    Runner::ticksEver = 0;
    runner->startTask(runner->ticks());
    frames(1);
    destroy(runner);
    frames(2);  // the destroy happened between frames: not a single resume more
    // The one tick is from frame 1, before the destroy.
    EXPECT_EQ(Runner::ticksEver, 1);
    EXPECT_EQ(engine.scene().taskCount(), 0u);
}

TEST_F(TaskTest, OwnerDestroyedByItsOwnTaskStopsItWithoutCrashing) {
    struct SelfEnding : Component {
        int steps = 0;
        Task run() {
            for (;;) {
                ++steps;
                if (steps == 2) {
                    // Reached on the second pass, when a frame resumes the coroutine. After this
                    // call the body reads no more fields and goes straight to the next co_await,
                    // where it suspends.
                    destroy(gameObject());  // the frame is still running this coroutine
                }
                co_await nextFrame();
            }
        }
    };
    auto* c = GameObject::create("self")->addComponent<SelfEnding>();
    Ref<SelfEnding> ref(c);
    c->startTask(c->run());
    frames(4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.scene().taskCount(), 0u);
}

TEST_F(TaskTest, DeactivationStopsTasksButDisablingDoesNot) {
    runner->startTask(runner->ticks());
    runner->setEnabled(false);
    frames(1);
    // The one entry is the tick of frame 1, which came although the component was disabled.
    EXPECT_EQ(runner->log.size(), 1u);
    runner->gameObject()->setActive(false);
    frames(1);
    runner->gameObject()->setActive(true);
    frames(1);
    // Still one entry: activating the object again does not bring back the tasks that its
    // deactivation ended.
    EXPECT_EQ(runner->log.size(), 1u);
    EXPECT_FALSE(runner->startTask(Task{}));  // nothing to run
}

TEST_F(TaskTest, ExplicitStopAndStopAll) {
    TaskHandle a = runner->startTask(runner->ticks());
    runner->startTask(runner->waitsScaled(100));
    ASSERT_TRUE(a);
    runner->stopTask(a);
    frames(1);
    // The ticking task was stopped before its first frame and left no entry; "begin" belongs to
    // the 100 s wait, which is the one task still counted.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(engine.scene().taskCount(), 1u);
    runner->stopAllTasks();
    frames(1);
    EXPECT_EQ(engine.scene().taskCount(), 0u);
}

TEST_F(TaskTest, AwaitingATaskRunsItAndPassesItsFailureUp) {
    runner->startTask(runner->outer());
    frames(3);
    // Frame 1 resumes inner, which logs and throws; outer catches that in the same frame and then
    // waits for frame 2. The third frame would show any extra step.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"inner@1", "caught inner failed", "outer@2"}));
}

TEST_F(TaskTest, AnUncaughtFailureIsLoggedWithTheOwner) {
    runner->startTask(runner->fails());
    frames(2);
    EXPECT_TRUE(log.contains("Runner.task", "task broke"));
    EXPECT_EQ(engine.scene().taskCount(), 0u);
}

TEST_F(TaskTest, InactiveOwnerCannotStartATask) {
    runner->gameObject()->setActive(false);
    // The refused start returns an empty handle and leaves a message that mentions startTask.
    EXPECT_FALSE(runner->startTask(runner->ticks()));
    EXPECT_TRUE(log.contains("startTask"));
}

}  // namespace
