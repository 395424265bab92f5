/*
 * Checks the arithmetic that turns anchors, pivot, size and offset into rectangles, first through
 * plain function calls and then on a live scene. The parameterised cases give placeRect a fixed
 * parent, the scaler tests push points and a safe area through the CanvasScale that scaleCanvas
 * returns, and the scene tests build boxes, call UiSystem::layout() and read the rectangles back.
 * Canvas y runs up and screen y runs down, so a conversion between them subtracts from the screen
 * height.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "UiTestScene.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectLayout.h"

using namespace engine::ui;

namespace {

struct PlaceCase {
    const char* name;
    RectSpec spec;
    UiRect expected;  // in the parent's space
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of PlaceCase. Failures then show the case name instead of the raw bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceRect : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceRect, LandsWhereTheAnchorsSay) {
    // The parent's rectangle in its own space: 400 x 200 with its pivot at the centre.
    const UiRect parent{-200.0f, -100.0f, 400.0f, 200.0f};
    const PlaceCase& c = GetParam();
    const RectPlacement p = placeRect(c.spec, parent);
    EXPECT_FLOAT_EQ(p.parentRect.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.parentRect.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.parentRect.width, c.expected.width);
    EXPECT_FLOAT_EQ(p.parentRect.height, c.expected.height);
    // The local rectangle is the same one seen from the pivot.
    EXPECT_FLOAT_EQ(p.localRect.x + p.pivotPosition.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.localRect.y + p.pivotPosition.y, c.expected.y);
}

// A spec lists the two anchors, the pivot, the size added to the anchor span and the offset of the
// pivot. For bottom_right_pivot the anchor is the parent's corner (200, -100), the offset moves
// the pivot to (195, -95), and a pivot on the right edge puts x at 195 - 80 = 115. For
// stretch_with_margins the width is 400 - 20 = 380. The names become test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceRect,
    ::testing::Values(
        PlaceCase{
            "centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}}, {-50, -25, 100, 50}},
        PlaceCase{"centred_moved",
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}},
                  {-40, -45, 100, 50}},
        PlaceCase{"top_left_corner", {{0, 1}, {0, 1}, {0, 1}, {80, 40}, {0, 0}}, {-200, 60, 80, 40}},
        PlaceCase{"bottom_right_pivot", {{1, 0}, {1, 0}, {1, 0}, {80, 40}, {-5, 5}}, {115, -95, 80, 40}},
        PlaceCase{"stretch_full", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {-200, -100, 400, 200}},
        PlaceCase{"stretch_with_margins",
                  {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}},
                  {-190, -80, 380, 160}},
        PlaceCase{"stretch_width_top_bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}}, {-200, 70, 400, 30}},
        PlaceCase{"stretch_height_left_column",
                  {{0, 0}, {0, 1}, {0, 0.5f}, {50, 0}, {10, 0}},
                  {-190, -100, 50, 200}},
        PlaceCase{"half_anchors",
                  {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {0, 0}},
                  {-100, -10, 200, 20}},
        PlaceCase{"negative_size_is_kept",
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-10, 0}, {0, 0}},
                  {5, 0, -10, 0}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(CanvasScalerTest, MatchBlendsWidthAndHeightInLogSpace) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    // The expected scale is 2 to the blend of log2(width / 720) and log2(height / 1560); match 0
    // takes the width alone and match 1 the height. A 720 x 3120 screen has the logarithms 0 and
    // 1, so match 0.5 gives 2^0.5 = 1.414, where averaging the ratios would give 1.5.
    for (const Case c : {Case{{720, 1560}, 0.5f, 1.0f}, Case{{1440, 3120}, 0.5f, 2.0f},
                         Case{{540, 1170}, 0.0f, 0.75f}, Case{{720, 3120}, 0.0f, 1.0f},
                         Case{{720, 3120}, 1.0f, 2.0f}, Case{{720, 3120}, 0.5f, 1.41421356f}}) {
        const CanvasScale s = scaleCanvas(c.screen, kReferenceResolution, c.match);
        EXPECT_NEAR(s.scale, c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        EXPECT_NEAR(s.canvasSize.x * s.scale, c.screen.x, 1e-2f);
    }
    EXPECT_EQ(scaleCanvas({0, 0}).scale, 1.0f) << "a window not shown yet keeps the reference size";
}

TEST(CanvasScalerTest, PointsRoundTripAndSafeAreaTurnsIntoAnchors) {
    const CanvasScale s = scaleCanvas({1080, 2340}, kReferenceResolution, 0.0f);
    const glm::vec2 p = canvasToScreen(s, {100, 200});
    EXPECT_NEAR(p.x, 150.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2340.0f - 300.0f, 1e-3f) << "screen y runs down";
    const glm::vec2 back = screenToCanvas(s, p);
    EXPECT_NEAR(back.x, 100.0f, 1e-3f);
    EXPECT_NEAR(back.y, 200.0f, 1e-3f);
    // A notch of 117 px at the top and 39 px at the bottom.
    const UiRect a = safeAreaAnchors(s, {0, 117, 1080, 2340 - 117 - 39});
    // Anchors are fractions counted from the bottom, while the safe area passed in counts y from
    // the top. The bottom inset therefore sets y, 39 / 2340 = 0.0167, and the top inset sets yMax,
    // 1 - 0.05 = 0.95.
    EXPECT_NEAR(a.y, 39.0f / 2340.0f, 1e-6f);
    EXPECT_NEAR(a.yMax(), 1.0f - 117.0f / 2340.0f, 1e-6f);
    EXPECT_NEAR(a.x, 0.0f, 1e-6f);
    EXPECT_NEAR(a.width, 1.0f, 1e-6f);
    // An empty safe area stands for the whole screen; taken literally it would collapse the
    // anchors to a point.
    const UiRect none = safeAreaAnchors(s, {});
    EXPECT_EQ(none, (UiRect{0, 0, 1, 1}));
}

class RectTransformScene : public UiScene {};

TEST_F(RectTransformScene, NestedRectsMapToCanvasAndScreen) {
    engine::GameObject* panel = box("Panel", canvas_, {0, 0}, {400, 200});
    // The last argument is the anchor, here the panel's top-left corner.
    engine::GameObject* icon = box("Icon", panel, {0, 0}, {40, 40}, {0, 1});
    UiSystem::layout();
    const UiRect r = icon->getComponent<RectTransform>()->canvasRect();
    // The panel's top-left corner is at (160, 880) on a 720 x 1560 canvas; the icon is centred on it.
    EXPECT_FLOAT_EQ(r.x, 140.0f);
    EXPECT_FLOAT_EQ(r.y, 860.0f);
    EXPECT_FLOAT_EQ(r.width, 40.0f);
    const UiRect sr = icon->getComponent<RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(sr.x, 140.0f);
    // The top edge on the canvas is 860 + 40 = 900, and a screen rectangle starts at its top, so y
    // is 1560 - 900 = 660.
    EXPECT_FLOAT_EQ(sr.y, 1560.0f - 900.0f);
    // Scale on the Transform scales the drawn rectangle around the pivot.
    panel->transform()->setLocalScale({2.0f, 2.0f, 1.0f});
    UiSystem::layout();
    const UiRect scaled = panel->getComponent<RectTransform>()->canvasRect();
    EXPECT_FLOAT_EQ(scaled.width, 800.0f);
    EXPECT_FLOAT_EQ(scaled.center().x, 360.0f);
}

// Layout carries changes both ways between the Transform and anchoredPosition. An offset of 20
// puts the box at y 780 + 20 = 800; the move of -30 makes that 770, which the next pass turns into
// an offset of -10. Each write gets its own layout() pass, so the test never has both sides
// changed at once.
TEST_F(RectTransformScene, MovingTheTransformMovesTheAnchoredPosition) {
    engine::GameObject* o = box("Moved", canvas_, {10, 20}, {50, 50});
    auto* rt = o->getComponent<RectTransform>();
    UiSystem::layout();
    EXPECT_FLOAT_EQ(o->transform()->localPosition().x, 370.0f);
    // A tween writes the Transform; the next pass keeps that move.
    o->transform()->setLocalPosition(o->transform()->localPosition() + glm::vec3(0, -30, 0));
    UiSystem::layout();
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -10.0f);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().y, 780.0f - 10.0f);
    // And a change of anchoredPosition moves the Transform.
    rt->anchoredPosition = {0, 0};
    UiSystem::layout();
    EXPECT_FLOAT_EQ(o->transform()->localPosition().y, 780.0f);
}

TEST_F(RectTransformScene, SafeAreaFollowsTheScreen) {
    // Both sides are 1.5 times the 720 x 1560 reference, so the scale is the same however width
    // and height are blended.
    UiSystem::setScreen({1080, 2340}, {0, 117, 1080, 2340 - 117});
    UiSystem::layout();
    const UiRect r = safeArea_->getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.y, 117.0f, 0.01f);
    EXPECT_NEAR(r.height, 2340.0f - 117.0f, 0.01f);
    EXPECT_NEAR(r.width, 1080.0f, 0.01f);
}

}  // namespace
