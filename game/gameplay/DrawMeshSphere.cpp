/*
 * Fills the mesh of the object's MeshFilter with a UV sphere when the component awakes. build()
 * writes vertices row by row from the top pole to the bottom, then indexes them by the same
 * layout, so the two halves must change together.
 */
#include "game/gameplay/DrawMeshSphere.h"

#include <cmath>
#include <cstdint>

#include <glm/trigonometric.hpp>

#include "engine/render/MeshFilter.h"

namespace arcroll {

void DrawMeshSphere::awake() {
    if (auto* filter = getComponent<engine::render::MeshFilter>())
        build(*filter->mesh);
}

void DrawMeshSphere::build(engine::render::Mesh& mesh) const {
    // At least 4 segments gives at least 2 rings, hence one row between the poles for both caps to
    // join.
    const int s = smooth < 4 ? 4 : smooth;
    const int rings = s / 2;
    const auto fs = static_cast<float>(s);
    const auto fr = static_cast<float>(rings);
    // u runs once around the y axis and v from the +y pole at 0 to the -y pole at 1, so v = 0.5 is
    // the equator.
    const auto point = [this](float u, float v) {
        const float polar = glm::radians(180.0f * v);
        const float a = glm::radians(360.0f * u);
        return glm::vec3{std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)} *
               radius;
    };
    mesh.clear();
    auto& vertices = mesh.vertexBuffer();
    auto& uvs = mesh.uvBuffer();
    auto& triangles = mesh.triangleBuffer();
    const auto add = [&](glm::vec3 p, glm::vec2 uv) {
        vertices.push_back(p);
        uvs.push_back(uv);
    };
    // Each pole is one vertex per segment (its UV in the middle of that segment); the
    // rows between have one column more than segments, so the seam gets its own UVs.
    for (int i = 0; i < s; ++i)
        add(point(0, 0), {(static_cast<float>(i) + 0.5f) / fs, 1.0f});
    for (int r = 1; r < rings; ++r) {
        for (int i = 0; i <= s; ++i) {
            const float u = static_cast<float>(i) / fs;
            const float v = static_cast<float>(r) / fr;
            add(point(u, v), {u, 1.0f - v});
        }
    }
    // Index of column i in row r, counted after the s top pole vertices. With s = 8 there are 4
    // rings: row 1 starts at 8, row 2 at 17, and row(4, 0) = 35 is the first index past the last
    // row, where the bottom pole begins.
    const auto row = [s](int r, int i) { return static_cast<std::uint32_t>(s + (r - 1) * (s + 1) + i); };
    const std::uint32_t bottom = row(rings, 0);
    for (int i = 0; i < s; ++i)
        add(point(0, 1), {(static_cast<float>(i) + 0.5f) / fs, 0.0f});
    const auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        triangles.insert(triangles.end(), {a, b, c});
    };
    for (int i = 0; i < s; ++i) {
        tri(static_cast<std::uint32_t>(i), row(1, i + 1), row(1, i));
        // Quads join neighbouring rows, two triangles each; the pole caps take one triangle per
        // segment. With 2 rings this loop does not run and the caps share the single row.
        for (int r = 1; r < rings - 1; ++r) {
            tri(row(r, i), row(r, i + 1), row(r + 1, i));
            tri(row(r, i + 1), row(r + 1, i + 1), row(r + 1, i));
        }
        tri(row(rings - 1, i), row(rings - 1, i + 1), bottom + static_cast<std::uint32_t>(i));
    }
    mesh.recalculateNormals();
}

}  // namespace arcroll
