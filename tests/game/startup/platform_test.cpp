// The device answers of the three platform classes, the graphics tier they
// drive, the notch offset, the tab native ad, the ad callback queue and the
// main-thread ad close callback.
#include <thread>

#include "engine/audio/Haptics.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/audio/Vibration.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/startup/GlobalComponent.h"
#include "game/startup/LiuHaiUtil.h"
#include "game/startup/NativeManager.h"
#include "game/startup/Platform_Android.h"
#include "game/startup/Platform_PC.h"
#include "tests/game/startup/StartupFixture.h"
#include "tests/support/GameStateGuards.h"

using namespace arcroll;
using namespace arcroll::testsupport;

namespace {

// One platform's answers copied by value, so the three variants can be compared after all of them
// have been asked.
struct Answers {
    std::int64_t ram;
    std::string country, cpu, model;
    int api;
    bool phoneState;
};

// Asks through the base reference, so each variant's own overrides answer. The braces fill Answers
// by position: country, cpu and model are all strings, so the compiler would not notice two of
// them swapped.
Answers ask(PlatformUtil& p) {
    return {p.getTotalRam(),    p.getCountryZipCode(), p.getCPUInfo(),
            p.getDeviceModel(), p.getApiLevel(),       p.checkREADPHONESTATE()};
}

TEST(Platform, EachVariantAnswersItsOwnDeviceFacts) {
    PlatformUtil base;
    Platform_Android phone;
    Platform_PC pc;
    const Answers b = ask(base), a = ask(phone), p = ask(pc);
    EXPECT_EQ(b.ram, 8000000000LL);
    EXPECT_EQ(a.ram, 2000000000LL);
    EXPECT_EQ(p.ram, 8000000000LL);
    EXPECT_EQ(pc.totalRam, 8000000000LL);  // the desktop keeps its default
    for (const auto* x : {&b, &a, &p}) {
        EXPECT_EQ(x->country, "US");
    }
    EXPECT_EQ(b.cpu, "0_0");
    EXPECT_EQ(a.cpu, "0-0");
    EXPECT_EQ(p.cpu, "4-1300000");
    EXPECT_EQ(b.model, "unknown");
    EXPECT_EQ(a.model, "unknown-android");
    EXPECT_EQ(p.model, "PC");
    EXPECT_EQ(b.api, 0);
    EXPECT_EQ(a.api, 0);
    EXPECT_EQ(p.api, 30);
    EXPECT_TRUE(b.phoneState);
    EXPECT_FALSE(a.phoneState);
    EXPECT_FALSE(p.phoneState);
}

TEST(Platform, DesktopMemoryDrivesTheGraphicsTierAndThePhoneIgnoresThePanel) {
    testsupport::InstalledPlatform platform;
    const testsupport::InstalledPorts ports;
    EXPECT_NE(dynamic_cast<Platform_PC*>(PlatformUtil::getInstance()), nullptr);
    installPlatformDeviceFacts();
    // The same reference serves every check below, so a changed totalRam has to show through it
    // without installing the facts again.
    IDeviceFacts& facts = GameplayPorts::current().deviceFacts();
    EXPECT_GT(facts.totalRam(), Consts::graphic_high_ram);  // bloom and fine arches on the desktop
    // The desktop answers with this writable field. Its default of 8000000000 lies above
    // graphic_high_ram and the new value below graphic_mid_ram, so the two checks sit on either
    // side of the tier limits.
    PlatformUtil::getInstance()->totalRam = 2000000000LL;   // the developer panel
    EXPECT_LT(facts.totalRam(), Consts::graphic_mid_ram);

    platform.install(std::make_unique<Platform_Android>());
    // The phone's answer is fixed at 2000000000, so writing 6000000000 into the field must not
    // reach the device facts.
    PlatformUtil::getInstance()->totalRam = 6000000000LL;
    EXPECT_EQ(facts.totalRam(), 2000000000LL);
}

// Records each duration in a vector that belongs to the test, because the vibrator itself is
// handed over by unique_ptr. The vector has to outlive it.
class Buzzes : public engine::Vibrator {
public:
    explicit Buzzes(std::vector<std::int64_t>& out) : out_(out) {}
    bool vibrate(std::int64_t ms) override {
        out_.push_back(ms);
        return true;
    }

private:
    std::vector<std::int64_t>& out_;
};

TEST(Platform, PhoneVibratesFortyMillisecondsForZeroAndTheDesktopNotAtAll) {
    std::vector<std::int64_t> buzzes;
    double now = 0.0;
    // The clock reads the test's own variable by reference, so time stands still until the test
    // moves it. Both buzzes and now are declared earlier and therefore outlive this guard.
    const testsupport::VibratorFor vibrator(std::make_unique<Buzzes>(buzzes), [&] { return now; });
    Platform_Android phone;
    Platform_PC pc;
    phone.vibrate(0);
    now += 1.0;
    phone.vibrate(120);
    now += 1.0;
    // Zero makes the phone buzz for 40, but here it must add nothing, which leaves 40 and 120 in
    // the list.
    pc.vibrate(0);
    EXPECT_EQ(buzzes, (std::vector<std::int64_t>{40, 120}));
}

class Services : public StartupFixture {};

TEST_F(Services, NotchMovesTheElementBelowTheUnsafeHeight) {
    // The screen is 60 taller than its safe area, and the expected gap of 39 is 0.65 of that
    // difference.
    EXPECT_FLOAT_EQ(LiuHaiUtil::NotchGap(2400.0f, 2340.0f), 39.0f);
    struct Case {
        engine::ui::UiRect safe;
        float expectedY;
    };
    // The first safe area lacks 60 of the 2400 in height, so y drops by the 39 checked above. An
    // empty rectangle and one covering the whole screen both leave the element at 0.
    for (const Case c : {Case{{0, 60, 1080, 2340}, -39.0f}, Case{{}, 0.0f}, Case{{0, 0, 1080, 2400}, 0.0f}}) {
        engine::ui::UiSystem::setScreen({1080.0f, 2400.0f}, c.safe);
        engine::GameObject* obj = engine::GameObject::create("title");
        obj->addComponent<LiuHaiUtil>();
        runFrames(1);
        EXPECT_FLOAT_EQ(obj->transform()->localPosition().y, c.expectedY);
        engine::destroy(obj);
    }
}

// Stands in for the ad bridge: ready is the test's switch and shown logs each requested type. The
// callback given to ShowNative is dropped and never runs.
class FakeBridge : public AdnManager {
public:
    bool ready = true;
    std::vector<std::string> shown;
    bool IsNativeReady() override { return ready; }
    void ShowNative(const std::string& type, std::function<void()>) override { shown.push_back(type); }
};

TEST_F(Services, TabNativeAdAtMostEveryTenSeconds) {
    auto bridge = std::make_unique<FakeBridge>();
    // Ownership moves to AdsManager::adMgr on the next line, so this raw pointer is good only
    // while that manager stays installed.
    FakeBridge* fake = bridge.get();
    AdsManager::adMgr = std::move(bridge);
    // showTime is static and would otherwise carry an earlier display into this test.
    NativeManager::showTime = {};
    fake->ready = false;
    EXPECT_FALSE(NativeManager::ShowTabNative());  // nothing ready: the clock does not start
    fake->ready = true;
    EXPECT_TRUE(NativeManager::ShowTabNative());
    EXPECT_FALSE(NativeManager::ShowTabNative());
    // Moves the last display 11 seconds into the past instead of waiting, just beyond the
    // ten-second interval.
    NativeManager::showTime -= std::chrono::seconds(11);
    EXPECT_TRUE(NativeManager::ShowTabNative());
    EXPECT_EQ(fake->shown, (std::vector<std::string>{"tabNative", "tabNative"}));
}

TEST_F(Services, QueuedActionsRunOnTheMainThreadInOrderNextFrame) {
    AdsEventExecutor::Initialize();
    // The second call must not add another queue object, which the count by name below confirms.
    AdsEventExecutor::Initialize();
    int executors = 0;
    for (std::size_t i = 0; i < engine->scene().rootCount(); ++i) {
        executors += engine->scene().root(i)->name() == "AdsEventExecutor";
    }
    EXPECT_EQ(executors, 1);

    const auto mainThread = std::this_thread::get_id();
    // The actions write ran and onMain without a lock. That relies on them running inside
    // runFrames on this thread, after the bridge thread has been joined.
    std::vector<int> ran;
    bool onMain = true;
    std::thread bridge([&] {
        for (int i = 0; i < 50; ++i) {
            // The index is captured by value because the loop has ended by the time the action
            // runs; the results are shared by reference.
            AdsEventExecutor::ExecuteInUpdate([&, i] {
                ran.push_back(i);
                onMain = onMain && std::this_thread::get_id() == mainThread;
                // Number 10 is recorded before it throws, so all 50 numbers are still expected,
                // and 11 to 49 show that the queue went on.
                if (i == 10) {
                    throw std::runtime_error("handler failed");
                }
            });
        }
    });
    bridge.join();
    EXPECT_TRUE(ran.empty());
    runFrames(1);
    ASSERT_EQ(ran.size(), 50u);  // a failing action does not drop the rest
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[i], i);
    }
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(AdsEventExecutor::adEventsQueueEmpty);

    // An action queued by an action runs in the following frame.
    bool second = false;
    // The outer action runs in the first frame and queues the inner one while the queue is being
    // worked through, so second turns true only in the frame after.
    AdsEventExecutor::ExecuteInUpdate([&] { AdsEventExecutor::ExecuteInUpdate([&] { second = true; }); });
    runFrames(1);
    EXPECT_FALSE(second);
    runFrames(1);
    EXPECT_TRUE(second);
}

