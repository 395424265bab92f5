// Draws small known scenes offscreen with the OpenGL backend and checks the pixels.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"

namespace engine::render {
namespace {

constexpr int kSize = 96;

struct Rgb {
    int r, g, b;
};

class GlRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Window::Options o;
        o.width = kSize;
        o.height = kSize;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        window_ = Window::open(o, skipReason_).release();
    }
    // The window stays open until the process ends: closing it unloads the GL driver,
    // and the sanitizer's leak check could no longer tell the driver's own allocations.

    void SetUp() override {
        if (!window_) {
            GTEST_SKIP() << "no OpenGL context: " << skipReason_;
        }
        std::string error;
        system_ = RenderSystem::createForWindow(*window_, error);
        ASSERT_TRUE(system_) << error;
        RenderSettings::current() = RenderSettings{};
        GameObject* cam = GameObject::create("Camera");
        camera_ = cam->addComponent<Camera>();
        camera_->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        system_.reset();
        RenderSettings::current() = RenderSettings{};
    }

    // A square of side `size` facing the camera at `position`.
    static MeshRenderer* quad(const glm::vec3& position, float size, const std::string& shader,
                              const Color& color) {
        GameObject* o = GameObject::create("Quad");
        o->transform()->setPosition(position);
        auto* filter = o->addComponent<MeshFilter>();
        const float h = size * 0.5f;
        const glm::vec3 v[] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
        const glm::vec2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const std::uint32_t t[] = {0, 1, 2, 0, 2, 3};
        filter->mesh->setVertices(v);
        filter->mesh->setUVs(uv);
        filter->mesh->setTriangles(t);
        auto* r = o->addComponent<MeshRenderer>();
        r->material().setShader(shader);
        r->material().setColor("_Color", color);
        return r;
    }

