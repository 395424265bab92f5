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

// The way a trigger's centre took between two steps. Its object's origin moves in
// a straight line while the centre turns about that origin, so a ball that rolls
// round the track's axis as it runs along it follows the arc, not the chord.
struct SweptPath {
    glm::vec3 originFrom{0.0f}, originTo{0.0f};
    glm::vec3 offsetFrom{0.0f}, offsetTo{0.0f};
    // The centre at fraction t of the way (0 at the start, 1 at the end).
    glm::vec3 at(float t) const;
    // Straight pieces that follow the arc closely enough (one per 10 degrees of turn).
    int pieces() const;
};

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
    // A continuous trigger (a sphere) meets everything its centre passed since the
    // last step, not only what it overlaps now: a fast trigger cannot jump over a
    // thin collider between two steps.
    bool continuous = false;
    bool enabled = true;
    std::string tag;
    // What the collider belongs to (the game's object), for the handler to find it.
    void* userData = nullptr;
    // Called on the trigger (self) when it starts to overlap `other`, and on `other` too.
    EnterHandler onTriggerEnter;

    // Unique for the life of the process; identifies the collider in contact lists.
    std::uint64_t id() const { return id_; }

    // Forgets the path of a continuous trigger: the next step starts where it stands
    // (after a jump it did not travel, such as a rewind).
    void restartPath() { hasPath_ = false; }
    // In an enter handler of a continuous trigger: the world centre at which it began
    // to touch the other collider (its current centre for other triggers).
    glm::vec3 contactCentre() const { return contactCentre_; }
    // The world centre of a sphere's shape.
    glm::vec3 worldCentre() const;

    // A sphere around every vertex of `mesh` in local space (radius < 0 without
    // vertices). Kept between contact tests and measured again when the mesh
    // changes, so a contact test of a mesh far away costs no walk over its vertices.
    void meshBounds(glm::vec3& centre, float& boundingRadius) const;

private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    std::uint64_t id_;
    PhysicsWorld* world_ = nullptr;
    // The weak pointer keeps the measured mesh's identity even if it is replaced and freed.
    mutable std::weak_ptr<const render::Mesh> boundsOf_;
    mutable std::uint64_t boundsVersion_ = 0;
    mutable glm::vec3 boundsCentre_{0.0f};
    mutable float boundsRadius_ = -1.0f;
    // The way a continuous trigger took since the last step.
    SweptPath path_;
    bool hasPath_ = false;
    glm::vec3 contactCentre_{0.0f};
};

// True when the two shapes touch or overlap. Supported pairs are the ones the
// game uses: sphere against sphere, box and triangle mesh. Other pairs never overlap.
bool overlaps(const Collider& a, const Collider& b);

// True when `sphere`, its centre moved along `path`, touches `other` anywhere on the way.
bool sweptOverlaps(const Collider& sphere, const SweptPath& path, const Collider& other);
// Where on `path` the first touch is, as a fraction: 0 at its start, 1 at its end
// (1 as well when there is none).
float firstTouch(const Collider& sphere, const SweptPath& path, const Collider& other);

}  // namespace engine::physics
