/*
 * Checks that a JSON template can build a working UI layer: fields reach the components, and names
 * in the text become live links between objects. The component types and the click action are
 * registered once for the suite, since parsing looks them up by name. The main test then parses
 * kLayer, instantiates it under the safe area, runs layout and taps it, so the button's action and
 * the toggle group are exercised through real input.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiActions.h"

using namespace engine::ui;
using engine::GameObject;

namespace {

// Stands in for a layer's own script. The template names its method as text, and the public
// counter lets the test see that the call reached this very instance.
class BackCounter : public engine::Component {
public:
    int backs = 0;
    void onClickBack() { ++backs; }
};

// Enum fields are written as numbers, so reordering an enum would change what a template means;
// the test below pins type 3 to Filled and alignment 4 to MiddleCenter. The target "." and the
// group "Tabs" are resolved from the layer, the root of the template, not from the object that
// holds the field.
constexpr const char* kLayer = R"({
  "name": "TestLayer",
  "components": [
    { "type": "RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
    { "type": "BackCounter" }
  ],
  "children": [
    { "name": "Back",
      "components": [
        { "type": "RectTransform", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                               "sizeDelta": [120, 80], "anchoredPosition": [20, -20] } },
        { "type": "Image", "fields": { "atlas": "common", "sprite": "btn_back", "color": "#FF000080",
                                       "type": 3, "fillMethod": 0, "fillAmount": 0.5 } },
        { "type": "Button", "fields": { "onClickTarget": ".", "onClickAction": "BackCounter.onClickBack",
                                        "pressedColor": [0.5, 0.5, 0.5, 1] } } ] },
    { "name": "Title",
      "components": [
        { "type": "RectTransform", "fields": { "sizeDelta": [400, 60] } },
        { "type": "Text", "fields": { "text": "Hello", "fontSize": 48, "alignment": 4, "wrap": false } } ] },
    { "name": "Tabs",
      "components": [ { "type": "ToggleGroup" } ],
      "children": [
        { "name": "Tab0", "components": [
            { "type": "RectTransform", "fields": { "anchoredPosition": [-100, -300] } },
            { "type": "Image" },
            { "type": "Toggle", "fields": { "group": "Tabs", "isOn": true } } ] },
        { "name": "Tab1", "components": [
            { "type": "RectTransform", "fields": { "anchoredPosition": [100, -300] } },
            { "type": "Image" },
            { "type": "Toggle", "fields": { "group": "Tabs" } } ] } ] }
  ]
})";

class UiTemplateTest : public UiScene {
protected:
    // GoogleTest runs this once, before the first test of the suite. Both tests depend on it,
    // because a template can only use component types that are already registered.
    static void SetUpTestSuite() {
        UiSystem::registerComponents();
        engine::ComponentRegistry::instance().add<BackCounter>("BackCounter");
        UiActions::add("BackCounter.onClickBack", &BackCounter::onClickBack);
    }
};

TEST_F(UiTemplateTest, TemplatesSetEveryKindOfUiField) {
    std::vector<engine::TemplateError> errors;
    auto tpl = engine::Template::parse(kLayer, "TestLayer.json", &errors);
    ASSERT_TRUE(tpl) << (errors.empty() ? "" : errors[0].toString());
    GameObject* layer = engine::instantiate(tpl, safeArea_);
    ASSERT_NE(layer, nullptr);

    auto* image = layer->findChild("Back")->getComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "btn_back");
    EXPECT_EQ(image->type, Image::Type::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    // The last two hex digits of the colour are alpha: 80 is 128, and 128 / 255 is about 0.5.
    EXPECT_NEAR(image->color.a, 128.0f / 255.0f, 1e-3f);
    auto* text = layer->findChild("Title")->getComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignment, engine::text::TextAnchor::MiddleCenter);
    EXPECT_FALSE(text->wrap);

    UiSystem::layout();
    const auto* backRect = layer->findChild("Back")->getComponent<RectTransform>();
    ASSERT_NE(backRect, nullptr);
    // Anchor and pivot are both the top-left corner, so the top edge is at 1560 - 20 = 1540 and
    // the bottom edge 80 lower, at 1460.
    EXPECT_EQ(backRect->canvasRect(), (UiRect{20, 1560 - 100, 120, 80}));
    // Taps use screen coordinates with y running down, where the button covers x 20 to 140 and y
    // 20 to 100.
    tap({60, 60});
    const auto* counter = layer->getComponent<BackCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->backs, 1) << "the template's action ran on the layer";

    // The toggles found their group inside the clone, not the template's.
    auto* tab0 = layer->findChild("Tabs/Tab0")->getComponent<Toggle>();
    auto* tab1 = layer->findChild("Tabs/Tab1")->getComponent<Toggle>();
    ASSERT_NE(tab0, nullptr);
    ASSERT_NE(tab1, nullptr);
    EXPECT_EQ(tab0->group.get(), layer->findChild("Tabs")->getComponent<ToggleGroup>());
    // Tab1 sits at canvas (460, 480), 100 right of and 300 below the centre, which is screen y
    // 1560 - 480 = 1080. Switching it on must switch Tab0 off through the shared group.
    tap({360 + 100, 1560 - (780 - 300)});
    EXPECT_TRUE(tab1->isOn);
    EXPECT_FALSE(tab0->isOn);

    // A second instance is independent of the first.
    GameObject* second = engine::instantiate(tpl, safeArea_);
    const auto* secondTab0 = second->findChild("Tabs/Tab0")->getComponent<Toggle>();
    ASSERT_NE(secondTab0, nullptr);
    EXPECT_TRUE(secondTab0->isOn);
    // If both instances shared one group, the second layer's Tab0 starting on would have switched
    // this toggle off.
    EXPECT_TRUE(tab1->isOn);
}

// A misspelt field makes the whole parse fail and is named in the error, so the mistake shows up
// before anything is instantiated. The loop then guards the type names that templates rely on;
// renaming one would break the templates that use it.
TEST_F(UiTemplateTest, UnknownUiFieldsAreTemplateErrors) {
    std::vector<engine::TemplateError> errors;
    auto tpl = engine::Template::parse(
        R"({ "components": [ { "type": "Image", "fields": { "fillAmmount": 1 } } ] })", "Bad.json", &errors);
    EXPECT_FALSE(tpl);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].field, "fillAmmount");
    for (const char* type :
         {"RectTransform", "Canvas", "SafeArea", "CanvasGroup", "RectMask", "Image", "Text", "Button",
          "Toggle", "ToggleGroup", "Slider", "ScrollRect", "RecyclingListView", "ListCell"}) {
        EXPECT_NE(engine::ComponentRegistry::instance().find(type), nullptr) << type;
    }
}

}  // namespace
