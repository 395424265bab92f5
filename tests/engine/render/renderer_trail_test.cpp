// The trail's recorded path and the ribbon built from it.
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/SpriteGeometry.h"

namespace engine::render {
namespace {

TEST(TrailPath, KeepsOnlyTheLastSecondsAndMergesTinySteps) {
    TrailPath path;
    for (int i = 0; i <= 10; ++i) {
        path.sample({0, 0, static_cast<float>(i)}, i * 0.1, 0.35f);
    }
    // Points from t = 0.65 on: 0.7, 0.8, 0.9, 1.0.
    ASSERT_EQ(path.size(), 4u);
    EXPECT_DOUBLE_EQ(path.point(0).w, 0.7);
    EXPECT_DOUBLE_EQ(path.point(3).z, 10.0);
    path.sample({0, 0, 10.005f}, 1.01, 0.35f);
    path.sample({0, 0, 10.01f}, 1.02, 0.35f);
    EXPECT_EQ(path.size(), 5u);  // the newest point creeps, the one before stays
    EXPECT_NEAR(path.point(4).z, 10.01, 1e-5);
    path.sample({0, 0, 50}, 5.0, 0.35f);
    EXPECT_EQ(path.size(), 1u);  // everything older than the lifetime went
}

TEST(TrailPath, RibbonFacesTheCameraAndTapersToTheOldEnd) {
    TrailPath path;
    std::vector<SpriteVertex> out;
    path.sample({0, 0, 0}, 0.0, 1.0f);
    path.appendRibbon(out, {0, 5, 0}, 0.4f, glm::vec4(1), 0.0, 1.0f);
    EXPECT_TRUE(out.empty());  // one point is no ribbon
    path.sample({0, 0, 1}, 0.5, 1.0f);
    path.sample({0, 0, 2}, 1.0, 1.0f);
    path.appendRibbon(out, {0, 5, 0}, 0.4f, glm::vec4(1), 1.0, 1.0f);
    ASSERT_EQ(out.size(), 12u);  // two segments of two triangles
    // Seen from above, the ribbon spreads sideways (x) and stays flat.
    const SpriteVertex& newestLeft = out[11];
    const SpriteVertex& newestRight = out[8];
    EXPECT_NEAR(glm::distance(newestLeft.position, newestRight.position), 0.4f, 1e-4f);
    EXPECT_NEAR(newestLeft.position.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(newestLeft.color.a, 1.0f);
    // The oldest point is exactly one lifetime old: zero width, fully faded.
    EXPECT_NEAR(glm::distance(out[0].position, out[1].position), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(out[0].color.a, 0.0f);
}

TEST(Billboard, SpansTheCameraAxes) {
    std::vector<SpriteVertex> out;
    appendBillboard(out, {1, 2, 3}, 2.0f, glm::vec4(1), {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].position, glm::vec3(0, 1, 3));
    EXPECT_EQ(out[2].position, glm::vec3(2, 3, 3));
    EXPECT_EQ(out[2].uv, glm::vec2(1, 1));
}

}  // namespace
}  // namespace engine::render
