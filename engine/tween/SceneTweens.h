#pragma once

#include <glm/vec3.hpp>

#include <span>

#include "engine/scene/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"

// Tweens of scene objects, and the hook that drives a tween manager from the
// frame loop. Each transform tween holds a weak reference to its transform, has
// the transform as its owner (TweenManager::killOwner(&transform)) and dies at
// the first update after its object is destroyed, so a screen that closes
// mid-animation needs no clean-up of its own.
namespace engine::tween {

// Runs `manager` in the engine's Tweens stage with the frame's scaled and unscaled seconds (once per
// engine: a second call keeps the first hook). The global manager needs no call: it attaches itself.
Engine::StageToken attachToEngine(Engine& engine, TweenManager& manager = TweenManager::global());

// Local scale to `end`.
Tween scaleTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration);
// World position to `end`.
Tween moveTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration);
// Local position to `end`.
Tween localMoveTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration);
// One axis (0 = x, 1 = y, 2 = z) of the local position to `end`.
Tween localMoveAxisTo(TweenManager& tweens, Transform& transform, int axis, float end, float duration);
// Local Euler angles (degrees) to `endDegrees`.
Tween rotateTo(TweenManager& tweens, Transform& transform, const glm::vec3& endDegrees, float duration,
               RotateMode mode = RotateMode::Fast);
// World position along a Catmull-Rom curve through `waypoints`.
Tween pathTo(TweenManager& tweens, Transform& transform, std::span<const glm::vec3> waypoints, float duration,
             int resolution = 10);
// Local position along a Catmull-Rom curve through `waypoints`.
Tween localPathTo(TweenManager& tweens, Transform& transform, std::span<const glm::vec3> waypoints,
                  float duration, int resolution = 10);

}  // namespace engine::tween
