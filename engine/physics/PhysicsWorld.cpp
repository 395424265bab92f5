/*
 * Holds the registered colliders and reports when a trigger starts to overlap another one. step()
 * first refreshes the world matrices and gathers the triggers with their paths, then tests pairs
 * and calls the enter handlers for those not in contact at the step before. It ends by keeping the
 * path ends and the sorted contact list for the next step. Handlers may add or remove colliders
 * meanwhile, so removal only empties a slot until the step is over.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/scene/Transform.h"

namespace engine::physics {

PhysicsWorld& PhysicsWorld::main() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the world must not call back into it from their destructors.
    for (Collider* c : colliders_)
        c->world_ = nullptr;
}

void PhysicsWorld::add(Collider& c) {
    if (c.world_ == this)
        return;
    if (c.world_)
        c.world_->remove(c);
    c.world_ = this;
    // A newly added collider has no earlier position here, so its first step sweeps nothing.
    c.hasPath_ = false;
    colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
    if (c.world_ != this)
        return;
    c.world_ = nullptr;
    // Removal during a step leaves a hole that the step skips; the lists are compacted after it.
    auto it = std::find(colliders_.begin(), colliders_.end(), &c);
    if (it != colliders_.end())
        *it = nullptr;
    auto tt = std::find(triggers_.begin(), triggers_.end(), &c);
    if (tt != triggers_.end())
        *tt = nullptr;
    if (!stepping_) {
        std::erase(colliders_, nullptr);
        std::erase(triggers_, nullptr);
    }
}

// Caches world matrices for one step, so colliders under the same parent share the work. step()
// clears the cache first, since the transforms may have moved.
glm::mat4 PhysicsWorld::parentWorld(const Transform* t) {
    for (auto it = parentWorlds_.rbegin(); it != parentWorlds_.rend(); ++it) {
        if (it->first == t)
            return it->second;
    }
    const Transform* up = t->parent();
    const glm::mat4 m = up ? parentWorld(up) * t->localMatrix() : t->localMatrix();
    parentWorlds_.emplace_back(t, m);
    return m;
}

void PhysicsWorld::step() {
    stepping_ = true;
    triggers_.clear();
    parentWorlds_.clear();
    for (Collider* c : colliders_) {
        if (!c)
            continue;
        if (c->follow) {
            const Transform* up = c->follow->parent();
            c->worldMatrix = up ? parentWorld(up) * c->follow->localMatrix() : c->follow->localMatrix();
        }
        if (c->isTrigger) {
            triggers_.push_back(c);
            // A continuous trigger's way this step runs from where it stood at the last one.
            const glm::vec3 origin(c->worldMatrix[3]);
            const glm::vec3 offset = c->worldCentre() - origin;
            // Without a stored path the start is set equal to the end, which makes the path a
            // single point.
            if (!c->continuous || !c->hasPath_) {
                c->path_.originFrom = origin;
                c->path_.offsetFrom = offset;
            }
            c->path_.originTo = origin;
            c->path_.offsetTo = offset;
            c->contactCentre_ = origin + offset;
        }
    }
    nextContacts_.clear();
    // Loops by index because a handler may add a collider, and the growing vector would invalidate
    // iterators.
    for (std::size_t ti = 0; ti < triggers_.size(); ++ti) {
        Collider* trig = triggers_[ti];
        for (std::size_t oi = 0; oi < colliders_.size(); ++oi) {
            Collider* other = colliders_[oi];
            // Checked again for each pair, as a handler may have removed or disabled the trigger.
            if (!trig || !trig->enabled)
                break;
            if (!other || other == trig || !other->enabled)
                continue;
            // A pair of triggers is tested once, from the one with the smaller id.
            if (other->isTrigger && other->id() < trig->id())
                continue;
            const bool swept = trig->continuous && trig->shape() == ColliderShape::Sphere;
            if (swept ? !sweptOverlaps(*trig, trig->path_, *other) : !overlaps(*trig, *other))
                continue;
            const auto key = std::pair{trig->id(), other->id()};
            // Recorded even when the contact is old. A pair such as (3, 7) therefore stays silent
            // until a step passes without it.
            nextContacts_.push_back(key);
            if (std::binary_search(contacts_.begin(), contacts_.end(), key))
                continue;
            trig->contactCentre_ = trig->path_.at(swept ? firstTouch(*trig, trig->path_, *other) : 1.0f);
            if (trig->onTriggerEnter)
                trig->onTriggerEnter(*trig, *other);
            // Read again because the handler may have removed the trigger and emptied its slot.
            trig = triggers_[ti];
            // The slot is compared with `other` before `other` is used, since the first handler
            // may have destroyed it.
            if (colliders_[oi] && colliders_[oi]->onTriggerEnter && colliders_[oi] == other && trig) {
                other->onTriggerEnter(*other, *trig);
            }
            trig = triggers_[ti];
        }
    }
    for (Collider* t : triggers_) {
        if (t) {
            t->path_.originFrom = t->path_.originTo;
            t->path_.offsetFrom = t->path_.offsetTo;
            t->hasPath_ = true;
        }
    }
    // The binary search in the next step needs this order.
    std::sort(nextContacts_.begin(), nextContacts_.end());
    contacts_.swap(nextContacts_);
    stepping_ = false;
    std::erase(colliders_, nullptr);
    std::erase(triggers_, nullptr);
}

}  // namespace engine::physics
