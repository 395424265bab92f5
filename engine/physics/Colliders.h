#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace engine {
class Engine;
}

// Collider components: each owns one contact shape that follows its object's
// transform and takes part in contacts while the component is enabled and its
// object is active (switching the component off is switching the collider off).
// The shape's tag is the object's tag; its userData is the object.
namespace engine::physics {

class ColliderComponent : public Component {
public:
    bool isTrigger = false;
    // A trigger that sweeps its way between steps (see Collider::continuous).
    bool continuous = false;

    // The contact shape (its handler is where enter events arrive).
    Collider& collider() { return collider_; }

protected:
    explicit ColliderComponent(ColliderShape shape) : collider_(shape) {}
    ColliderComponent(const ColliderComponent& other);
    void onEnable() override;
    void onDisable() override;
    Collider collider_;
};

// A sphere around `center` (object space).
class SphereCollider : public ColliderComponent {
public:
    SphereCollider() : ColliderComponent(ColliderShape::Sphere) {}
    SphereCollider(const SphereCollider&) = default;
    glm::vec3 center{0.0f};
    float radius = 0.5f;

protected:
    void onEnable() override;
};

// A box of `size` around `center` (object space).
class BoxCollider : public ColliderComponent {
public:
    BoxCollider() : ColliderComponent(ColliderShape::Box) {}
    BoxCollider(const BoxCollider&) = default;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

protected:
    void onEnable() override;
};

// The triangles of a mesh (usually the object's generated mesh, shared with its filter).
class MeshCollider : public ColliderComponent {
public:
    MeshCollider() : ColliderComponent(ColliderShape::Mesh) {}
    MeshCollider(const MeshCollider& other) : ColliderComponent(other) {}
    // Uses `mesh` for contacts from now on.
    void setMesh(std::shared_ptr<const render::Mesh> mesh) { collider_.mesh = std::move(mesh); }
};

// Runs the main world's contacts in the Physics stage of every frame of `engine`.
void attachToEngine(Engine& engine);

}  // namespace engine::physics
