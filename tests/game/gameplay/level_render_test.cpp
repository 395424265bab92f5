// A level drawn offscreen with OpenGL at a known moment of its song: the ball and the
// next arch must show on screen where the camera puts them, in their own colours.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "LevelHarness.h"
#include "LevelOffscreen.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/DrawMeshArch.h"
#include "game/gameplay/Ring3DBandMeshCreator.h"

namespace arcroll {
namespace {

using testing::LevelHarness;
using testing::note;
using testing::surfacePoint;

class LevelRender : public testing::LevelOffscreen {
protected:
    // Plays `first` (and an arch long after it) for `seconds`, draws the frame and hands back
    // the element `first` became.
    void drawFirstElement(LevelHarness& h, const NodeData& first, double seconds,
                          engine::GameObject*& element) {
        h.load({first, note(60.0f, BlockType::Normal, 0, 60, "0")});
        ASSERT_TRUE(h.start());
        h.run(static_cast<int>(seconds * 120));
        std::string error;
        renderer_ = engine::render::RenderSystem::createForWindow(*window_, error);
        ASSERT_TRUE(renderer_) << error;
        grab(*renderer_);
        const std::vector<BlockScript*> elements = h.elements();
        ASSERT_FALSE(elements.empty());
        element = elements.front()->gameObject();
    }
    std::unique_ptr<engine::render::RenderSystem> renderer_;
};

// How closely two colours agree in hue and saturation, whatever their brightness (1: same).
float sameHue(glm::vec3 a, glm::vec3 b) {
    return glm::dot(glm::normalize(a), glm::normalize(b));
}

TEST_F(LevelRender, BallAndNextArchShowWhereTheCameraPutsThem) {
    LevelHarness h;
    // Arches two and six seconds in.
    h.load({note(2.0f, BlockType::Normal, 180, 60, "0"), note(6.0f, BlockType::Normal, 0, 60, "0")});
    ASSERT_TRUE(h.start());
    h.run(static_cast<int>(1.5 * 120));  // half a second before the arch reaches the ball

    std::string error;
    auto renderer = engine::render::RenderSystem::createForWindow(*window_, error);
    ASSERT_TRUE(renderer) << error;
    grab(*renderer);
    const glm::vec3 backdrop = pixel({2, 2});

    // The ball: low in the middle of the screen, in its skin's colour.
    PlayerScript* ball = PlayerScript::Instance();
    ASSERT_TRUE(ball && ball->ballBody);
    const glm::ivec2 ballAt = screenOf(*renderer, ball->ballBody->position());
    EXPECT_NEAR(ballAt.x, kWidth / 2, kWidth / 10);
    EXPECT_GT(ballAt.y, kHeight / 2);
    EXPECT_LT(ballAt.y, kHeight);
    const auto* skin = ball->ballBody->gameObject()->getComponent<engine::render::MeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_FALSE(skin->colors.empty());
    const engine::Color ballColor = skin->colors.front();
    const glm::vec3 ballPixel = pixel(ballAt);
    EXPECT_GT(glm::length(ballPixel - backdrop), 0.5f) << "the ball stands out from the backdrop";
    EXPECT_GT(sameHue(ballPixel, {ballColor.r, ballColor.g, ballColor.b}), 0.97f);

    // The first arch: spawned, further up the tube than the ball (it is still 12 units
    // ahead), drawn in the theme colour.
    const std::vector<BlockScript*> elements = h.elements();
    ASSERT_FALSE(elements.empty());
    BlockScript* arch = elements.front();
    ASSERT_EQ(arch->songData.time, 2.0f);
    const glm::ivec2 archAt = screenOf(*renderer, surfacePoint(*arch->gameObject()));
    ASSERT_GE(archAt.x, 0);
    ASSERT_LT(archAt.x, kWidth);
    EXPECT_LT(archAt.y, ballAt.y - 60);
    EXPECT_GE(archAt.y, 0);
    const glm::vec3 archPixel = pixel(archAt);
    const engine::Color theme = arch->color;
    EXPECT_GT(glm::length(archPixel - backdrop), 0.3f) << "the arch stands out from the backdrop";
    EXPECT_GT(sameHue(archPixel, {theme.r, theme.g, theme.b}), 0.95f)
        << "arch pixel " << archPixel.x << "," << archPixel.y << "," << archPixel.z << " theme " << theme.r
        << "," << theme.g << "," << theme.b;
}

// The brightest channel of a colour.
float peak(glm::vec3 c) {
    return std::max({c.r, c.g, c.b});
}

// Every outline of an arch's face towards the camera carries the neon edge: along its outer
// and inner arcs and across both ends, the pixels just inside the outline are brighter than
// the middle of the face. With outlines taken from the UVs only some of them lit up.
TEST_F(LevelRender, EveryOutlineOfAnArchIsBrighterThanItsFace) {
    LevelHarness h;
    // An arch at the top of the tube, clear of the ball.
    engine::GameObject* arch = nullptr;
    ASSERT_NO_FATAL_FAILURE(drawFirstElement(h, note(2.0f, BlockType::Normal, 0, 90, "0"), 1.8, arch));
    const auto* shape = arch->getComponent<DrawMeshArch>();
    ASSERT_NE(shape, nullptr);
    const glm::mat4 toWorld = arch->transform()->localToWorldMatrix();
    // A point of the front face at radius r and angle a (degrees from the arch's middle).
    const auto at = [&](float r, float a) {
        const float t = glm::radians(a);
        return screenOf(*renderer_, glm::vec3(toWorld * glm::vec4(r * std::sin(t), r * std::cos(t), 0, 1)));
    };
    // The brightest of the first pixels from outline point `o` towards the face's inside `m`.
    const auto inside = [&](glm::ivec2 o, glm::ivec2 m) {
        const glm::vec2 step = glm::normalize(glm::vec2(m - o));
        float best = 0.0f;
        for (float d = 0.5f; d <= 2.5f; d += 0.5f) {
            best = std::max(best, peak(pixel(glm::ivec2(glm::round(glm::vec2(o) + step * d)))));
        }
        return best;
    };
    const float outer = shape->radius;
    const float inner = shape->radius - shape->thickness;
    const float middle = (outer + inner) / 2;
    const float half = shape->size / 2;
    for (float a = -half * 0.7f; a <= half * 0.7f; a += half * 0.35f) {
        SCOPED_TRACE("at " + std::to_string(a) + " degrees");
        const float face = peak(pixel(at(middle, a)));
        EXPECT_GT(inside(at(outer, a), at(middle, a)), face + 0.1f) << "the outer arc";
        EXPECT_GT(inside(at(inner, a), at(middle, a)), face + 0.1f) << "the inner arc";
    }
    for (const float end : {-half, half}) {
        SCOPED_TRACE("the end at " + std::to_string(end) + " degrees");
        const float into = end - std::copysign(half * 0.3f, end);
        EXPECT_GT(inside(at(middle, end), at(middle, into)), peak(pixel(at(middle, into))) + 0.1f);
    }
}

// The spiral reads as a track: a band as wide as the ball lies under it, lit across its whole
// width, not a line a pixel or two wide.
TEST_F(LevelRender, TheSpiralIsABandAsWideAsTheBall) {
    LevelHarness h;
    engine::GameObject* spiral = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        drawFirstElement(h, note(1.0f, BlockType::SpiralArch, 180, 0.25f, "", "4.0"), 1.5, spiral));
    const auto* band = spiral->getComponent<Ring3DBandMeshCreator>();
    ASSERT_NE(band, nullptr);
    const auto& mesh = *band->bandMesh();
    ASSERT_EQ(mesh.vertices().size(), static_cast<std::size_t>(2 * band->granularity + 2));
    const glm::mat4 toWorld = spiral->transform()->localToWorldMatrix();
    PlayerScript* ball = PlayerScript::Instance();
    ASSERT_TRUE(ball && ball->ballBody);
    const glm::ivec2 ballAt = screenOf(*renderer_, ball->ballBody->position());
    // A cross-section of the band some way ahead of the ball: its two edges on screen.
    const std::size_t e = static_cast<std::size_t>(band->granularity) / 2;
    const glm::ivec2 a = screenOf(*renderer_, glm::vec3(toWorld * glm::vec4(mesh.vertices()[2 * e], 1)));
    const glm::ivec2 b = screenOf(*renderer_, glm::vec3(toWorld * glm::vec4(mesh.vertices()[2 * e + 1], 1)));
    const float across = glm::length(glm::vec2(b - a));
    EXPECT_GT(across, 8.0f) << "the band is wide on screen";
    EXPECT_GT(across, glm::length(glm::vec2(b - ballAt)) * 0.02f);
    const glm::vec3 backdrop = pixel({2, 2});
    const auto lerp = [&](float t) {
        return glm::ivec2(glm::round(glm::mix(glm::vec2(a), glm::vec2(b), t)));
    };
    for (const float t : {0.2f, 0.35f, 0.65f, 0.8f}) {
        SCOPED_TRACE("a fraction " + std::to_string(t) + " across");
        EXPECT_GT(peak(pixel(lerp(t))), peak(backdrop) + 0.08f) << "the band is drawn across its width";
    }
}

}  // namespace
}  // namespace arcroll
