#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/FillGeometry.h"

using namespace engine::ui;

namespace {

const UiRect kSquare{0, 0, 100, 100};
const UiRect kUv{0, 1, 1, -1};  // whole texture, v down

glm::vec2 bounds(const std::vector<FillPiece>& pieces, bool max, int axis) {
    float v = max ? -1e9f : 1e9f;
    for (const auto& p : pieces) {
        for (const auto& c : p.pos) {
            v = max ? std::max(v, c[axis]) : std::min(v, c[axis]);
        }
    }
    return {v, 0};
}

TEST(FillGeometryTest, BarsGrowFromTheirOrigin) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        UiRect expected;
    };
    const UiRect r{10, 20, 200, 50};
    for (const Case c : {Case{FillMethod::Horizontal, 0, 0.25f, {10, 20, 50, 50}},
                         Case{FillMethod::Horizontal, 1, 0.25f, {160, 20, 50, 50}},
                         Case{FillMethod::Vertical, 0, 0.4f, {10, 20, 200, 20}},
                         Case{FillMethod::Vertical, 1, 0.4f, {10, 50, 200, 20}},
                         Case{FillMethod::Horizontal, 0, 1.5f, {10, 20, 200, 50}}}) {
        const auto pieces = fillGeometry(r, kUv, c.method, c.origin, c.amount);
        ASSERT_EQ(pieces.size(), 1u);
        const auto& p = pieces[0];
        EXPECT_FLOAT_EQ(p.pos[0].x, c.expected.x);
        EXPECT_FLOAT_EQ(p.pos[0].y, c.expected.y);
        EXPECT_FLOAT_EQ(p.pos[2].x, c.expected.xMax());
        EXPECT_FLOAT_EQ(p.pos[2].y, c.expected.yMax());
    }
    // The texture is cut with the bar, not squeezed into it.
    const auto left = fillGeometry(r, kUv, FillMethod::Horizontal, 0, 0.25f);
    EXPECT_FLOAT_EQ(left[0].uv[0].x, 0.0f);
    EXPECT_FLOAT_EQ(left[0].uv[1].x, 0.25f);
    EXPECT_FLOAT_EQ(left[0].uv[0].y, 1.0f) << "the bottom edge samples the bottom of the texture";
    EXPECT_FLOAT_EQ(left[0].uv[2].y, 0.0f);
}

TEST(FillGeometryTest, NothingOrEverything) {
    for (float a : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_TRUE(fillGeometry(kSquare, kUv, FillMethod::Radial360, 0, a).empty()) << a;
    }
    EXPECT_TRUE(fillGeometry({0, 0, 0, 10}, kUv, FillMethod::Horizontal, 0, 0.5f).empty());
    const auto full = fillGeometry(kSquare, kUv, FillMethod::Radial360, 2, 1.0f);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_FLOAT_EQ(fillArea(full), 10000.0f);
}

// Area a pie cut from an edge's midpoint sweeps over a 100 x 100 square: whole eighths are 1250 each; inside
// an eighth that starts at a midpoint the cut is a right triangle of the half side and tan(angle), and an
// eighth that starts at a corner is whole minus the triangle still to go.
float squarePieArea(float amount) {
    const float eighths = amount * 8.0f;
    const int whole = static_cast<int>(eighths);
    const float phi = (eighths - static_cast<float>(whole)) * std::atan(1.0f);
    const float part = whole % 2 == 0 ? 0.5f * 50.0f * 50.0f * std::tan(phi)
                                      : 1250.0f - 0.5f * 50.0f * 50.0f * std::tan(std::atan(1.0f) - phi);
    return static_cast<float>(whole) * 1250.0f + part;
}

TEST(FillGeometryTest, RadialSweepCoversTheRightAreaOfASquare) {
    for (int origin = 0; origin < 4; ++origin) {
        for (float amount : {0.1f, 0.125f, 0.25f, 0.3f, 0.5f, 0.62f, 0.875f, 0.99f}) {
            for (bool cw : {true, false}) {
                const auto pieces = fillGeometry(kSquare, kUv, FillMethod::Radial360, origin, amount, cw);
                EXPECT_NEAR(fillArea(pieces), squarePieArea(amount), 0.5f)
                    << "origin " << origin << " amount " << amount << " clockwise " << cw;
            }
        }
    }
}

