#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/Colliders.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine::physics {

void registerPhysicsComponents() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponent<SphereCollider>("SphereCollider", [](auto& t) {
        t.field("isTrigger", &ColliderComponent::isTrigger)
            .field("continuous", &ColliderComponent::continuous)
            .field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius);
    });
    RegisterComponent<BoxCollider>("BoxCollider", [](auto& t) {
        t.field("isTrigger", &ColliderComponent::isTrigger)
            .field("center", &BoxCollider::center)
            .field("size", &BoxCollider::size);
    });
    RegisterComponent<MeshCollider>("MeshCollider",
                                    [](auto& t) { t.field("isTrigger", &ColliderComponent::isTrigger); });
}

}  // namespace engine::physics
