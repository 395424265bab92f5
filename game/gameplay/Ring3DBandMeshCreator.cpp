/*
 * Builds a spiral's second mesh, a curved ribbon that follows the same angles and depths as the
 * base strip. The base class fills in the segment count, angle step and length before it calls the
 * override here, so the override relies on that order. The mesh object is created once and
 * rewritten in place, which lets the child's filter keep pointing at it.
 */
#include "game/gameplay/Ring3DBandMeshCreator.h"

#include <cmath>
#include <numbers>

#include "engine/render/MeshFilter.h"

namespace arcroll {

Ring3DBandMeshCreator::Ring3DBandMeshCreator() : band_(std::make_shared<engine::render::Mesh>()) {}

// Each copy gets a mesh of its own, empty until its first build; with a shared one, rebuilding one
// spiral would reshape the other.
Ring3DBandMeshCreator::Ring3DBandMeshCreator(const Ring3DBandMeshCreator& other)
    : Ring3DMeshCreator(other),
      bandRadius(other.bandRadius),
      bandHalfAngle(other.bandHalfAngle),
      band_(std::make_shared<engine::render::Mesh>()) {}

void Ring3DBandMeshCreator::awake() {
    Ring3DMeshCreator::awake();
    if (engine::GameObject* child = gameObject()->findChild("band")) {
        if (auto* f = child->getComponent<engine::render::MeshFilter>())
            f->mesh = band_;
    }
}

void Ring3DBandMeshCreator::GenerateRingPartObjs() {
    const int g = granularity;
    engine::render::Mesh& m = *band_;
    // Also keeps the divisions by g below from dividing by zero.
    if (g <= 0) {
        m.clearTriangles();
        return;
    }
    // Written in place: the buffers only grow, as the strip's arrays do, so the warm-up
    // build at the chart's widest spiral leaves every later build without allocations.
    const auto n = static_cast<std::size_t>(2 * g + 2);
    // Two vertices for each of g + 1 cross-sections: 4 segments need 10 vertices and 24 indices.
    auto& vb = m.vertexBuffer();
    auto& uvb = m.uvBuffer();
    auto& eb = m.edgeBuffer();
    auto& tb = m.triangleBuffer();
    vb.resize(n);
    uvb.resize(n);
    eb.resize(n);
    tb.resize(static_cast<std::size_t>(6 * g));
    const float deg = std::numbers::pi_v<float> / 180.0f;
    const float start = startAngle * deg;
    const float half = bandHalfAngle * deg;
    const float step = totalLenth / static_cast<float>(g);
    for (int e = 0; e <= g; ++e) {
        const float turn = static_cast<float>(e) * angleInterval;
        const float a = mRingData.Positive ? start - turn : start + turn;
        const float z = step * static_cast<float>(e);
        const float along = static_cast<float>(e) / static_cast<float>(g);
        const auto i = static_cast<std::size_t>(2 * e);
        for (std::size_t side = 0; side < 2; ++side) {
            // At the default 18 degrees the band spans 36, about 1.54 units of arc at radius 2.45.
            const float s = a + (side == 0 ? -half : half);
            vb[i + side] = glm::vec3(bandRadius * std::cos(s), bandRadius * std::sin(s), z);
            // (along the spiral, across the band): the band's outline where either is 0 or 1.
            uvb[i + side] = eb[i + side] = glm::vec2(along, static_cast<float>(side));
        }
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(g); ++j) {
        const std::uint32_t i = 2 * j;
        std::uint32_t* f = tb.data() + 6 * j;
        // Segment 0 uses triangles 0,1,2 and 1,3,2, segment 1 uses 2,3,4 and 3,5,4; both wind the
        // same way, so the band has one consistent facing.
        f[0] = i, f[1] = i + 1, f[2] = i + 2, f[3] = i + 1, f[4] = i + 3, f[5] = i + 2;
    }
    m.markChanged();
}

}  // namespace arcroll