TEST_F(Services, AdCloseCallbackRunsOnceAndAFailureIsLogged) {
    LogCapture log;
    auto* global = engine::GameObject::create("Global")->addComponent<GlobalComponent>();
    EXPECT_EQ(GlobalComponent::Instance(), global);
    int calls = 0;
    bool watched = false;
    // The flag reaches the callback as its argument, and reqFrom names the source in the log. Both
    // are set before the callback, which is what the component acts on.
    global->isWatchAdEnd = true;
    global->reqFrom = "revive";
    global->action_ad_callback = [&](bool end) {
        ++calls;
        watched = end;
    };
    runFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watched);
    EXPECT_TRUE(global->reqFrom.empty());
    // The line reads "video ad close callback True, source: revive", so reqFrom has to be logged
    // before it is cleared.
    EXPECT_TRUE(log.contains("视频广告关闭回调 True 来源：revive"));

    int failures = 0;
    // The counter rises before the throw and so counts attempts. One attempt in three frames means
    // the callback is given up even when it fails.
    global->action_ad_callback = [&](bool) {
        ++failures;
        throw std::runtime_error("reward lost");
    };
    runFrames(3);
    EXPECT_EQ(failures, 1);  // not retried every frame
    EXPECT_TRUE(log.contains("GlobalComponent.Update异常:reward lost"));
}

}  // namespace