TEST(FillGeometryTest, RadialSweepGoesTheRightWay) {
    // Half a turn clockwise from the bottom passes the left side (6 -> 9 -> 12 o'clock).
    auto half = fillGeometry(kSquare, kUv, FillMethod::Radial360, 0, 0.5f, true);
    EXPECT_NEAR(bounds(half, true, 0).x, 50.0f, 1e-3f);
    EXPECT_NEAR(bounds(half, false, 0).x, 0.0f, 1e-3f);
    // Counter-clockwise from the bottom it passes the right side.
    half = fillGeometry(kSquare, kUv, FillMethod::Radial360, 0, 0.5f, false);
    EXPECT_NEAR(bounds(half, false, 0).x, 50.0f, 1e-3f);
    // A quarter clockwise from the top is the top-right quarter.
    const auto quarter = fillGeometry(kSquare, kUv, FillMethod::Radial360, 2, 0.25f, true);
    EXPECT_NEAR(bounds(quarter, false, 0).x, 50.0f, 1e-3f);
    EXPECT_NEAR(bounds(quarter, false, 1).x, 50.0f, 1e-3f);
    // An eighth from the top ends at the top-right corner: one triangle, UVs following the positions.
    const auto eighth = fillGeometry(kSquare, kUv, FillMethod::Radial360, 2, 0.125f, true);
    ASSERT_EQ(eighth.size(), 1u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(eighth[0].uv[i].x, eighth[0].pos[i].x / 100.0f, 1e-5f);
        EXPECT_NEAR(eighth[0].uv[i].y, 1.0f - eighth[0].pos[i].y / 100.0f, 1e-5f);
    }
}

TEST(FillGeometryTest, RadialOnAWideRectangleStaysInside) {
    const UiRect wide{0, 0, 300, 100};
    const auto pieces = fillGeometry(wide, kUv, FillMethod::Radial360, 1, 0.7f, true);
    for (const auto& p : pieces) {
        for (const auto& c : p.pos) {
            EXPECT_GE(c.x, -1e-3f);
            EXPECT_LE(c.x, 300.001f);
            EXPECT_GE(c.y, -1e-3f);
            EXPECT_LE(c.y, 100.001f);
        }
    }
    EXPECT_LT(fillArea(pieces), 30000.0f);
    EXPECT_GT(fillArea(pieces), 15000.0f);
}

}  // namespace

namespace {

TEST(SlicedGeometryTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    const UiRect r{0, 0, 200, 100};
    const auto pieces = slicedGeometry(r, {0, 1, 1, -1}, {20, 10, 30, 40}, {0.25f, 0.125f, 0.375f, 0.5f});
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_FLOAT_EQ(fillArea(pieces), 200.0f * 100.0f);
    // Bottom-left corner: 20 x 10, sampling the sprite's bottom-left quarter width, eighth height.
    EXPECT_EQ(pieces[0].pos[2], glm::vec2(20, 10));
    EXPECT_EQ(pieces[0].uv[2], glm::vec2(0.25f, 0.875f));
    // Top-right corner: 30 x 40.
    EXPECT_EQ(pieces[8].pos[0], glm::vec2(170, 60));
    EXPECT_EQ(pieces[8].uv[0], glm::vec2(0.625f, 0.5f));
    // Borders wider than the rectangle shrink in proportion; zero borders leave no sliver.
    const auto narrow = slicedGeometry({0, 0, 30, 100}, {0, 1, 1, -1}, {20, 0, 20, 0}, {0.25f, 0, 0.25f, 0});
    ASSERT_EQ(narrow.size(), 2u) << "no middle column and no top or bottom row";
    EXPECT_FLOAT_EQ(narrow[0].pos[1].x, 15.0f);
    EXPECT_TRUE(slicedGeometry({0, 0, 0, 10}, {0, 1, 1, -1}, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 0.1f}).empty());
}

}  // namespace
