#include <cmath>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace engine::render {
namespace {

TEST(Material, NamedParameters) {
    Material m("fogged");
    EXPECT_EQ(m.getFloat("_FogDensity", -1), -1);
    EXPECT_FALSE(m.hasFloat("_FogDensity"));
    m.setFloat("_FogDensity", 24);
    m.setFloat("_FogDensity", 36);
    EXPECT_EQ(m.getFloat("_FogDensity"), 36);
    EXPECT_EQ(m.floats().size(), 1u);
    EXPECT_EQ(m.getColor("_Color"), (Color{1, 1, 1, 1}));
    m.setColor("_Color", {0.1f, 0.2f, 0.3f, 0.5f});
    EXPECT_EQ(m.getColor("_Color"), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_TRUE(m.hasColor("_Color"));
    EXPECT_FALSE(m.hasFloat("_Color"));  // floats and colours are separate names
}

TEST(Material, TemplatesGiveStartingColoursAndFloatsToEachInstance) {
    registerRenderComponents();
    Engine engine;
    auto tpl = Template::parse(R"({"components": [{"type": "MeshRenderer", "fields": {
        "shaders": ["lit", "glow"], "colors": ["#FF000080"],
        "floats": ["_Intensity=1.5", "_Scroll=-2", "broken", "=3", "_Size=big"]}}]})",
                               "renderer.json");
    ASSERT_TRUE(tpl);
    GameObject* a = instantiate(tpl);
    GameObject* b = instantiate(tpl);
    auto& mats = a->getComponent<MeshRenderer>()->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[0]->shader(), "lit");
    EXPECT_EQ(mats[0]->getColor("_Color"), (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_FALSE(mats[1]->hasColor("_Color"));  // no colour listed for the second material
    for (const auto& m : mats) {
        EXPECT_EQ(m->getFloat("_Intensity"), 1.5f);
        EXPECT_EQ(m->getFloat("_Scroll"), -2.0f);
        EXPECT_EQ(m->floats().size(), 2u);  // the malformed entries are skipped
    }
    // Each instance starts from the template, not from another instance's changes.
    mats[0]->setFloat("_Intensity", 9);
    EXPECT_EQ(b->getComponent<MeshRenderer>()->material().getFloat("_Intensity"), 1.5f);
}

TEST(Mesh, ClearKeepsStorageAndNormalsFollowTheWinding) {
    Mesh m;
    const glm::vec3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    const std::uint32_t t[] = {0, 1, 2, 0, 1, 9};  // the second triangle points past the vertices
    m.setVertices(v);
    m.setTriangles(t);
    m.recalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    EXPECT_EQ(m.normals()[0], glm::vec3(0, 0, 1));
    EXPECT_EQ(m.normals()[3], glm::vec3(0, 1, 0));  // unused vertex: a default up normal
    const auto version = m.version();
    const auto capacity = m.vertices().capacity();
    m.clear();
    EXPECT_TRUE(m.vertices().empty());
    EXPECT_EQ(m.vertices().capacity(), capacity);
    EXPECT_GT(m.version(), version);
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

// A point at the side of a ring must stay on screen however narrow the window is.
TEST(CameraFieldOfView, NarrowScreensWidenTheVerticalAngleToKeepTheHorizontalMinimum) {
    Camera camera;
    camera.fieldOfView = 60.0f;
    struct Case {
        float minHorizontal;
        float aspect;
        float expectedVertical;
    };
    const Case cases[] = {
        {0.0f, 540.0f / 1170.0f, 60.0f},   // no minimum: the vertical angle as set
        {44.0f, 16.0f / 9.0f, 60.0f},      // wide screen: already wider than 44 degrees
        {44.0f, 540.0f / 1170.0f, 82.4f},  // portrait phone: widened
        {44.0f, 1.0f, 60.0f},              // square: 60 vertical is 60 horizontal
        {170.0f, 0.01f, 179.0f},           // clamped below a straight angle
    };
    for (const Case& c : cases) {
        camera.minHorizontalFieldOfView = c.minHorizontal;
        EXPECT_NEAR(camera.verticalFieldOfView(c.aspect), c.expectedVertical, 0.1f)
            << "min " << c.minHorizontal << " aspect " << c.aspect;
        const glm::mat4 p = camera.projectionMatrix(c.aspect);
        const float horizontal = glm::degrees(2.0f * std::atan(1.0f / p[0][0]));
        if (c.minHorizontal > 0.0f && c.expectedVertical < 179.0f) {
            EXPECT_GE(horizontal, c.minHorizontal - 0.01f);
        }
    }
}

}  // namespace
}  // namespace engine::render
