#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Colliders.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"

// Simple generated shapes for scene pieces. Each build replaces the mesh's
// contents and recomputes its normals from the triangles. The components find
// their mesh filter and collider when they start and follow their fields every
// frame: the mesh is built again, into the same storage, on the first frame
// after a field changed (or the mesh was written by someone else). A shape
// whose fields stay put costs nothing per frame, so pickups can carry one.
namespace arcroll {

class DrawMeshPrimitive : public engine::Component {
public:
    // Fills `mesh` with the shape.
    virtual void build(engine::render::Mesh& mesh) const = 0;
    bool isEnableMeshCollider = false;

    // Meshes built since the component started.
    int builds() const { return builds_; }

protected:
    using Shape = std::array<float, 4>;

    DrawMeshPrimitive() = default;
    DrawMeshPrimitive(const DrawMeshPrimitive& other)
        : Component(other), isEnableMeshCollider(other.isEnableMeshCollider) {}
    void awake() override;
    void start() override;
    void update() override;
    void rebuild();
    // Whether the shape is built once at start as well (the cube waits for its first frame).
    virtual bool buildsAtStart() const { return true; }
    // The fields the mesh is built from.
    virtual Shape shape() const = 0;

private:
    engine::Ref<engine::render::MeshFilter> meshFilter_;
    engine::Ref<engine::physics::MeshCollider> meshCollider_;
    // What the mesh was last built from and for.
    Shape built_{};
    const engine::render::Mesh* builtMesh_ = nullptr;
    std::uint64_t builtVersion_ = 0;
    bool builtCollider_ = false;
    int builds_ = 0;
};

// A cone standing on the x-z plane with its apex at (0, height, 0).
class DrawMeshCone : public DrawMeshPrimitive {
public:
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    void build(engine::render::Mesh& mesh) const override;

protected:
    Shape shape() const override { return {radius, height, static_cast<float>(smooth), 0.0f}; }
};

// A closed cylinder centred on the origin along y.
class DrawMeshCylinder : public DrawMeshPrimitive {
public:
    float radius = 1.0f;
    float height = 1.0f;
    int smooth = 6;
    void build(engine::render::Mesh& mesh) const override;

protected:
    Shape shape() const override { return {radius, height, static_cast<float>(smooth), 0.0f}; }
};

// A box centred on the origin, four vertices per face.
class DrawMeshCube : public DrawMeshPrimitive {
public:
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    void build(engine::render::Mesh& mesh) const override;

protected:
    bool buildsAtStart() const override { return false; }
    Shape shape() const override { return {size.x, size.y, size.z, 0.0f}; }
};

// A rectangle in the x-y plane at z = 0.
class DrawMeshPlane : public DrawMeshPrimitive {
public:
    glm::vec2 size{1.0f, 1.0f};
    void build(engine::render::Mesh& mesh) const override;

protected:
    Shape shape() const override { return {size.x, size.y, 0.0f, 0.0f}; }
};

}  // namespace arcroll
