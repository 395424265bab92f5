/*
 * Holds a mesh's vertex streams and triangle indices, and counts changes so that caches can tell
 * when their copy is stale. Every edit raises the general version, while the triangle version
 * moves only when the indices are replaced or cleared. DrawList, for one, recomputes a mesh's
 * bounds when the general version differs.
 */
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

namespace engine::render {

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    edges_.clear();
    triangles_.clear();
    ++version_;
    ++triangleVersion_;
}

void Mesh::setVertices(std::span<const glm::vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    ++version_;
}

void Mesh::setNormals(std::span<const glm::vec3> normals) {
    normals_.assign(normals.begin(), normals.end());
    ++version_;
}

void Mesh::setUVs(std::span<const glm::vec2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    ++version_;
}

void Mesh::setEdges(std::span<const glm::vec2> edges) {
    edges_.assign(edges.begin(), edges.end());
    ++version_;
}

void Mesh::setTriangles(std::span<const std::uint32_t> triangles) {
    triangles_.assign(triangles.begin(), triangles.end());
    ++version_;
    ++triangleVersion_;
}

void Mesh::clearTriangles() {
    triangles_.clear();
    ++version_;
    ++triangleVersion_;
}

// Reads the current vertices and triangles, so call it after both are set; it replaces any normals
// set before.
void Mesh::recalculateNormals() {
    normals_.assign(vertices_.size(), glm::vec3(0.0f));
    const std::size_t n = vertices_.size();
    // One or two leftover indices at the end are ignored.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // Skips triangles that point past the vertices, as can happen after the vertex list
        // shrinks.
        if (a >= n || b >= n || c >= n)
            continue;
        // The cross product's length is twice the area, which weights big faces more.
        const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (glm::vec3& v : normals_) {
        const float len = glm::length(v);
        // Vertices with no usable face sum to zero and get straight up, which avoids dividing by
        // zero.
        v = len > 0.0f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    ++version_;
}

}  // namespace engine::render