    Rgb pixel(int x, int y) {
        if (pixels_.empty()) {
            int w = 0;
            int h = 0;
            EXPECT_TRUE(system_->backend().readPixels(pixels_, w, h));
            EXPECT_EQ(w, kSize);
            EXPECT_EQ(h, kSize);
        }
        const std::size_t i = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    void render() {
        pixels_.clear();
        system_->renderFrame();
    }
    glm::ivec2 screenOf(const glm::vec3& world) const {
        const FrameParams& f = system_->lastFrame();
        const glm::vec3 s = worldToScreen(f.view, f.projection, world, f.width, f.height);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    static inline Window* window_ = nullptr;
    static inline std::string skipReason_;
    Engine engine_;
    std::unique_ptr<RenderSystem> system_;
    Camera* camera_ = nullptr;
    std::vector<std::uint8_t> pixels_;
};

void expectNear(const Rgb& got, const Rgb& want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(GlRender, MeshesLandWhereTheCameraProjectsThemAndFogTintsTheFarOne) {
    quad({0, 0, 5}, 1.0f, "unlit", {1, 0, 0, 1});
    quad({1.6f, 1.0f, 5}, 0.8f, "textured", {0, 1, 0, 1});
    RenderSettings& fog = RenderSettings::current();
    fog.fog = true;
    fog.fogColor = {0, 0, 1, 1};
    fog.fogDensity = 0.15f;
    render();

    const glm::ivec2 red = screenOf({0, 0, 5});
    EXPECT_EQ(red, glm::ivec2(kSize / 2, kSize / 2));
    expectNear(pixel(red.x, red.y), {255, 0, 0}, 2, "unlit ignores fog");
    // +x is right and +y is up on screen.
    const glm::ivec2 green = screenOf({1.6f, 1.0f, 5});
    EXPECT_GT(green.x, red.x + 20);
    EXPECT_LT(green.y, red.y - 10);
    const float distance = glm::length(glm::vec3(1.6f, 1.0f, 5.0f));
    const float x = 0.15f * distance;
    const float f = 1.0f - std::exp(-x * x);
    expectNear(pixel(green.x, green.y), {0, static_cast<int>(255 * (1 - f)), static_cast<int>(255 * f)}, 8,
               "exp2 fog mixes towards the fog colour");
    expectNear(pixel(2, kSize - 3), {0, 0, 255}, 2, "with fog on the backdrop is the fog colour");
    // Just outside the red square nothing is drawn.
    const glm::ivec2 edge = screenOf({0.7f, 0, 5});
    expectNear(pixel(edge.x, edge.y), {0, 0, 255}, 2, "outside the square");

    system_->options().fogMode = FogParams::Mode::Linear;
    system_->options().fogStart = 0.0f;
    system_->options().fogEnd = distance * 2.0f;
    render();
    expectNear(pixel(green.x, green.y), {0, 128, 128}, 8, "linear fog halfway to its end");
}

TEST_F(GlRender, AMeshWhoseVerticesMoveInPlaceIsDrawnWhereTheyAreNow) {
    MeshRenderer* r = quad({0, 0, 5}, 1.0f, "unlit", {1, 0, 0, 1});
    render();
    const glm::ivec2 centre = screenOf({0, 0, 5});
    const glm::ivec2 right = screenOf({1.5f, 0, 5});
    expectNear(pixel(centre.x, centre.y), {255, 0, 0}, 2, "first upload");
    auto* filter = r->gameObject()->getComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    Mesh& m = *filter->mesh;
    const std::uint64_t triangles = m.triangleVersion();
    for (glm::vec3& v : m.vertexBuffer()) {
        v.x += 1.5f;
    }
    m.markVerticesChanged();
    EXPECT_EQ(m.triangleVersion(), triangles);
    render();
    expectNear(pixel(centre.x, centre.y), {0, 0, 0}, 2, "moved away");
    expectNear(pixel(right.x, right.y), {255, 0, 0}, 2, "moved here, with the triangles kept");
    // New triangles with the same count are uploaded too: only the first half of the square is left.
    const std::uint32_t half[] = {0, 1, 2, 0, 1, 2};
    m.setTriangles(half);
    render();
    const glm::ivec2 upperLeft = screenOf({1.5f - 0.3f, 0.3f, 5});
    expectNear(pixel(upperLeft.x, upperLeft.y), {0, 0, 0}, 2, "the dropped triangle");
    expectNear(pixel(screenOf({1.5f + 0.3f, -0.3f, 5}).x, screenOf({1.5f + 0.3f, -0.3f, 5}).y), {255, 0, 0},
               2, "the kept triangle");
}

TEST_F(GlRender, TranslucentDrawsBlendOverOpaqueOnesBehindThem) {
    quad({0, 0, 6}, 2.0f, "unlit", {0, 0, 1, 1});
    quad({0, 0, 5}, 1.0f, "unlit", {1, 0, 0, 0.5f});  // alpha blended, in front
    quad({0, 0, 7}, 1.0f, "additive", {0, 1, 0, 1});  // behind the blue wall: hidden by depth
    render();
    expectNear(pixel(kSize / 2, kSize / 2), {128, 0, 128}, 3, "half red over blue");
    EXPECT_EQ(system_->stats().drawCalls, 3);
}

TEST_F(GlRender, ARendererMadeAfterAnotherWindowOpenedDrawsIntoItsOwnWindow) {
    // Opening a window makes its context the current one; a renderer made for the first
    // window afterwards must still draw there, over the whole of it.
    Window::Options o;
    o.width = kSize / 2;
    o.height = kSize / 2;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    static Window* other = Window::open(o, error).release();  // open until the process ends, as window_
    ASSERT_NE(other, nullptr) << error;
    system_ = RenderSystem::createForWindow(*window_, error);
    ASSERT_TRUE(system_) << error;
    camera_->backgroundColor = {0, 0, 1, 1};
    render();
    expectNear(pixel(kSize - 4, kSize - 4), {0, 0, 255}, 2, "the far corner of the first window");
}

TEST_F(GlRender, GlowFallsOffFromItsCentreAndTheSpiralLightsWhereTheBallIs) {
    MeshRenderer* glow = quad({-0.8f, 0, 5}, 1.2f, "glow", {1, 1, 1, 1});
    MeshRenderer* spiral = quad({0.8f, 0, 5}, 1.0f, "spiral", {0.4f, 0.2f, 0.6f, 1});
    auto brightness = [&](const glm::vec3& world) {
        const glm::ivec2 p = screenOf(world);
        const Rgb c = pixel(p.x, p.y);
        return c.r + c.g + c.b;
    };
    // The highlight sits at the ball's depth, is dark ahead of it and trails off behind.
    float spiralAt[3];
    const float ballZ[3] = {5.0f, 2.0f, 8.0f};  // at the quad, short of it, past it
    for (int i = 0; i < 3; ++i) {
        spiral->material().setFloat("_BallZ", ballZ[i]);
        render();
        spiralAt[i] = static_cast<float>(brightness({0.8f, 0, 5}));
    }
    EXPECT_GT(spiralAt[0], spiralAt[1] * 3.0f) << "lit where the ball is, dim ahead of it";
    EXPECT_GT(spiralAt[2], spiralAt[1] * 1.5f) << "the trail behind the ball still glows";
    EXPECT_LT(spiralAt[2], spiralAt[0]);
    const Rgb hue = pixel(screenOf({0.8f, 0, 5}).x, screenOf({0.8f, 0, 5}).y);
    EXPECT_GT(hue.b, hue.r);  // in the material's colour
    EXPECT_GT(hue.r, hue.g);

    const int centre = brightness({-0.8f, 0, 5});
    EXPECT_GT(centre, 3 * 200) << "the glow's centre";
    EXPECT_LT(brightness({-0.8f + 0.45f, 0, 5}), 3 * 40) << "three quarters out";
    glow->material().setFloat("_Intensity", 0.5f);
    render();
    EXPECT_NEAR(brightness({-0.8f, 0, 5}), centre / 2, 6) << "_Intensity scales it";
}

// Outline coordinates put a bright line just inside every edge of a lit face, whether the
// mesh is drawn alone or merged with others of its material; a mesh without them has none.
TEST_F(GlRender, OutlineCoordinatesDrawANeonEdgeAlongEveryEdgeOfALitFace) {
    const glm::vec2 edges[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Color colour{0.2f, 0.5f, 0.9f, 1};
    MeshRenderer* merged[] = {quad({-0.7f, 0.6f, 5}, 1.0f, "lit", colour),
                              quad({0.7f, 0.6f, 5}, 1.0f, "lit", colour)};
    MeshRenderer* alone = quad({-0.7f, -0.6f, 5}, 1.0f, "lit", {0.9f, 0.3f, 0.5f, 1});
    MeshRenderer* plain = quad({0.7f, -0.6f, 5}, 1.0f, "lit", {0.9f, 0.3f, 0.5f, 0.99f});
    for (MeshRenderer* r : {merged[0], merged[1], alone}) {
        auto* filter = r->getComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh);
        filter->mesh->setEdges(edges);
    }
    render();
    EXPECT_GE(system_->backend().stats().mergedItems, 2) << "the first two are drawn as one batch";
    auto brightness = [&](const glm::vec3& world) {
        const glm::ivec2 p = screenOf(world);
        const Rgb c = pixel(p.x, p.y);
        return std::max({c.r, c.g, c.b});
    };
    // Just inside each of the four edges, against the middle of the face.
    const glm::vec3 inside[] = {{-0.44f, 0, 0}, {0.44f, 0, 0}, {0, -0.44f, 0}, {0, 0.44f, 0}};
    for (MeshRenderer* r : {merged[0], merged[1], alone, plain}) {
        const glm::vec3 centre = r->transform()->position();
        const int middle = brightness(centre);
        for (const glm::vec3& d : inside) {
            if (r == plain) {
                EXPECT_NEAR(brightness(centre + d), middle, 12) << "no outline without outline coordinates";
            } else {
                EXPECT_GT(brightness(centre + d), middle + 30) << "an outline at " << d.x << "," << d.y;
            }
        }
    }
}

TEST_F(GlRender, BloomSpreadsGlowAroundBrightPixelsOnlyWhenOn) {
    quad({0, 0, 5}, 0.6f, "unlit", {1, 1, 1, 1});
    GameObject* bloom = GameObject::create("Bloom", camera_->gameObject());
    bloom->setActive(false);
    render();
    const glm::ivec2 near = screenOf({0.6f, 0, 5});
    expectNear(pixel(near.x, near.y), {0, 0, 0}, 1, "no glow while the effect is off");
    bloom->setActive(true);
    render();
    EXPECT_EQ(system_->lastFrame().bloom.enabled, true);
    const Rgb glow = pixel(near.x, near.y);
    EXPECT_GT(glow.r, 8);
    EXPECT_EQ(glow.r, glow.b);  // white glows white
    expectNear(pixel(kSize / 2, kSize / 2), {255, 255, 255}, 1, "the bright square itself");
    expectNear(pixel(1, 1), {0, 0, 0}, 2, "far corners stay dark");
}

// A wall of a pale theme colour filling the view, as the tunnel does, under bloom: the
// white score drawn over it must still stand out, so neither the wall nor its glow may
// come near white.
TEST_F(GlRender, ATunnelWallOfAPaleColourStaysDarkEnoughForWhiteTextUnderBloom) {
    quad({0, 0, 2}, 6.0f, "fogged", {0.8f, 1.0f, 0.6f, 1});
    GameObject::create("Bloom", camera_->gameObject());
    render();
    ASSERT_TRUE(system_->lastFrame().bloom.enabled);
    for (const glm::ivec2 p :
         {glm::ivec2{kSize / 2, kSize / 2}, glm::ivec2{5, 5}, glm::ivec2{kSize - 5, 20}}) {
        const Rgb c = pixel(p.x, p.y);
        EXPECT_LT(std::max({c.r, c.g, c.b}), 150) << p.x << "," << p.y;
        EXPECT_GT(c.g, c.b) << "still the theme's hue";
    }
    // A small bright light still glows round itself: the glow is capped, not gone.
    quad({0, 0, 1.5f}, 0.3f, "unlit", {1, 1, 1, 1});
    render();
    const Rgb wall = pixel(3, kSize / 2);
    const glm::ivec2 near = screenOf({0.25f, 0, 1.5f});
    const Rgb lifted = pixel(near.x, near.y);
    EXPECT_GT(lifted.r, wall.r + 4) << "glow round the light";
}

// Arches close to the camera (past the ball, on their way out of the view) dissolve
// instead of sweeping over the HUD; further away they are drawn whole.
TEST_F(GlRender, TrackPiecesWithANearFadeDissolveCloseToTheCamera) {
    MeshRenderer* piece = quad({0, 0, 5}, 1.0f, "lit", {1, 0, 0, 1});
    piece->material().setFloat("_NearFade", 2.8f);
    const auto redShare = [&](int half) {
        int red = 0;
        int all = 0;
        for (int y = kSize / 2 - half; y < kSize / 2 + half; ++y) {
            for (int x = kSize / 2 - half; x < kSize / 2 + half; ++x) {
                red += pixel(x, y).r > 60 ? 1 : 0;
                ++all;
            }
        }
        return static_cast<float>(red) / static_cast<float>(all);
    };
    render();
    EXPECT_GT(redShare(6), 0.99f) << "far from the camera: whole";
    piece->transform()->setPosition({0, 0, 1.9f});
    render();
    const float halfway = redShare(12);
    EXPECT_GT(halfway, 0.2f);
    EXPECT_LT(halfway, 0.8f) << "on its way out: partly dissolved";
    piece->transform()->setPosition({0, 0, 1.0f});
    render();
    EXPECT_LT(redShare(20), 0.01f) << "next to the camera: gone";
    piece->material().setFloat("_NearFade", 0.0f);
    render();
    EXPECT_GT(redShare(20), 0.99f) << "without a near fade nothing dissolves";
}

// The level's picture is multisampled: a slanted edge blends into the backdrop over
// pixels of in-between values; with one sample a pixel it is stair-stepped.
TEST_F(GlRender, MultisamplingGivesSlantedEdgesInBetweenPixels) {
    auto* gl = dynamic_cast<GlRenderBackend*>(&system_->backend());
    ASSERT_NE(gl, nullptr);
    MeshRenderer* square = quad({0, 0, 5}, 2.0f, "unlit", {1, 1, 1, 1});
    square->transform()->setRotation(glm::quat(glm::vec3(0.0f, 0.0f, glm::radians(20.0f))));
    // Pixels neither backdrop nor fully covered, for a square of value `full`.
    const auto inBetween = [&](int full = 255) {
        int n = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int v = pixel(x, y).r;
                n += v > full / 8 && v < full - full / 8 ? 1 : 0;
            }
        }
        return n;
    };
    gl->setMultisampling(4);
    if (gl->multisampling() < 2) {
        GTEST_SKIP() << "the driver offers no multisampling";
    }
    render();
    EXPECT_GT(inBetween(), 40) << "edge pixels partly covered";
    gl->setMultisampling(1);
    render();
    EXPECT_LT(inBetween(), 4) << "one sample a pixel";
    // Through the bloom chain (a square too dim to glow) the resolved picture is what shows.
    square->material().setColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    GameObject::create("Bloom", camera_->gameObject());
    render();
    EXPECT_TRUE(system_->lastFrame().bloom.enabled);
    EXPECT_LT(inBetween(128), 4);
    gl->setMultisampling(4);
    render();
    EXPECT_GT(inBetween(128), 40);
}

TEST_F(GlRender, ParticlesAndUiOverlayAreDrawn) {
    GameObject* fx = GameObject::create("Sparks");
    fx->transform()->setPosition({0, 0, 4});
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->material().setShader("additive");
    ps->material().setColor("_Color", {1, 0.5f, 0, 1});
    ps->material().setFloat("_Size", 1.0f);
    ps->particles().push_back({{0, 0, 0}, {0, 0, 0}, 0.0f, 10.0f});

    ui::UiDrawList ui;
    ui::UiQuad q;
    q.pos = {glm::vec2(0, 20), glm::vec2(20, 20), glm::vec2(20, 0), glm::vec2(0, 0)};
    q.colour = {0, 1, 0, 1};
    q.clip = {0, 0, 10, 96};  // only the left half of the quad shows
    ui.quads.push_back(q);
    system_->setUiSource([&] { return &ui; });
    render();

    const Rgb center = pixel(kSize / 2, kSize / 2);
    EXPECT_GT(center.r, 200);
    EXPECT_NEAR(center.g, center.r / 2, 6);
    EXPECT_EQ(center.b, 0);
    expectNear(pixel(5, 5), {0, 255, 0}, 1, "UI quad inside its clip");
    expectNear(pixel(15, 5), {0, 0, 0}, 1, "UI quad outside its clip");
    EXPECT_EQ(system_->stats().spriteDraws, 1);
    EXPECT_EQ(system_->stats().uiDraws, 1);
}

TEST_F(GlRender, ScreenshotWritesTheFrameAsAPng) {
    quad({0, 1.2f, 5}, 1.0f, "unlit", {1, 0, 0, 1});
    render();
    const glm::ivec2 red = screenOf({0, 1.2f, 5});
    ASSERT_LT(red.y, kSize / 2 - 10);
    const std::string path = ::testing::TempDir() + "gl_render_test_shot.png";
    std::string error;
    ASSERT_TRUE(system_->saveScreenshot(path, error)) << error;
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(png) << stbi_failure_reason();
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    // Rows top down, as the frame reads: the red square above the middle, nothing below.
    auto at = [&](int x, int y) {
        const unsigned char* p =
            png + (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    expectNear(at(red.x, red.y), {255, 0, 0}, 2, "the square in the saved image");
    expectNear(at(red.x, kSize - 1 - red.y), {0, 0, 0}, 2, "its mirror image below the middle");
    EXPECT_EQ(png[3], 255);
    stbi_image_free(png);
    EXPECT_FALSE(system_->saveScreenshot("/nonexistent-folder/x.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

TEST_F(GlRender, ShaderErrorsNameTheShaderAndStage) {
    const std::string vs = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const std::string badFs = "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedThing; }\n";
    std::string error;
    EXPECT_FALSE(gl::GlProgram::build("neon_broken", vs, badFs, error));
    EXPECT_NE(error.find("'neon_broken'"), std::string::npos) << error;
    EXPECT_NE(error.find("fragment"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(gl::GlProgram::build("neon_vs", "#version 330 core\nvoid main() { oops }\n", badFs, error));
    EXPECT_NE(error.find("'neon_vs': vertex"), std::string::npos) << error;
    // A program that compiles exposes its material parameters.
    const std::string fs =
        "#version 330 core\nout vec4 c;\nuniform vec4 _Color;\nuniform float _Scroll;\n"
        "void main() { c = _Color * _Scroll; }\n";
    auto p = gl::GlProgram::build("neon_ok", vs, fs, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->materialUniformCount(), 2u);
}

}  // namespace
}  // namespace engine::render
