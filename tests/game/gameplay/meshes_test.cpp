/*
 * Checks generated meshes through their vertex, UV and index data, with nothing drawn. Arches and
 * spirals are set up through their fields or a RingData, refreshed, and then read back through the
 * mesh they own, while the sphere and the primitives fill a mesh handed to them. Expected sizes
 * come from closed formulas in the segment count, so that count is pinned down as well. Rebuild
 * cases run the same object several times in a row, and there the order of sizes matters: a large
 * shape comes before a smaller one to show what is kept.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/gameplay/DrawMeshArch.h"
#include "game/gameplay/DrawMeshSphere.h"
#include "game/gameplay/MeshPrimitives.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace arcroll {
namespace {

// The two sizes lie on either side of the 2,500,000,000 byte cutoff that the segment table probes.
// Passing them explicitly keeps the expected counts independent of the machine running the tests.
constexpr std::int64_t kPhoneRam = 2'000'000'000LL;
constexpr std::int64_t kDesktopRam = 3'000'000'000LL;

// An empty index list also passes, so the tests check the counts separately.
bool indicesInRange(const engine::render::Mesh& m) {
    for (auto i : m.triangles()) {
        if (i >= m.vertices().size())
            return false;
    }
    return true;
}

TEST(DrawMeshArch, SegmentCountIsEvenAndAtLeastTwo) {
    struct Case {
        float size;
        std::int64_t ram;
        int s;
    };
    // Below the cutoff a segment spans up to 12 degrees, from the cutoff upwards up to 6, and the
    // result is raised to an even number. Size 40 gives 3.33 and so 4; size 60 gives 5 and so 6,
    // but exactly 10 with more memory. Negative, infinite and NaN sizes must end at the minimum of
    // 2, and the non-finite ones have to be caught before any conversion to int, which is
    // undefined for them.
    const Case cases[] = {{120, kPhoneRam, 10},     {120, kDesktopRam, 20}, {40, kPhoneRam, 4},
                          {10, kPhoneRam, 2},       {360, kPhoneRam, 30},   {-30, kPhoneRam, 2},
                          {INFINITY, kPhoneRam, 2}, {NAN, kPhoneRam, 2},    {60, 2'500'000'000LL, 10},
                          {60, 2'499'999'999LL, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(DrawMeshArch::segmentCount(c.size, c.ram), c.s) << c.size << " " << c.ram;
    }
}

TEST(DrawMeshArch, FullRingCountsAndLayout) {
    DrawMeshArch arch;
    arch.size = 360;
    arch.radius = 2.0f;
    arch.thickness = 0.5f;
    arch.depth = 1.0f;
    arch.refreshMesh(kPhoneRam);
    const auto& m = *arch.mesh();
    EXPECT_EQ(arch.smooth, 30);
    // With 30 segments, 6 x 30 + 14 = 194 vertices and 18 x 30 + 12 = 552 indices. The full ring
    // keeps the same formulas as an open arch, end walls included.
    EXPECT_EQ(m.vertices().size(), 194u);
    EXPECT_EQ(m.uvs().size(), 194u);
    EXPECT_EQ(m.triangles().size(), 552u);
    EXPECT_TRUE(indicesInRange(m));
}

TEST(DrawMeshArch, ArchIsCentredOnTopWithAtlasRows) {
    DrawMeshArch arch;
    arch.size = 120;
    arch.radius = 2.0f;
    arch.thickness = 0.5f;
    arch.depth = 1.0f;
    arch.refreshMesh(kPhoneRam);
    const auto& v = arch.mesh()->vertices();
    const auto& uv = arch.mesh()->uvs();
    const int s = arch.smooth;
    ASSERT_EQ(s, 10);
    // Three strips of s + 1 vertex pairs (front, outer and inner faces) plus eight wall vertices:
    // 3 x 22 + 8 = 74 for s = 10.
    ASSERT_EQ(v.size(), static_cast<std::size_t>(6 * s + 14));
    // Front face starts at -60 degrees on the outer radius, at z = 0.
    EXPECT_NEAR(v[0].x, 2.0f * std::sin(glm::radians(-60.0f)), 1e-5);
    EXPECT_NEAR(v[0].y, 2.0f * std::cos(glm::radians(-60.0f)), 1e-5);
    EXPECT_EQ(v[0].z, 0.0f);
    EXPECT_NEAR(glm::length(glm::vec2(v[1])), 1.5f, 1e-5);  // inner radius
    // The middle of the front face is at the top of the ring.
    EXPECT_NEAR(v[s].x, 0.0f, 1e-5);
    // Pairs are stored outer then inner, so index s is the outer vertex of pair s / 2. That is the
    // exact middle only because s is even.
    EXPECT_NEAR(v[s].y, 2.0f, 1e-5);
    EXPECT_NEAR(uv[0].y, 62.0f / 128.0f, 1e-6);
    EXPECT_NEAR(uv[1].y, 24.0f / 128.0f, 1e-6);
    // First wall at +60 degrees, reaching back to the depth.
    const auto w = static_cast<std::size_t>(2 * (s + 1));
    EXPECT_NEAR(v[w].x, 2.0f * std::sin(glm::radians(60.0f)), 1e-5);
    EXPECT_EQ(v[w + 2].z, 1.0f);
    EXPECT_NEAR(uv[w + 2].x, 39.0f / 1024.0f, 1e-6);
    // The outer face's last pair sits at z = 0 with v = 0.
    const auto outerEnd = w + 8 + 2 * static_cast<std::size_t>(s) + 1;
    EXPECT_EQ(v[outerEnd].z, 0.0f);
    EXPECT_EQ(uv[outerEnd].y, 0.0f);
    EXPECT_TRUE(indicesInRange(*arch.mesh()));
}

TEST(DrawMeshArch, RebuildReusesTheMesh) {
    DrawMeshArch arch;
    arch.size = 120;
    arch.refreshMesh(kPhoneRam);
    const auto* mesh = arch.mesh().get();
    // Capacity is taken at 74 vertices; the smaller arch needs 38 and must not give the storage
    // back.
    const auto capacity = arch.mesh()->vertices().capacity();
    arch.size = 40;
    arch.refreshMesh(kPhoneRam);
    EXPECT_EQ(arch.mesh().get(), mesh);
    EXPECT_EQ(arch.mesh()->vertices().size(), 6u * 4 + 14);
    EXPECT_EQ(arch.mesh()->triangles().size(), 18u * 4 + 12);
    EXPECT_GE(arch.mesh()->vertices().capacity(), capacity);
}

TEST(DrawMeshArch, AShrinkingArchKeepsItsTrianglesUntilItsSegmentCountChanges) {
    DrawMeshArch arch;
    arch.size = 120;
    arch.refreshMesh(kPhoneRam);  // 10 segments
    // This reference is used across the later refreshes, which works only while a refresh refills
    // the same mesh object.
    const auto& m = *arch.mesh();
    const std::uint64_t triangles = m.triangleVersion();
    arch.size = 110;  // 9.17, still 10
    arch.refreshMesh(kPhoneRam);
    EXPECT_EQ(m.triangleVersion(), triangles);
    // A newly built arch has no earlier state, so equality with it shows that the kept triangles
    // still fit the moved vertices.
    DrawMeshArch fresh;
    fresh.size = 110;
    fresh.refreshMesh(kPhoneRam);
    EXPECT_EQ(m.vertices(), fresh.mesh()->vertices());
    EXPECT_EQ(m.uvs(), fresh.mesh()->uvs());
    EXPECT_EQ(m.triangles(), fresh.mesh()->triangles());
    arch.size = 90;  // 7.5, raised to 8
    arch.refreshMesh(kPhoneRam);
    EXPECT_NE(m.triangleVersion(), triangles);
    fresh.size = 90;
    fresh.refreshMesh(kPhoneRam);
    EXPECT_EQ(m.triangles(), fresh.mesh()->triangles());
    EXPECT_EQ(m.vertices(), fresh.mesh()->vertices());
}

// The defaults give a positive winding from angle 0 over a length of 10, so a test names only what
// it varies.
RingData ring(float area, float start = 0, bool positive = true, float length = 10) {
    RingData d;
    d.StartAngle = start;
    d.AngleArea = area;
    d.TotalLenth = length;
    d.RingLenth = 0.5f;
    d.Positive = positive;
    return d;
}

TEST(Ring3DMeshCreator, CountsGrowButNeverShrink) {
    Ring3DMeshCreator spiral;
    spiral.SetRingData(ring(180));
    EXPECT_EQ(spiral.granularity, 60);
    // One segment per 3 degrees: 180 gives 60, hence 8 x 60 + 16 = 496 vertices and 24 x 60 + 12 =
    // 1452 indices.
    EXPECT_EQ(spiral.vertices.size(), 496u);
    EXPECT_EQ(spiral.uvs.size(), 496u);
    EXPECT_EQ(spiral.triangles.size(), 1452u);
    EXPECT_TRUE(indicesInRange(*spiral.mesh()));

    spiral.SetRingData(ring(720));
    EXPECT_EQ(spiral.granularity, 240);
    EXPECT_EQ(spiral.vertices.size(), 1936u);
    EXPECT_EQ(spiral.triangles.size(), 24u * 240 + 12);

    spiral.SetRingData(ring(180));
    // The vertex arrays stay at their largest size so far, while the triangle list returns to the
    // 60-segment count. The vertex count therefore doesn't tell how much of the mesh is in use.
    EXPECT_EQ(spiral.vertices.size(), 1936u);
    EXPECT_EQ(spiral.triangles.size(), 1452u);
    EXPECT_EQ(spiral.mesh()->vertices().size(), 1936u);
    EXPECT_TRUE(indicesInRange(*spiral.mesh()));
}

TEST(Ring3DMeshCreator, StartsWhereAnArchWouldAndWindsByDirection) {
    Ring3DMeshCreator spiral;
    // Element angle 90 points to -x.
    spiral.SetRingData(ring(360, 90, true, 12));
    const auto& v = spiral.vertices;
    EXPECT_NEAR(v[0].x, -1.75f, 1e-5);
    EXPECT_NEAR(v[0].y, 0.0f, 1e-5);
    EXPECT_NEAR(v[0].z, 0.25f, 1e-6);
    // Pairs here run inner then outer, the reverse of the arch's front face.
    EXPECT_NEAR(v[1].x, -2.25f, 1e-5);
    const int g = spiral.granularity;
    // Pair g is the far end of that strip: 0.25 at the start plus the total length of 12.
    EXPECT_NEAR(v[2 * g].z, 12.25f, 1e-4);
    // Positive winds towards smaller angles: from -x a small step lowers the angle, so y turns positive.
    EXPECT_GT(v[2].y, 0.0f);
    spiral.SetRingData(ring(360, 90, false, 12));
    EXPECT_LT(spiral.vertices[2].y, 0.0f);
    // A partial segment is dropped, so an area under 3 degrees yields none.
    EXPECT_EQ(Ring3DMeshCreator::segmentsFor(2.9f), 0);
    EXPECT_EQ(Ring3DMeshCreator::segmentsFor(3.0f), 1);
}

TEST(MeshPrimitives, CountsAndUnitNormals) {
    struct Case {
        const char* name;
        engine::render::Mesh mesh;
        std::size_t vertices, indices;
    };
    // With s = 6: the cone has apex, s + 1 rim, centre and s base rim vertices; the cylinder
    // 2(s + 1) side vertices and two caps of 1 + s, with 2s side and 2s cap triangles.
    Case cases[4] = {{"cone", {}, 2 * 6 + 3, 3 * (6 + 6)},
                     {"cylinder", {}, 2 * 7 + 2 * 7, 3 * (2 * 6 + 2 * 6)},
                     {"cube", {}, 24, 36},
                     {"plane", {}, 4, 6}};
    // Each build fills its case's mesh in place, which is why the array isn't const.
    DrawMeshCone().build(cases[0].mesh);
    DrawMeshCylinder().build(cases[1].mesh);
    DrawMeshCube().build(cases[2].mesh);
    DrawMeshPlane().build(cases[3].mesh);
    for (const Case& c : cases) {
        EXPECT_EQ(c.mesh.vertices().size(), c.vertices) << c.name;
        EXPECT_EQ(c.mesh.uvs().size(), c.vertices) << c.name;
        EXPECT_EQ(c.mesh.triangles().size(), c.indices) << c.name;
        EXPECT_TRUE(indicesInRange(c.mesh)) << c.name;
        ASSERT_EQ(c.mesh.normals().size(), c.vertices) << c.name;
        for (const auto& n : c.mesh.normals())
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4) << c.name;
    }
    // The cone's apex and the cube's first face.
    EXPECT_EQ(cases[0].mesh.vertices()[0], glm::vec3(0, 1, 0));
    EXPECT_EQ(cases[2].mesh.vertices()[0], glm::vec3(0.5f, 0.5f, -0.5f));
}

TEST(DrawMeshSphere, RowsPolesAndOutwardNormals) {
    // s = 16, 8 rings: 7 rows of 17 between the poles, s vertices at each pole, single
    // triangles in the polar rows.
    DrawMeshSphere sphere;
    sphere.radius = 0.4f;
    engine::render::Mesh mesh;
    sphere.build(mesh);
    ASSERT_EQ(mesh.vertices().size(), 7u * 17u + 2u * 16u);
    EXPECT_EQ(mesh.uvs().size(), mesh.vertices().size());
    // Six rows between the rings give 2 x 16 triangles each and the two polar rows 16 each: 192 +
    // 32 = 224.
    EXPECT_EQ(mesh.triangles().size(), 3u * (2u * 16u * 7u));
    EXPECT_TRUE(indicesInRange(mesh));
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
    // Every vertex on the surface, every normal facing out, so the lit shader sees the outside.
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        EXPECT_NEAR(glm::length(mesh.vertices()[i]), 0.4f, 1e-5);
        // For a unit normal at radius 0.4, a dot product above 0.35 allows a tilt of about 29
        // degrees from the radius.
        EXPECT_GT(glm::dot(mesh.normals()[i], mesh.vertices()[i]), 0.35f) << "vertex " << i;
    }
    // A rebuild refills the same mesh.
    sphere.smooth = 8;
    sphere.build(mesh);
    // Half as many rings as segments: 8 leaves 3 rows of 9 plus 16 pole vertices, 43 in all.
    // Leftovers from the earlier 151 would show up here.
    EXPECT_EQ(mesh.vertices().size(), 3u * 9u + 2u * 8u);
}

}  // namespace
}  // namespace arcroll
