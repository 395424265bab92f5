/*
 * Connects collider components to the main physics world. Enabling a component copies its settings
 * into its contact shape and adds that shape to the world; disabling it takes the shape out.
 * attachToEngine() makes the engine step that world in its Physics stage.
 */
#include "engine/physics/Colliders.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Engine.h"

namespace engine::physics {

ColliderComponent::ColliderComponent(const ColliderComponent& other)
    : Component(other),
      isTrigger(other.isTrigger),
      continuous(other.continuous),
      collider_(other.collider_.shape()) {
    // The shape's settings come along; its handler and world do not.
    collider_.center = other.collider_.center;
    collider_.radius = other.collider_.radius;
    collider_.size = other.collider_.size;
    collider_.mesh = other.collider_.mesh;
}

// The component's settings are read here, so changing its `isTrigger` or `continuous` while
// enabled has no effect until it is enabled again.
void ColliderComponent::onEnable() {
    collider_.isTrigger = isTrigger;
    collider_.continuous = continuous;
    collider_.follow = transform();
    collider_.worldMatrix = transform()->localToWorldMatrix();
    collider_.userData = gameObject();
    collider_.tag = gameObject()->tag();
    collider_.enabled = true;
    PhysicsWorld::main().add(collider_);
}

void ColliderComponent::onDisable() {
    PhysicsWorld::main().remove(collider_);
}

void SphereCollider::onEnable() {
    // Filled in before the base call, which puts the shape into the world.
    collider_.center = center;
    collider_.radius = radius;
    ColliderComponent::onEnable();
}

void BoxCollider::onEnable() {
    collider_.center = center;
    collider_.size = size;
    ColliderComponent::onEnable();
}

void attachToEngine(Engine& engine) {
    engine.addStage(FrameStage::Physics, [] { PhysicsWorld::main().step(); });
}

}  // namespace engine::physics
