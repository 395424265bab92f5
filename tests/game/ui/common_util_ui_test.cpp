/*
 * Checks the CommonUtil helpers on real UI elements placed in the menu scene. Helpers that only
 * change a component are checked straight after the call, while those that depend on layout, the
 * pointer or the camera need a frame to run first. The grey material is checked through the draw
 * list, which shows what would be drawn and not just what was set. Canvas points have y pointing
 * up, while pointer positions have y pointing down.
 */
#include <glm/geometric.hpp>

#include "MenuHarness.h"
#include "engine/input/Input.h"
#include "engine/input/InputStage.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMaterial.h"
#include "game/data/CommonUtil.h"

namespace arcroll::testing {
namespace {

class CommonUtilUi : public MenuScene {
protected:
    // A 200 x 100 element centred at canvas point (360, 780), the middle of the reference screen.
    engine::GameObject* box(const char* name) {
        // Only the size is set, so the anchors and position keep their defaults. The element
        // covers x 260 to 460 and y 730 to 830, the bounds the point tests rely on.
        engine::GameObject* obj = engine::GameObject::create(name, find("Canvas/SafeArea"));
        auto* rect = obj->addComponent<engine::ui::RectTransform>();
        rect->sizeDelta = {200.0f, 100.0f};
        return obj;
    }
};

TEST_F(CommonUtilUi, ButtonsColoursAndVisibility) {
    engine::GameObject* obj = box("button");
    auto* button = obj->addComponent<engine::ui::Button>();
    engine::GameObject* child = engine::GameObject::create("Image", obj);
    auto* image = child->addComponent<engine::ui::Image>();
    CommonUtil::setButtonEnable(button, false);
    EXPECT_FALSE(button->interactable);
    // Disabling also dims the image, to an alpha of about 0.49, even though it sits on a child and
    // not on the button's own object.
    EXPECT_FLOAT_EQ(image->color.a, 125.0f / 255.0f);
    CommonUtil::setButtonEnable(button, true);
    EXPECT_TRUE(button->interactable);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);

    // Channels go in as 0 to 255 and are stored as 0 to 1, so 51 becomes 51 / 255 = 0.2. With no
    // alpha given, the image ends up opaque.
    CommonUtil::setImageColor(image, 255, 0, 51);
    EXPECT_NEAR(image->color.b, 0.2f, 1e-6);
    EXPECT_EQ(image->color.r, 1.0f);
    EXPECT_EQ(image->color.a, 1.0f);
    auto* text = engine::GameObject::create("text", obj)->addComponent<engine::ui::Text>();
    CommonUtil::setFontColor(text, 0, 255, 0, 0);
    EXPECT_EQ(text->color.g, 1.0f);
    EXPECT_EQ(text->color.a, 0.0f);

