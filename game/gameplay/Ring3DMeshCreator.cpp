/*
 * Builds a helical strip with a rectangular cross-section: four long faces and two end caps.
 * SetRingData is the way in; it stores the ring's data, derives the segment count, fills the
 * arrays and lastly lets a subclass build extra pieces. Vertices and triangles share one index
 * layout worked out from the segment count, so a change to one needs the same change in the other.
 * The vertex arrays only grow, and the triangle list decides how much of them is drawn.
 */
#include "game/gameplay/Ring3DMeshCreator.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Transform.h"

namespace arcroll {

// Rounds down: 100 degrees at 3 per segment gives 33. A zero minimum, a NaN or less than one whole
// segment gives 0, which the builders take as nothing to draw.
int Ring3DMeshCreator::segmentsFor(float angleArea, float minAngleDegrees) {
    const float g = angleArea / minAngleDegrees;
    if (!std::isfinite(g) || g < 1.0f)
        return 0;
    return static_cast<int>(g);
}

void Ring3DMeshCreator::ProcessAngle(const RingData& ringData) {
    mRingData = ringData;
    // Angle 0 of cos and sin points along +x; the added 90 degrees puts a StartAngle of 0 at +y.
    startAngle = ringData.StartAngle + 90.0f;
    midAngle = ringData.StartAngle;
    allAngle = ringData.AngleArea;
    totalLenth = ringData.TotalLenth;
}

float Ring3DMeshCreator::ModifyUVToHighlightInMiddle() {
    return (highlightingUVPos * 360.0f - midAngle) / 360.0f;
}

void Ring3DMeshCreator::SetRingData(const RingData& ringData) {
    ProcessAngle(ringData);
    GenerateMesh();
    // Must follow GenerateMesh, because overrides read the granularity and angle step set there.
    GenerateRingPartObjs();
}

void Ring3DMeshCreator::GenerateMesh() {
    // In radians, while minAngle and allAngle stay in degrees. Each segment turns by exactly
    // minAngle, so 100 degrees at 3 per segment winds 99, yet still spans the full totalLenth in
    // depth.
    angleInterval = minAngle / 180.0f * std::numbers::pi_v<float>;
    granularity = segmentsFor(allAngle, minAngle);
    GenerateVertices();
    GenerateTrangles();
    GenerateUVs();
    MeshFilterSetData();
    if (gameObject())
        transform()->setLocalScale(glm::vec3(1.0f));
}

void Ring3DMeshCreator::GenerateVertices() {
    const int g = granularity;
    // Old vertices may stay, since GenerateTrangles empties the index list for the same count.
    if (g <= 0)
        return;
    // Four faces of 2(g + 1) vertices plus two caps of 4: g = 4 needs 48. A smaller later ring
    // leaves unused vertices at the end, which no index reaches.
    const auto need = static_cast<std::size_t>(8 * g + 16);
    if (vertices.size() < need) {
        vertices.assign(need, glm::vec3(0.0f));
        uvs.assign(need, glm::vec2(0.0f));
    }
    if (edges.size() != vertices.size())
        edges.assign(vertices.size(), glm::vec2(0.5f));
    const std::size_t ring = static_cast<std::size_t>(g) + 1;
    const float start = startAngle / 180.0f * std::numbers::pi_v<float>;
    const float halfL = lenth / 2.0f;
    const float step = totalLenth / static_cast<float>(g);
    auto at = [](float r, float a, float z) { return glm::vec3(r * std::cos(a), r * std::sin(a), z); };
    auto atDir = [](float r, glm::vec2 d, float z) { return glm::vec3(r * d.x, r * d.y, z); };
    for (std::size_t e = 0; e <= static_cast<std::size_t>(g); ++e) {
        const float turn = static_cast<float>(e) * angleInterval;
        const float a = mRingData.Positive ? start - turn : start + turn;
        const float z = step * static_cast<float>(e);
        const glm::vec2 d(std::cos(a), std::sin(a));
        const glm::vec3 inFront = atDir(innerRadious, d, z + halfL),
                        outFront = atDir(outerRadious, d, z + halfL);
        const glm::vec3 inBack = atDir(innerRadious, d, z - halfL),
                        outBack = atDir(outerRadious, d, z - halfL);
        const std::size_t i = 2 * e;
        // Each corner is stored twice, because the two faces that meet there need different UVs
        // and outline values. With g = 4, ring is 5 and the faces start at 0, 10, 20 and 30, the
        // caps at 40.
        vertices[i] = inFront;
        vertices[i + 1] = outFront;
        vertices[2 * ring + i] = inBack;
        vertices[2 * ring + i + 1] = outBack;
        vertices[4 * ring + i] = inFront;
        vertices[4 * ring + i + 1] = outFront;
        vertices[6 * ring + i] = inBack;
        vertices[6 * ring + i + 1] = outBack;
        uvs[i] = uvs[i + 1] = uvs[2 * ring + i] = uvs[2 * ring + i + 1] = glm::vec2(1.0f, 0.0f);
        uvs[4 * ring + i] = uvs[4 * ring + i + 1] = glm::vec2(1.0f, 0.5f);
        uvs[6 * ring + i] = uvs[6 * ring + i + 1] = glm::vec2(1.0f, 0.5f);
        // Outlines (along the strip, across its face): the faces at +L/2 and -L/2 run from
        // the inner to the outer radius, the inner and outer edges from -L/2 to +L/2.
        const float along = static_cast<float>(e) / static_cast<float>(g);
        edges[i] = edges[2 * ring + i] = glm::vec2(along, 0.0f);
        edges[i + 1] = edges[2 * ring + i + 1] = glm::vec2(along, 1.0f);
        edges[4 * ring + i] = edges[4 * ring + i + 1] = glm::vec2(along, 1.0f);
        edges[6 * ring + i] = edges[6 * ring + i + 1] = glm::vec2(along, 0.0f);
    }
    const float aEnd = mRingData.Positive ? start - static_cast<float>(g) * angleInterval
                                          : start + static_cast<float>(g) * angleInterval;
    const std::size_t cap = 8 * static_cast<std::size_t>(g) + 8;
    // The far end comes first, then the start; GenerateTrangles counts on this order for e0 and
    // s0.
    const float capZ[2] = {totalLenth, 0.0f};
    const float capA[2] = {aEnd, start};
    for (std::size_t c = 0; c < 2; ++c) {
        const std::size_t b = cap + 4 * c;
        vertices[b] = at(innerRadious, capA[c], capZ[c] + halfL);
        vertices[b + 1] = at(outerRadious, capA[c], capZ[c] + halfL);
        vertices[b + 2] = at(innerRadious, capA[c], capZ[c] - halfL);
        vertices[b + 3] = at(outerRadious, capA[c], capZ[c] - halfL);
        for (std::size_t k = 0; k < 4; ++k) {
            uvs[b + k] = glm::vec2(1.0f, 0.5f);
            // k % 2 tells inner from outer radius and k / 2 front from back, so k = 2 gives (0,
            // 1).
            edges[b + k] = glm::vec2(static_cast<float>(k % 2), static_cast<float>(k / 2));
        }
    }
}

void Ring3DMeshCreator::GenerateTrangles() {
    const int g = granularity;
    if (g <= 0) {
        triangles.clear();
        return;
    }
    const auto G = static_cast<std::uint32_t>(g);
    // 24 indices per segment and 12 for the caps: g = 4 makes 108.
    triangles.resize(24 * static_cast<std::size_t>(g) + 12);
    std::uint32_t* t = triangles.data();
    const std::uint32_t ring = G + 1;
    for (std::uint32_t j = 0; j < G; ++j) {
        // First vertex of segment j in the front, back, inner and outer blocks, where even offsets
        // are the inner radius in A and B. With g = 4 and j = 1 they are 2, 12, 22 and 32.
        const std::uint32_t i = 2 * j, A = i, B = 2 * ring + i, C = 4 * ring + i, E = 6 * ring + i;
        std::uint32_t* f = t + 6 * j;
        f[0] = A + 1, f[1] = A, f[2] = A + 2, f[3] = A + 3, f[4] = A + 1, f[5] = A + 2;
        f = t + 6 * G + 6 * j;
        // Wound opposite to the front face, so the two look away from each other.
        f[0] = B, f[1] = B + 1, f[2] = B + 2, f[3] = B + 1, f[4] = B + 3, f[5] = B + 2;
        f = t + 12 * G + 6 * j;
        f[0] = E, f[1] = C + 2, f[2] = C, f[3] = E, f[4] = E + 2, f[5] = C + 2;
        f = t + 18 * G + 6 * j;
        f[0] = C + 3, f[1] = E + 1, f[2] = C + 1, f[3] = E + 3, f[4] = E + 1, f[5] = C + 3;
    }
    const std::uint32_t e0 = 8 * G + 8, s0 = e0 + 4;
    std::uint32_t* c = t + 24 * G;
    // The two caps are wound in opposite senses for the same reason; swapping indices in one would
    // turn that end inside out.
    const std::uint32_t caps[12] = {e0 + 1, e0, e0 + 3, e0,     e0 + 2, e0 + 3,
                                    s0 + 2, s0, s0 + 1, s0 + 3, s0 + 2, s0 + 1};
    for (int k = 0; k < 12; ++k)
        c[k] = caps[k];
}

void Ring3DMeshCreator::GenerateUVs() {
    // The UVs are written with the vertices; the strip's look comes from its shader.
}

}  // namespace arcroll
