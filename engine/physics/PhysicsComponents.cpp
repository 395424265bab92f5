/*
 * Makes the sphere, box and mesh colliders known to the component registry by name, with the
 * fields that can be set on each.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/Colliders.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine::physics {

void registerPhysicsComponents() {
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& registry = ComponentRegistry::instance();
    registry.add<SphereCollider>("SphereCollider")
        .field("isTrigger", &ColliderComponent::isTrigger)
        .field("continuous", &ColliderComponent::continuous)
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    // `continuous` is not offered here because the world sweeps only spheres.
    registry.add<BoxCollider>("BoxCollider")
        .field("isTrigger", &ColliderComponent::isTrigger)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    // The triangles are not a field; they are supplied through setMesh().
    registry.add<MeshCollider>("MeshCollider").field("isTrigger", &ColliderComponent::isTrigger);
}

}  // namespace engine::physics
