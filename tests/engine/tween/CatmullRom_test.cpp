/*
 * Checks a Catmull-Rom curve as a single four-point segment and as a path built from a list of
 * points, then sampled by a fraction from 0 to 1. The path must meet its end points exactly, pass
 * close to the inner ones and advance evenly along its length. Inputs with no length must still
 * give a usable position.
 */
#include "engine/tween/CatmullRom.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

namespace {

using engine::tween::catmullRom;
using engine::tween::CatmullRomPath;

TEST(CatmullRom, SegmentRunsFromSecondToThirdPoint) {
    const glm::vec3 p0(-1, 2, 0), p1(0, 0, 0), p2(3, 1, 1), p3(5, -2, 4);
    EXPECT_EQ(catmullRom(p0, p1, p2, p3, 0.0f), p1);
    EXPECT_EQ(catmullRom(p0, p1, p2, p3, 1.0f), p2);
    // Uniform Catmull-Rom midpoint: (-p0 + 9 p1 + 9 p2 - p3) / 16.
    const glm::vec3 mid = (-p0 + 9.0f * p1 + 9.0f * p2 - p3) / 16.0f;
    EXPECT_LT(glm::distance(catmullRom(p0, p1, p2, p3, 0.5f), mid), 1e-5f);
}

TEST(CatmullRom, PathPassesThroughEveryPoint) {
    const std::vector<glm::vec3> points = {{0, 0, 0}, {2, 3, 0}, {5, 1, -2}, {6, 6, 1}};
    CatmullRomPath path;
    path.build(points, 10);
    EXPECT_EQ(path.at(0.0f), points.front());
    EXPECT_EQ(path.at(1.0f), points.back());
    for (const glm::vec3& p : points) {
        float nearest = 1e9f;
        // Where an inner point falls depends on the length before it, so the path is scanned in
        // fine steps instead of being asked at 1/3 and 2/3.
        for (int i = 0; i <= 4000; ++i) {
            nearest = std::min(nearest, glm::distance(path.at(static_cast<float>(i) / 4000.0f), p));
        }
        EXPECT_LT(nearest, 0.01f) << p.x << "," << p.y << "," << p.z;
    }
    EXPECT_GT(path.length(), glm::distance(points.front(), points.back()));
}

TEST(CatmullRom, PathIsWalkedAtConstantSpeed) {
    // Unevenly spaced points on a line: the fraction is of the length, not of the point count.
    const std::vector<glm::vec3> points = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
    CatmullRomPath path;
    path.build(points, 20);
    EXPECT_NEAR(path.length(), 4.0f, 1e-3f);
    EXPECT_NEAR(path.at(0.25f).x, 1.0f, 0.02f);
    // Half of length 4 is x = 2; counting by points would give the middle one, x = 1.
    EXPECT_NEAR(path.at(0.5f).x, 2.0f, 0.02f);
}

TEST(CatmullRom, DegeneratePaths) {
    CatmullRomPath path;
    path.build({}, 10);
    EXPECT_EQ(path.at(0.5f), glm::vec3(0.0f));
    const std::vector<glm::vec3> one = {{1, 2, 3}};
    path.build(one, 0);
    EXPECT_EQ(path.at(0.5f), one[0]);
    const std::vector<glm::vec3> same = {{1, 1, 1}, {1, 1, 1}};
    // Coinciding points make the total length zero, and the shared point must still come back.
    path.build(same, 10);
    EXPECT_EQ(path.at(0.5f), same[0]);
}

}  // namespace
