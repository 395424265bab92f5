#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/physics/Collider.h"

namespace engine {
class Transform;
}

namespace engine::physics {

// The colliders of a scene and their contacts. step() finds every trigger that
// began to overlap a collider since the last step and calls the enter handlers.
// A collider that is switched off and on again, or that leaves and comes back,
// reports again.
class PhysicsWorld {
public:
    PhysicsWorld() = default;
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world the frame loop steps.
    static PhysicsWorld& main();

    // Registers `c` (a collider belongs to at most one world; it leaves on destruction).
    void add(Collider& c);
    // Room for `count` more colliders, so that objects coming out in play do not grow the list.
    void reserve(std::size_t count) { colliders_.reserve(colliders_.size() + count); }
    // Unregisters `c`; its contacts are forgotten.
    void remove(Collider& c);

    // Finds new overlaps and calls the handlers. Handlers may switch colliders
    // off, add or remove colliders; changes take effect for the next pair tested.
    void step();

    std::size_t colliderCount() const { return colliders_.size(); }

private:
    // The world matrix of a parent transform, computed once per step: the
    // colliders of a level share a few parents (the element root, the level).
    glm::mat4 parentWorld(const Transform* t);

    std::vector<std::pair<const Transform*, glm::mat4>> parentWorlds_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> triggers_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> contacts_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> nextContacts_;
    bool stepping_ = false;
};

}  // namespace engine::physics
