#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

// Simple generated shapes for scene pieces. Each build replaces the mesh's
// contents and recomputes its normals from the triangles.
namespace arcroll {

// A cone standing on the x-z plane with its apex at (0, height, 0).
struct DrawMeshCone {
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    bool isEnableMeshCollider = false;
    // Fills `mesh` with the cone.
    void build(engine::render::Mesh& mesh) const;
};

// A closed cylinder centred on the origin along y.
struct DrawMeshCylinder {
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    bool isEnableMeshCollider = false;
    // Fills `mesh` with the cylinder.
    void build(engine::render::Mesh& mesh) const;
};

// A box centred on the origin, four vertices per face.
struct DrawMeshCube {
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    bool isEnableMeshCollider = false;
    // Fills `mesh` with the box.
    void build(engine::render::Mesh& mesh) const;
};

// A rectangle in the x-y plane at z = 0.
struct DrawMeshPlane {
    glm::vec2 size{1.0f, 1.0f};
    bool isEnableMeshCollider = false;
    // Fills `mesh` with the rectangle.
    void build(engine::render::Mesh& mesh) const;
};

}  // namespace arcroll
