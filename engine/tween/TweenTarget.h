#pragma once

#include <glm/vec3.hpp>

// What the transform tweens of TweenManager (scale, move, rotate, path) read
// and write. A scene object's transform implements it through a small adapter.
// Tweens hold the target by pointer: kill them (TweenManager::killOwner with
// the target) before the target goes away.
namespace engine::tween {

class TweenTarget {
public:
    virtual ~TweenTarget() = default;
    // Position in world space.
    virtual glm::vec3 tweenPosition() const = 0;
    virtual void setTweenPosition(const glm::vec3& position) = 0;
    // Position relative to the parent.
    virtual glm::vec3 tweenLocalPosition() const = 0;
    virtual void setTweenLocalPosition(const glm::vec3& position) = 0;
    // Scale relative to the parent.
    virtual glm::vec3 tweenLocalScale() const = 0;
    virtual void setTweenLocalScale(const glm::vec3& scale) = 0;
    // Rotation relative to the parent as Euler angles in degrees.
    virtual glm::vec3 tweenLocalEulerAngles() const = 0;
    virtual void setTweenLocalEulerAngles(const glm::vec3& degrees) = 0;
};

}  // namespace engine::tween
