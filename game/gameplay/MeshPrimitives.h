#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Colliders.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"

// Simple generated shapes for scene pieces. Each build replaces the mesh's
// contents and recomputes its normals from the triangles. The components find
// their mesh filter and collider when they start and rebuild every frame from
// their fields, refilling the same mesh so that the rebuild does not allocate.
namespace arcroll {

class DrawMeshPrimitive : public engine::Component {
public:
    // Fills `mesh` with the shape.
    virtual void build(engine::render::Mesh& mesh) const = 0;
    bool isEnableMeshCollider = false;

protected:
    DrawMeshPrimitive() = default;
    DrawMeshPrimitive(const DrawMeshPrimitive& other)
        : Component(other), isEnableMeshCollider(other.isEnableMeshCollider) {}
    void start() override;
    void update() override;
    void rebuild();
    // Whether the shape is built once at start as well (the cube waits for its first frame).
    virtual bool buildsAtStart() const { return true; }

private:
    engine::Ref<engine::render::MeshFilter> meshFilter_;
    engine::Ref<engine::physics::MeshCollider> meshCollider_;
};

// A cone standing on the x-z plane with its apex at (0, height, 0).
class DrawMeshCone : public DrawMeshPrimitive {
public:
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    void build(engine::render::Mesh& mesh) const override;
};

// A closed cylinder centred on the origin along y.
class DrawMeshCylinder : public DrawMeshPrimitive {
public:
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    void build(engine::render::Mesh& mesh) const override;
};

// A box centred on the origin, four vertices per face.
class DrawMeshCube : public DrawMeshPrimitive {
public:
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    void build(engine::render::Mesh& mesh) const override;

protected:
    bool buildsAtStart() const override { return false; }
};

// A rectangle in the x-y plane at z = 0.
class DrawMeshPlane : public DrawMeshPrimitive {
public:
    glm::vec2 size{1.0f, 1.0f};
    void build(engine::render::Mesh& mesh) const override;
};

}  // namespace arcroll
