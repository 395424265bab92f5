#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render {

// Geometry on the CPU side: positions, normals, UVs, outline coordinates and 32-bit
// triangle indices.
// The buffers keep their capacity across clear() so a mesh rebuilt every frame does
// not allocate once it has reached its largest size. A backend uploads the mesh when
// version() changed since its last upload.
class Mesh {
public:
    // Empties every buffer but keeps the storage.
    void clear();

    // Replaces the positions (the other per-vertex buffers are left as they are).
    void setVertices(std::span<const glm::vec3> vertices);
    // Replaces the normals; empty means "none".
    void setNormals(std::span<const glm::vec3> normals);
    // Replaces the UVs; empty means "none".
    void setUVs(std::span<const glm::vec2> uvs);
    // Replaces the outline coordinates; empty means "none". Each of the two runs from 0 to 1
    // across one face of the mesh, so the face's outline is wherever either reaches 0 or 1;
    // a shader draws its neon edges there at the same width on every face, whatever the UVs.
    void setEdges(std::span<const glm::vec2> edges);
    // Replaces the triangle list (three indices per triangle).
    void setTriangles(std::span<const std::uint32_t> triangles);
    // Empties the triangle list only.
    void clearTriangles();

    // Direct access for builders that write in place; call markChanged() afterwards.
    std::vector<glm::vec3>& vertexBuffer() { return vertices_; }
    std::vector<glm::vec3>& normalBuffer() { return normals_; }
    std::vector<glm::vec2>& uvBuffer() { return uvs_; }
    std::vector<glm::vec2>& edgeBuffer() { return edges_; }
    std::vector<std::uint32_t>& triangleBuffer() { return triangles_; }
    // Records that the buffers were written in place.
    void markChanged() {
        ++version_;
        ++triangleVersion_;
    }
    // Records that only the per-vertex buffers were written in place (same vertex count,
    // the triangles as they were): a backend may keep its copy of the indices.
    void markVerticesChanged() { ++version_; }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<glm::vec2>& uvs() const { return uvs_; }
    const std::vector<glm::vec2>& edges() const { return edges_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    // Area-weighted vertex normals from the triangles (indices out of range are skipped).
    void recalculateNormals();

    // Bumped by every change; lets a GPU backend skip unchanged meshes.
    std::uint64_t version() const { return version_; }
    // Bumped by every change that may touch the triangles.
    std::uint64_t triangleVersion() const { return triangleVersion_; }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uvs_;
    std::vector<glm::vec2> edges_;
    std::vector<std::uint32_t> triangles_;
    std::uint64_t version_ = 0;
    std::uint64_t triangleVersion_ = 0;
};

}  // namespace engine::render
