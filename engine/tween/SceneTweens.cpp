/*
 * Builds tweens of a Transform's scale, position and angles that end with the object. Each
 * function picks a Property, a getter and setter pair over a weak reference, and hands closures
 * holding a copy of it to the manager. The resulting tween passes through bind, which adds the
 * owner and the link. The transform's value is not read here: the manager calls the getter when
 * the tween starts and the setter as it advances.
 */
#include "engine/tween/SceneTweens.h"

#include "engine/scene/Ref.h"

namespace engine::tween {
namespace {

// Getter and setter of one transform property through a weak reference: a
// destroyed object reads as zero and is never written.
template <glm::vec3 (Transform::*Get)() const, void (Transform::*Set)(const glm::vec3&)>
struct Property {
    Ref<Transform> ref;
    glm::vec3 get() const {
        const Transform* t = ref.get();
        return t ? (t->*Get)() : glm::vec3(0.0f);
    }
    void set(const glm::vec3& v) const {
        if (Transform* t = ref.get()) {
            (t->*Set)(v);
        }
    }
};

// The owner lets killOwner find the tween; the link covers an object destroyed without such a
// call.
template <typename P>
Tween bind(Tween tween, const P& property) {
    const Ref<Transform> ref = property.ref;
    return tween.setOwner(ref.target()).setLink([ref] { return static_cast<bool>(ref); });
}

using LocalScale = Property<&Transform::localScale, &Transform::setLocalScale>;
using WorldPosition = Property<&Transform::position, &Transform::setPosition>;
using LocalPosition = Property<&Transform::localPosition, &Transform::setLocalPosition>;
using LocalEuler = Property<&Transform::localEulerAngles, &Transform::setLocalEulerAngles>;

template <typename P>
Tween vectorTween(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration) {
    // Captured by value below, because the closures outlive this call.
    const P p{Ref<Transform>(&transform)};
    return bind(tweens.to([p] { return p.get(); }, [p](glm::vec3 v) { p.set(v); }, end, duration), p);
}

// The manager copies the waypoints, so the span only has to last for this call.
template <typename P>
Tween pathTween(TweenManager& tweens, Transform& transform, std::span<const glm::vec3> waypoints,
                float duration, int resolution) {
    const P p{Ref<Transform>(&transform)};
    return bind(
        tweens.path([p] { return p.get(); }, [p](glm::vec3 v) { p.set(v); }, waypoints, duration, resolution),
        p);
}

}  // namespace

// A manager has one hook at a time: attaching it to another engine removes the hook from the
// first.
Engine::StageToken attachToEngine(Engine& engine, TweenManager& manager) {
    return manager.attach(engine);
}

Tween scaleTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration) {
    return vectorTween<LocalScale>(tweens, transform, end, duration);
}

Tween moveTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration) {
    return vectorTween<WorldPosition>(tweens, transform, end, duration);
}

Tween localMoveTo(TweenManager& tweens, Transform& transform, const glm::vec3& end, float duration) {
    return vectorTween<LocalPosition>(tweens, transform, end, duration);
}

Tween localMoveAxisTo(TweenManager& tweens, Transform& transform, int axis, float end, float duration) {
    const LocalPosition p{Ref<Transform>(&transform)};
    // An axis outside 0 to 2 goes to the nearest one, so -1 means x and 5 means z, and the vector
    // index below stays in range.
    const int a = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    return bind(tweens.to([p, a] { return p.get()[a]; },
                          [p, a](float v) {
                              // Reads the whole position again at each write, so changes made to
                              // the other two axes meanwhile survive and tweens of different axes
                              // can run together.
                              glm::vec3 pos = p.get();
                              pos[a] = v;
                              p.set(pos);
                          },
                          end, duration),
                p);
}

Tween rotateTo(TweenManager& tweens, Transform& transform, const glm::vec3& endDegrees, float duration,
               RotateMode mode) {
    const LocalEuler p{Ref<Transform>(&transform)};
    return bind(
        tweens.rotate([p] { return p.get(); }, [p](glm::vec3 v) { p.set(v); }, endDegrees, duration, mode),
        p);
}

// The manager puts the position at the tween's start before the first waypoint, so `waypoints`
// need not contain it.
Tween pathTo(TweenManager& tweens, Transform& transform, std::span<const glm::vec3> waypoints, float duration,
             int resolution) {
    return pathTween<WorldPosition>(tweens, transform, waypoints, duration, resolution);
}

Tween localPathTo(TweenManager& tweens, Transform& transform, std::span<const glm::vec3> waypoints,
                  float duration, int resolution) {
    return pathTween<LocalPosition>(tweens, transform, waypoints, duration, resolution);
}

}  // namespace engine::tween
