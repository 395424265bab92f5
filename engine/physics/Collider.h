#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine {
class Transform;
}

namespace engine::physics {

class PhysicsWorld;

enum class ColliderShape { Sphere, Box, Mesh };

// A contact shape in world space. The owner keeps `worldMatrix` up to date
// (translation, rotation, scale; no shear). A trigger reports when it starts to
// overlap another enabled collider; two plain colliders never report.
class Collider {
public:
    using EnterHandler = std::function<void(Collider& self, Collider& other)>;

    explicit Collider(ColliderShape shape);
    ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    ColliderShape shape() const { return shape_; }

    // Sphere: centre and radius in local space (scaled by the largest axis scale).
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    // Box: centre and full size in local space.
    glm::vec3 size{1.0f};
    // Mesh: the triangles (positions and indices) in local space.
    std::shared_ptr<const render::Mesh> mesh;

    glm::mat4 worldMatrix{1.0f};
    // When set, each step takes worldMatrix from this transform first.
    const Transform* follow = nullptr;
    bool isTrigger = false;
    bool enabled = true;
    std::string tag;
    // What the collider belongs to (the game's object), for the handler to find it.
    void* userData = nullptr;
    // Called on the trigger (self) when it starts to overlap `other`, and on `other` too.
    EnterHandler onTriggerEnter;

    // Unique for the life of the process; identifies the collider in contact lists.
    std::uint64_t id() const { return id_; }

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    std::uint64_t id_;
    PhysicsWorld* world_ = nullptr;
};

// True when the two shapes touch or overlap. Supported pairs are the ones the
// game uses: sphere against sphere, box and triangle mesh. Other pairs never overlap.
bool overlaps(const Collider& a, const Collider& b);

}  // namespace engine::physics
