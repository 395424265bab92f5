#pragma once

namespace engine::physics {

// Registers the collider components with the template registry (once; later calls do nothing).
void registerPhysicsComponents();

}  // namespace engine::physics
