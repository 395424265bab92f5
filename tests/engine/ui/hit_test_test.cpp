#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine::ui;
using engine::GameObject;

namespace {

class HitTest : public UiScene {
protected:
    // A button that records its clicks in `clicks`.
    Button* button(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                   glm::vec2 anchor = {0.5f, 0.5f}) {
        GameObject* o = box(name, parent, pos, size, anchor);
        auto* b = o->addComponent<Button>();
        b->onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // A 400 x 300 view centred at canvas (360, 380) onto a content 1000 units tall.
    ScrollRect* scrollView() {
        GameObject* view = box("View", safeArea_, {0, -400}, {400, 300});
        auto* scroll = view->addComponent<ScrollRect>();
        GameObject* content = GameObject::create("Content", view);
        auto* crt = content->addComponent<RectTransform>();
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        crt->sizeDelta = {0, 1000};
        scroll->content = engine::Ref<RectTransform>(crt);
        return scroll;
    }
    // Screen point of a canvas point (y flipped; scale 1).
    static glm::vec2 at(float x, float y) { return {x, 1560.0f - y}; }
    std::vector<std::string> clicks;
};

TEST_F(HitTest, TopmostOfOverlappingElementsGetsTheClick) {
    button("Back", safeArea_, {0, 0}, {200, 200});
    button("Front", safeArea_, {50, 0}, {200, 200});  // later sibling: drawn on top
    tap(at(360 + 100, 780));                          // inside both
    tap(at(360 - 90, 780));                           // only inside Back
    tap(at(10, 10));                                  // inside neither
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
}

TEST_F(HitTest, ChildrenLieOverTheirParentAndBlockIt) {
    button("Parent", safeArea_, {0, 0}, {300, 300});
    GameObject* parent = safeArea_->findChild("Parent");
    box("Label", parent, {0, 0}, {50, 50});  // a plain image inside the button: the click goes up to it
    button("Child", parent, {100, 0}, {50, 50});
    tap(at(360, 780));
    tap(at(460, 780));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Parent", "Child"}));
}

TEST_F(HitTest, HighCanvasLiesAboveTheMainCanvasWhateverTheSceneOrder) {
    button("Popup", high_, {0, 0}, {200, 200});
    button("Screen", safeArea_, {0, 0}, {400, 400});
    // Canvas_High was created after Canvas; move it first among the roots: it must still be on top.
    high_->transform()->setAsFirstSibling();
    tap(at(360, 780));
    tap(at(360 + 150, 780));
    // Even when a scene template gave both canvases the same sorting order.
    high_->getComponent<Canvas>()->sortingOrder = 0;
    tap(at(360, 780));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Popup", "Screen", "Popup"}));
}

TEST_F(HitTest, CanvasGroupsLockOrPassThrough) {
    button("Behind", safeArea_, {0, 0}, {300, 300});
    GameObject* panel = box("Panel", safeArea_, {0, 0}, {300, 300});
    auto* group = panel->addComponent<CanvasGroup>();
    Button* inner = button("Inner", panel, {0, 0}, {100, 100});

    group->interactable = false;  // the panel still catches the pointer, its button ignores it
    tap(at(360, 780));
    UiSystem::layout();
    EXPECT_FALSE(inner->isInteractable());
    group->interactable = true;
    group->blocksRaycasts = false;  // now the pointer goes through to what lies behind
    tap(at(360, 780));
    group->blocksRaycasts = true;
    tap(at(360, 780));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Behind", "Inner"}));

    // A nested group cannot undo a parent's lock unless it ignores parent groups.
    GameObject* sub = box("Sub", panel, {0, 0}, {100, 100});
    auto* subGroup = sub->addComponent<CanvasGroup>();
    Button* deep = button("Deep", sub, {0, 0}, {50, 50});
    group->interactable = false;
    UiSystem::layout();
    EXPECT_FALSE(deep->isInteractable());
    subGroup->ignoreParentGroups = true;
    UiSystem::layout();
    EXPECT_TRUE(deep->isInteractable());
}

TEST_F(HitTest, HiddenDisabledAndNonTargetGraphicsAreSkipped) {
    button("Base", safeArea_, {0, 0}, {300, 300});
    GameObject* hidden = box("Hidden", safeArea_, {0, 0}, {300, 300});
    hidden->setActive(false);
    auto* decor = box("Decor", safeArea_, {0, 0}, {300, 300})->getComponent<Image>();
    auto* off = box("Off", safeArea_, {0, 0}, {300, 300})->getComponent<Image>();
    ASSERT_NE(decor, nullptr);
    ASSERT_NE(off, nullptr);
    decor->raycastTarget = false;
    off->setEnabled(false);
    Button* disabled = button("Disabled", safeArea_, {0, 100}, {50, 50});
    disabled->interactable = false;
    tap(at(360, 780));
    tap(at(360, 880));  // on the disabled button: it swallows the tap
    EXPECT_EQ(clicks, (std::vector<std::string>{"Base"}));
}

TEST_F(HitTest, RotatedAndMaskedElementsHitByTheirShape) {
    GameObject* diamond = button("Diamond", safeArea_, {0, 0}, {100, 100})->gameObject();
    diamond->transform()->setLocalEulerZ(45.0f);
    tap(at(360 + 65, 780));       // inside the rotated square's corner, outside the upright one
    tap(at(360 + 45, 780 + 45));  // inside the upright square, outside the rotated one
    EXPECT_EQ(clicks, (std::vector<std::string>{"Diamond"}));

    clicks.clear();
    GameObject* viewport = box("Viewport", safeArea_, {0, -400}, {200, 100});
    viewport->getComponent<Image>()->raycastTarget = false;
    viewport->addComponent<RectMask>();
    button("Clipped", viewport, {0, 100}, {200, 100});  // lies above the viewport: masked away
    tap(at(360, 380 + 100));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(HitTest, SafeAreaAndCanvasScaleMoveTheHitAreas) {
    // A wide phone: 1440 x 2340 pixels scale the canvas by sqrt(2 * 1.5); a notch takes 132 pixels at the
    // top, a rounded edge 60 on the right, the home bar 102 at the bottom.
    UiSystem::setScreen({1440, 2340}, {0, 132, 1440 - 60, 2340 - 132 - 102});
    button("Corner", safeArea_, {-100, -50}, {200, 100}, {1, 1});  // 346 x 173 px at x 1034..1380, y 132..305
    button("Home", safeArea_, {50, 50}, {100, 100}, {0, 0});       // 173 px square at x 0.., y ..2238
    // A layer popping in at twice its size (the scale a tween gives it) catches taps over all of it.
    button("Pop", safeArea_, {0, 0}, {100, 100})
        ->transform()
        ->setLocalScale({2, 2, 1});  // centre (690, 1185)
    for (glm::vec2 p : {glm::vec2{1375, 137}, {1038, 300}, {5, 2233}, {690 + 160, 1185}}) {
        tap(p);
    }
    for (glm::vec2 p :
         {glm::vec2{1375, 127}, {1385, 200}, {1029, 200}, {1200, 310}, {5, 2243}, {690 + 180, 1185}}) {
        tap(p);  // in the notch, past the rounded edge, just outside each element
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Corner", "Corner", "Home", "Pop"}));
}

TEST_F(HitTest, ClickNeedsUpOnTheSameButtonAndADragCancelsIt) {
    button("A", safeArea_, {-200, 0}, {100, 100});
    button("B", safeArea_, {200, 0}, {100, 100});
    pointer(true, at(160, 780));
    pointer(false, at(560, 780));  // released over another button
    EXPECT_TRUE(clicks.empty());

    // A button inside a scroll view: moving the finger far enough turns the press into a scroll.
    ScrollRect* scroll = scrollView();
    GameObject* content = scroll->content->gameObject();
    auto* inList =
        button("InList", content, {0, -100}, {100, 100})->gameObject()->getComponent<RectTransform>();
    ASSERT_NE(inList, nullptr);
    inList->anchorMin = {0.5f, 1};
    inList->anchorMax = {0.5f, 1};
    const glm::vec2 start = at(360, 380 + 150 - 100);
    pointer(true, start);
    pointer(true, start + glm::vec2(0, -4));  // a wobble below the threshold
    pointer(false, start + glm::vec2(0, -4));
    EXPECT_EQ(clicks, (std::vector<std::string>{"InList"}));
    pointer(true, start);
    pointer(true, start + glm::vec2(0, -60));
    pointer(false, start + glm::vec2(0, -60));
    EXPECT_EQ(clicks.size(), 1u) << "the drag called the click off";
    EXPECT_NEAR(scroll->scrollOffset().y, 60.0f, 1e-3f)
        << "finger up by 60 px scrolls 60 units down the list";
    EXPECT_TRUE(UiSystem::pointerCapturedByUi() == false);
}

// The mouse wheel scrolls the list under the pointer, a notch at a time, and stops at its ends.
TEST_F(HitTest, TheWheelScrollsTheListUnderThePointerWithinItsRange) {
    ScrollRect* scroll = scrollView();
    button("InList", scroll->content->gameObject(), {0, -100}, {100, 100});
    const glm::vec2 over = at(360, 380);
    auto wheel = [](glm::vec2 p, float notches) {
        UiSystem::layout();
        UiSystem::processPointer({false, p, notches}, 1.0f / 60.0f);
    };
    wheel(over, -1.0f);  // rolled towards the player: down the list
    EXPECT_NEAR(scroll->scrollOffset().y, scroll->wheelStep, 1e-3f);
    wheel(over, 0.5f);  // a touchpad's half notch
    EXPECT_NEAR(scroll->scrollOffset().y, scroll->wheelStep * 0.5f, 1e-3f);
    wheel(over, -100.0f);
    EXPECT_NEAR(scroll->scrollOffset().y, 1000.0f - 300.0f, 1e-3f) << "held at the end of the list";
    wheel(at(360, 1400), 100.0f);  // away from the list: nothing moves
    EXPECT_NEAR(scroll->scrollOffset().y, 700.0f, 1e-3f);
    wheel(over, 100.0f);
    EXPECT_NEAR(scroll->scrollOffset().y, 0.0f, 1e-3f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(HitTest, TogglesInAGroupAndASlider) {
    GameObject* groupObj = GameObject::create("Group", safeArea_);
    auto* group = groupObj->addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = box("T" + std::to_string(i), groupObj, {-200.0f + 200.0f * i, 0}, {100, 100});
        auto* t = o->addComponent<Toggle>();
        t->setGroup(group);
        t->onValueChanged.addListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(t);
    }
    GameObject* check = box("Check", toggles[0]->gameObject(), {0, 0}, {20, 20});
    check->getComponent<Image>()->raycastTarget = false;
    toggles[0]->graphic = engine::Ref<Graphic>(check->getComponent<Image>());
    toggles[0]->setIsOn(true);
    EXPECT_TRUE(check->getComponent<Image>()->enabled()) << "the check mark shows while on";
    tap(at(360, 780));  // T1 on: T0 goes off
    EXPECT_FALSE(check->getComponent<Image>()->enabled());
    tap(at(360, 780));  // T1 again: stays on, the group needs one on
    group->allowSwitchOff = true;
    tap(at(360, 780));  // now it may go off
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+", "1-"}));
    EXPECT_TRUE(group->activeToggles().empty());

    GameObject* sliderObj = box("Slider", safeArea_, {0, -300}, {400, 40});
    auto* slider = sliderObj->addComponent<Slider>();
    GameObject* fill = GameObject::create("Fill", sliderObj);
    auto* fillRt = fill->addComponent<RectTransform>();
    fillRt->stretchToParent();
    slider->fillRect = engine::Ref<RectTransform>(fillRt);
    slider->maxValue = 10.0f;
    slider->wholeNumbers = true;
    float heard = -1.0f;
    slider->onValueChanged.addListener([&heard](float v) { heard = v; });
    pointer(true, at(160 + 300, 480));  // three quarters along
    pointer(false, at(160 + 300, 480));
    EXPECT_FLOAT_EQ(slider->value, 8.0f) << "7.5 rounded";
    EXPECT_FLOAT_EQ(heard, 8.0f);
    UiSystem::layout();
    EXPECT_FLOAT_EQ(fillRt->anchorMax.x, 0.8f);
    EXPECT_NEAR(fillRt->canvasRect().width, 320.0f, 1e-3f);
}

TEST_F(HitTest, InstalledPassClicksThroughTheFrameLoop) {
    engine::input::ScriptedInput script;
    engine::input::Input::setSource(&script);
    engine::input::Input::reset();
    engine_->addStage(engine::FrameStage::Input, [] { engine::input::Input::update(); });
    UiSystem::install(*engine_);
    button("Play", safeArea_, {0, 0}, {200, 100});
    engine_->step();  // first layout
    script.press(360, 780).wait(1).release();
    for (int i = 0; i < 4; ++i) {
        engine_->step();
    }
    engine::input::Input::setSource(nullptr);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

TEST_F(HitTest, InstalledPassKeepsTheRootsThroughASceneChange) {
    auto rootsNamed = [this](const std::string& name) {
        int n = 0;
        for (std::size_t i = 0; i < engine_->scene().rootCount(); ++i) {
            GameObject* r = engine_->scene().root(i);
            n += r && !r->isDestroyed() && r->name() == name ? 1 : 0;
        }
        return n;
    };
    UiSystem::install(*engine_);
    canvas_->setActive(false);  // a screen hides the whole canvas: it is still the canvas
    engine_->step();
    EXPECT_EQ(rootsNamed("Canvas"), 1);
    engine_->scene().unloadAll();
    engine_->step();  // the old roots go at the end of this frame
    engine_->step();
    EXPECT_EQ(rootsNamed("Canvas"), 1);
    EXPECT_EQ(rootsNamed("Canvas_High"), 1);
    ASSERT_NE(GameObject::find("Canvas/SafeArea"), nullptr);
    button("Play", GameObject::find("Canvas/SafeArea"), {0, 0}, {200, 100});
    tap(at(360, 780));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
}

}  // namespace
