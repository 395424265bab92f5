// A level drawn offscreen with OpenGL at a known moment of its song: the ball and the
// next arch must show on screen where the camera puts them, in their own colours.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "LevelHarness.h"
#include "LevelOffscreen.h"
#include "engine/render/MeshRenderer.h"

namespace arcroll {
namespace {

using testing::LevelHarness;
using testing::note;
using testing::surfacePoint;

class LevelRender : public testing::LevelOffscreen {};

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

}  // namespace
}  // namespace arcroll