    // Hiding works by setting the x scale to 0 and showing by setting it to 1. The y scale of 2 is
    // there to prove that the other axes are left alone.
    obj->transform()->setLocalScale({1.0f, 2.0f, 1.0f});
    CommonUtil::setVisible(obj, false);
    EXPECT_EQ(obj->transform()->localScale(), glm::vec3(0.0f, 2.0f, 1.0f));
    CommonUtil::setVisible(obj, true);
    EXPECT_EQ(obj->transform()->localScale(), glm::vec3(1.0f, 2.0f, 1.0f));
    CommonUtil::setButtonEnable(nullptr, true);  // nothing to do, nothing breaks
}

TEST_F(CommonUtilUi, SpritesAndTheGreyMaterial) {
    EXPECT_NE(CommonUtil::getSprite("set", "set_star_full"), nullptr);
    EXPECT_EQ(CommonUtil::getSprite("set", "no_such_sprite"), nullptr);
    EXPECT_EQ(CommonUtil::getSprite("no_such_atlas", "set_star_full"), nullptr);
    ASSERT_NE(CommonUtil::GetTexture("set"), nullptr);

    auto* image = box("image")->addComponent<engine::ui::Image>();
    EXPECT_TRUE(CommonUtil::setImageSprite(image, "set", "set_star_full"));
    EXPECT_FALSE(CommonUtil::setImageSprite(image, "set", "no_such_sprite"));
    EXPECT_EQ(image->sprite, "set_star_full");  // a missing sprite leaves the image as it was

    ASSERT_NE(CommonUtil::ImageGray(), nullptr);
    EXPECT_TRUE(CommonUtil::ImageGray()->grayscale);
    EXPECT_EQ(CommonUtil::GetMaterial("materials/NoSuchMaterial"), nullptr);
    // Builds a new list on each call, because a list holds the state of the scene at the moment it
    // was built.
    auto drawn = [] {
        engine::ui::UiDrawList list;
        engine::ui::UiSystem::buildDrawList(list);
        return list;
    };
    // Pure red makes the conversion easy to check: its luma weight is 0.299, so red and green must
    // both come out as 0.299.
    image->color = {1.0f, 0.0f, 0.0f, 1.0f};
    CommonUtil::setGray(image, true);
    engine::ui::UiDrawList gray = drawn();
    ASSERT_FALSE(gray.quads.empty());
    // A quad stores an index into the list's textures, not the texture itself. The image is drawn
    // last, so its quad is at the back.
    const auto& grayTexture = gray.textures[gray.quads.back().texture];
    EXPECT_TRUE(grayTexture.grayscale);
    EXPECT_EQ(grayTexture.atlas, "set");
    EXPECT_NEAR(gray.quads.back().colour.r, 0.299f, 1e-5);  // red seen as grey
    EXPECT_NEAR(gray.quads.back().colour.g, 0.299f, 1e-5);
    CommonUtil::setGray(image, false);
    EXPECT_EQ(image->material, nullptr);
    engine::ui::UiDrawList plain = drawn();
    EXPECT_FALSE(plain.textures[plain.quads.back().texture].grayscale);
}

TEST_F(CommonUtilUi, PointsInRectanglesAndThePointerOnTheCanvas) {
    auto* rect = box("area")->getComponent<engine::ui::RectTransform>();
    run();  // laid out
    EXPECT_TRUE(CommonUtil::uiPosIsInContent({360.0f, 780.0f}, rect));
    // One unit inside the right and top edges at 460 and 830; the next point lies one unit past
    // the right edge.
    EXPECT_TRUE(CommonUtil::uiPosIsInContent({459.0f, 829.0f}, rect));
    EXPECT_FALSE(CommonUtil::uiPosIsInContent({461.0f, 780.0f}, rect));
    EXPECT_FALSE(CommonUtil::uiPosIsInContent({360.0f, 780.0f}, nullptr));

    engine::input::ScriptedInput finger;
    // The source is a pointer to a local object, so it is set back to null before finger goes out
    // of scope.
    engine::input::Input::setSource(&finger);
    // MenuScene attaches no input stage, so without this the scripted presses would not be read
    // during a frame.
    engine::input::attachToEngine(*engine_);
    // Half the reference size: the canvas is twice the screen, and y is flipped.
    engine::ui::UiSystem::setScreen({360.0f, 780.0f});
    finger.press(180.0f, 200.0f);
    run();
    // x is 180 * 2 = 360 and y is 1560 - 200 * 2 = 1160, well above the area's top edge at 830.
    EXPECT_EQ(CommonUtil::getCurMousePosToUI(), glm::vec2(360.0f, 1160.0f));
    EXPECT_FALSE(CommonUtil::mousePosIsInContent(rect));
    // This lands on the centre of the area: 1560 - 390 * 2 = 780.
    finger.dragTo(180.0f, 390.0f);
    run();
    EXPECT_TRUE(CommonUtil::mousePosIsInContent(rect));
    engine::input::Input::setSource(nullptr);

    EXPECT_FALSE(CommonUtil::isTablet());  // a phone: 360 / 780
    engine::ui::UiSystem::setScreen({1536.0f, 2048.0f});
    EXPECT_TRUE(CommonUtil::isTablet());  // 0.75
    engine::ui::UiSystem::setScreen({1200.0f, 2000.0f});
    EXPECT_FALSE(CommonUtil::isTablet());  // exactly 0.6 is still a phone
}

TEST_F(CommonUtilUi, WorldAndCanvasPointsRoundTripThroughTheCamera) {
    engine::GameObject* cam = engine::GameObject::create("Camera");
    auto* camera = cam->addComponent<engine::render::Camera>();
    cam->transform()->setLocalPosition({0.0f, 1.0f, -5.0f});
    run();
    // Straight ahead lands in the middle of the canvas.
    const glm::vec2 centre = CommonUtil::WorldPosToUI(*camera, {0.0f, 1.0f, 20.0f});
    EXPECT_NEAR(centre.x, 360.0f, 0.01f);
    EXPECT_NEAR(centre.y, 780.0f, 0.01f);
    // The camera is at z = -5, so this point is 15 units in front of it. UiPosToWorld needs that
    // same 15 as its depth, since a canvas point alone fixes only a direction.
    const glm::vec3 world{2.0f, -1.5f, 10.0f};
    const glm::vec2 ui = CommonUtil::WorldPosToUI(*camera, world);
    EXPECT_GT(ui.x, 360.0f);  // right of the middle
    EXPECT_LT(ui.y, 780.0f);  // below it (y up)
    const glm::vec3 back = CommonUtil::UiPosToWorld(*camera, ui, 15.0f);
    EXPECT_LT(glm::distance(back, world), 1e-3f);
}

TEST_F(CommonUtilUi, AScrollViewCanBeLocked) {
    auto* view = box("scroll")->addComponent<engine::ui::ScrollRect>();
    // The lock disables the ScrollRect component, so that is what the test reads.
    CommonUtil::setScrollViewEnable(view, false);
    EXPECT_FALSE(view->enabled());
    CommonUtil::setScrollViewEnable(view, true);
    EXPECT_TRUE(view->enabled());
}

}  // namespace
}  // namespace arcroll::testing
