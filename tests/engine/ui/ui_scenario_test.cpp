/*
 * Tests a scripted finger: text is parsed into steps, and a UiScenarioInput plays them as the
 * input source of a running engine. The parse tests need no scene. The run tests share a fixture
 * where play() parses and installs a scenario and run() steps frames, after which stepIndex(),
 * finished() and failed() tell how far it got. The engine advances by a fixed step, so 60 frames
 * are one second. Input and UiSystem are reached through static calls, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/InputStage.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiScenario.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

TEST(UiScenarioParse, ReadsEveryStepWithItsOptions) {
    std::string error;
    const auto steps = parseUiScenario(
        "# results, then next\n"
        "wait-open Canvas/SafeArea/GameOverLayer(Clone) timeout 200\n"
        "\n"
        "tap Canvas/SafeArea/GameOverLayer(Clone)/bottonRoot/btn_next   # the finger\n"
        "drag Canvas/List 0 -300 frames 20\n"
        "wait-closed Canvas_High/RewardLayer(Clone)\n"
        "tap-at 360 780\n"
        "wait 1.5\n"
        "key confirm\n"
        "key back\n",
        error);
    ASSERT_TRUE(steps) << error;
    // Both assertions have to end the test on failure, because the checks below dereference steps
    // and index eight entries.
    ASSERT_EQ(steps->size(), 8u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].kind, UiScenarioStep::Kind::WaitOpen);
    EXPECT_DOUBLE_EQ(s[0].seconds, 200.0);
    EXPECT_EQ(s[0].line, 2);
    EXPECT_EQ(s[1].kind, UiScenarioStep::Kind::Tap);
    EXPECT_EQ(s[1].path, "Canvas/SafeArea/GameOverLayer(Clone)/bottonRoot/btn_next");
    // The seconds field is the timeout of a step that names an object and the length of a plain
    // wait. This tap gives no timeout and gets 60.
    EXPECT_DOUBLE_EQ(s[1].seconds, 60.0);
    EXPECT_EQ(s[2].kind, UiScenarioStep::Kind::Drag);
    // The point field holds the movement of a drag, but the position of a tap-at.
    EXPECT_EQ(s[2].point, glm::vec2(0.0f, -300.0f));
    EXPECT_EQ(s[2].frames, 20);
    EXPECT_EQ(s[3].kind, UiScenarioStep::Kind::WaitClosed);
    EXPECT_EQ(s[4].point, glm::vec2(360.0f, 780.0f));
    EXPECT_DOUBLE_EQ(s[5].seconds, 1.5);
    EXPECT_EQ(s[6].kind, UiScenarioStep::Kind::Key);
    EXPECT_TRUE(s[6].keys.confirm && !s[6].keys.back);
    EXPECT_TRUE(s[7].keys.back && !s[7].keys.confirm);
}

TEST(UiScenarioParse, NamesTheBadLine) {
    // An option is refused when its value is missing, as in "tap A timeout", and also when the
    // step does not take it: frames works for drag but not for tap.
    const std::pair<const char*, const char*> cases[] = {
        {"tap\n", "line 1: tap needs an object path"},
        {"wait 1\njump A\n", "line 2: unknown step \"jump\""},
        {"drag A 10\n", "line 1: drag needs a path and a movement DX DY in pixels"},
        {"tap-at 10 x\n", "line 1: tap-at needs X Y in pixels"},
        {"wait -1\n", "line 1: wait needs a number of seconds"},
        {"tap A timeout\n", "line 1: unexpected \"timeout\""},
        {"tap A frames 3\n", "line 1: unexpected \"frames\""},
        {"key enter\n", "line 1: key needs confirm or back"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseUiScenario(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    std::string error;
    EXPECT_FALSE(loadUiScenario("/no/such/scenario.txt", error));
    EXPECT_EQ(error, "cannot read the scenario /no/such/scenario.txt");
}

// A live scene on a fixed step with the UI and the pointer wired into the frame.
class UiScenarioRun : public ::testing::Test {
protected:
    // The pointer is reset because its state is kept outside engine_ and could carry over from an
    // earlier test. On a 720 x 1560 screen the canvas scale is 1, so positions and drags in pixels
    // equal canvas units.
    void SetUp() override {
        EngineOptions options;
        options.fixedStep = 1.0 / 60.0;
        engine_ = std::make_unique<Engine>(std::make_shared<ManualFrameClock>(), options);
        input::attachToEngine(*engine_);
        UiSystem::install(*engine_);
        UiSystem::setScreen({720.0f, 1560.0f});
        UiSystem::resetPointer();
        safeArea_ = UiSystem::ensureRoots()->findChild("SafeArea");
    }
    // Input was given a bare pointer to scenario_, so the source is cleared before that object can
    // go away with the fixture.
    void TearDown() override {
        input::Input::setSource(nullptr);
        input::Input::reset();
        UiSystem::resetPointer();
        engine_.reset();
    }
    // The Image with raycastTarget set makes the box catch the pointer, so a box can be tapped and
    // can also cover another one. The scene owns the object; callers only borrow it.
    GameObject* box(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* o = GameObject::create(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        o->addComponent<Image>()->raycastTarget = true;
        return o;
    }
    // Parses the text and makes it the current input source. A parse error is recorded with
    // EXPECT, since ASSERT cannot be used in a function that returns a value, and an empty step
    // list keeps the returned reference valid. A second call destroys the previous scenario, so
    // references from earlier calls must no longer be used. The passthrough is a bare pointer and
    // has to outlive the frames that are run with it.
    UiScenarioInput& play(const std::string& text, input::IInputSource* passthrough = nullptr) {
        std::string error;
        auto steps = parseUiScenario(text, error);
        EXPECT_TRUE(steps) << error;
        scenario_ =
            std::make_unique<UiScenarioInput>(steps ? *steps : std::vector<UiScenarioStep>{}, passthrough);
        input::Input::setSource(scenario_.get());
        return *scenario_;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_->step();
        }
    }

    std::unique_ptr<Engine> engine_;
    // Borrowed from the scene, so it must not be used once engine_ is reset.
    GameObject* safeArea_ = nullptr;
    std::unique_ptr<UiScenarioInput> scenario_;
};

// Three obstacles are lifted one at a time: the inactive bar, the group that is not interactable
// and the popup. The step index must stay at 0 until the last one is gone, which shows that the
// tap is held back rather than spent on a target that cannot react.
TEST_F(UiScenarioRun, ATapWaitsUntilTheButtonCanBeReached) {
    GameObject* screen = box("Screen", safeArea_, {0, 0}, {720, 1560});
    auto* gate = screen->addComponent<CanvasGroup>();
    gate->interactable = false;
    GameObject* bar = box("bar", screen, {0, -600}, {600, 150});
    bar->setActive(false);
    GameObject* next = box("btn_next", bar, {0, 0}, {200, 100});
    int clicks = 0;
    next->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    // A popup over the button keeps the finger off it.
    GameObject* popup = box("popup", safeArea_, {0, -600}, {700, 400});

    UiScenarioInput& s = play("tap Canvas/SafeArea/Screen/bar/btn_next\nwait 0.5\n");
    run(10);
    EXPECT_EQ(s.stepIndex(), 0u);  // not there yet
    bar->setActive(true);
    run(10);
    EXPECT_EQ(s.stepIndex(), 0u);  // there, but the gate is closed
    gate->interactable = true;
    run(10);
    EXPECT_EQ(s.stepIndex(), 0u);  // open, but covered
    destroy(popup);
    run(5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.stepIndex(), 1u);
    EXPECT_FALSE(s.finished());
    // The wait of 0.5 s takes 30 frames, so 5 frames after the popup went it is still running and
    // 35 more finish it. The click count is checked again to show that the tap is not repeated.
    run(35);
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiScenarioRun, WaitsForScreensToOpenAndCloseAndFailsOnTimeout) {
    UiScenarioInput& s =
        play("wait-open Canvas/SafeArea/Results timeout 1\nwait-closed Canvas/SafeArea/Results\n");
    // Half a second passes with nothing to find, still inside the timeout of 1 s.
    run(30);
    GameObject* results = box("Results", safeArea_, {0, 0}, {100, 100});
    run(2);
    EXPECT_EQ(s.stepIndex(), 1u);
    // Deactivating the object is enough to count as closed; it need not be destroyed.
    results->setActive(false);
    run(2);
    EXPECT_TRUE(s.finished());

    UiScenarioInput& late = play("wait-open Canvas/SafeArea/Never timeout 0.5\ntap-at 1 1\n");
    run(40);
    EXPECT_TRUE(late.failed());
    // The message prints seconds without decimals, so the 0.5 s timeout reads as 0. The failed
    // step stays current and the tap-at after it is not reached.
    EXPECT_EQ(late.failure(), "scenario line 1: Canvas/SafeArea/Never was not there to use after 0 s");
    EXPECT_EQ(late.stepIndex(), 0u);
}

TEST_F(UiScenarioRun, ADragScrollsAListAndThePassthroughFillsTheGaps) {
    GameObject* view = box("List", safeArea_, {0, 0}, {720, 600});
    auto* scroll = view->addComponent<ScrollRect>();
    GameObject* content = GameObject::create("Content", view);
    auto* crt = content->addComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 3000};
    scroll->content = Ref<RectTransform>(crt);
    // With inertia the list could keep moving after the finger lifts, and the offset would no
    // longer follow from the drag alone.
    scroll->inertia = false;
    input::ScriptedInput other;
    other.press(5, 5).wait(200);
    UiScenarioInput& s = play("wait 0.1\ndrag Canvas/SafeArea/List 0 -400 frames 10\n", &other);
    run(3);
    // The first step lasts 0.1 s, or 6 frames, so after 3 frames the scenario has no finger of its
    // own down.
    EXPECT_TRUE(input::Input::getPointer());  // the other source's finger
    run(30);
    EXPECT_TRUE(s.finished());
    // Dragging by -400 moves the finger up the screen and the content with it, so the offset grows
    // by about 400, well inside the 3000 - 600 = 2400 of travel.
    EXPECT_NEAR(scroll->scrollOffset().y, 400.0f, 30.0f);
}

// The scenario's own keys and the passthrough's (the window's) both reach the frame they were pressed for.
TEST_F(UiScenarioRun, KeysComeFromTheScenarioAndThePassthrough) {
    input::ScriptedInput window;
    window.wait(2).back();
    // The wait of 1 s outlasts the four frames below, so the window's back key arrives while a
    // scenario step is still running.
    play("key confirm\nwait 1\n", &window);
    std::vector<std::pair<bool, bool>> frames;
    for (int i = 0; i < 4; ++i) {
        // Stepping one frame at a time matters because a press is reported for a single frame.
        run(1);
        frames.emplace_back(input::Input::confirmPressed(), input::Input::backPressed());
    }
    EXPECT_EQ(frames, (std::vector<std::pair<bool, bool>>{
                          {true, false}, {false, false}, {false, false}, {false, true}}));
}

TEST_F(UiScenarioRun, DoubleStarFindsAnObjectUnderAnyParent) {
    GameObject* layer = box("GameOverLayer(Clone)", safeArea_, {0, 0}, {720, 1560});
    GameObject* bar = box("bottonRoot", layer, {0, -600}, {600, 150});
    GameObject* hidden = box("btn_next", layer, {0, 0}, {10, 10});
    hidden->setActive(false);  // an inactive namesake earlier in the hierarchy is passed over
    GameObject* next = box("btn_next", bar, {0, 0}, {200, 100});
    // In the fourth case the first "**" stands for nothing, as SafeArea is a direct child of
    // Canvas, and the second for the layer. The exact path to btn_next does lead to an object, but
    // that one is inactive, so the result is null. A "**" alone names no object and finds nothing.
    const std::pair<const char*, GameObject*> cases[] = {
        {"**/btn_next", next},
        {"Canvas/**/btn_next", next},
        {"**/GameOverLayer(Clone)/bottonRoot/btn_next", next},
        {"Canvas/**/SafeArea/**/bottonRoot", bar},  // "**" may stand for no level at all
        {"**/bottonRoot/**/btn_next", next},
        {"Canvas/SafeArea/GameOverLayer(Clone)/btn_next", nullptr},  // plain paths are exact
        {"Canvas_High/**/btn_next", nullptr},
        {"**/no_such_button", nullptr},
        {"**", nullptr},
    };
    for (const auto& [path, want] : cases) {
        EXPECT_EQ(findScenarioObject(path), want) << path;
    }

    // The layer moves under another parent: the scenario still finds its button.
    int clicks = 0;
    next->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    GameObject* popups = box("Popups", safeArea_, {0, 0}, {720, 1560});
    // The new parent must not catch the pointer itself.
    popups->getComponent<Image>()->raycastTarget = false;
    layer->setParent(popups, false);
    // The inactive btn_next directly under the layer fits this pattern too, so the tap only works
    // if the search goes on to the active one.
    UiScenarioInput& s = play("tap **/GameOverLayer(Clone)/**/btn_next timeout 1\n");
    run(5);
    EXPECT_TRUE(s.finished()) << s.failure();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::ui
