// A level drawn offscreen with OpenGL at a known moment of its song: the ball and the
// next arch must show on screen where the camera puts them, in their own colours.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "LevelHarness.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace arcroll {
namespace {

using testing::LevelHarness;
using testing::note;

constexpr int kWidth = 270;  // the portrait window at half size keeps llvmpipe quick
constexpr int kHeight = 585;

class LevelRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Window::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        window_ = engine::Window::open(o, skipReason_).release();
    }
    // The window stays open until the process ends: closing it unloads the GL driver,
    // and the sanitizer's leak check could no longer tell the driver's own allocations.

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        }
    }

    glm::ivec2 screenOf(const engine::render::RenderSystem& r, const glm::vec3& world) const {
        const auto& f = r.lastFrame();
        const glm::vec3 s = engine::render::worldToScreen(f.view, f.projection, world, f.width, f.height);
        EXPECT_GT(s.z, 0.0f) << "behind the camera";
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }
    glm::vec3 pixel(glm::ivec2 p) const {
        const std::size_t i = (static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(p.x)) * 4;
        return glm::vec3(pixels_[i], pixels_[i + 1], pixels_[i + 2]) / 255.0f;
    }

    static inline engine::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::vector<std::uint8_t> pixels_;
};

// The world point in the middle of a mesh's middle triangle: on its surface, unlike
// the centre of an arch's bounds, which lies in the ring's hole.
glm::vec3 surfacePoint(const engine::GameObject& o) {
    const auto* filter = o.getComponent<engine::render::MeshFilter>();
    const auto& mesh = *filter->mesh;
    const std::size_t t = (mesh.triangles().size() / 3 / 2) * 3;
    const glm::vec3 local = (mesh.vertices()[mesh.triangles()[t]] + mesh.vertices()[mesh.triangles()[t + 1]] +
                             mesh.vertices()[mesh.triangles()[t + 2]]) /
                            3.0f;
    return glm::vec3(o.transform()->localToWorldMatrix() * glm::vec4(local, 1.0f));
}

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
    renderer->renderFrame();
    int w = 0;
    int h2 = 0;
    ASSERT_TRUE(renderer->backend().readPixels(pixels_, w, h2));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h2, kHeight);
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
