#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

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
