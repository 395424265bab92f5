#pragma once

#include <vector>

#include "engine/physics/Colliders.h"
#include "engine/scene/Component.h"

namespace arcroll {

class BlockScript;

// The ball's side of every touch: which contacts count, how well an arch was
// met, what each kind of element does when touched, and the spiral's carry.
class PlayerCollision : public engine::Component {
public:
    float ballSizeRotate = 14.7317705f;
    std::vector<float> _timeLst;
    int collisionLevel = 0;
    bool isInSize = false;

    // The ball's collision handler while a level runs; null otherwise.
    static PlayerCollision* Instance();

    // How well the ball meets `block` now: 0 none, 1 good, 2 perfect, 3 perfect centre.
    int GetCollisionLevel(const BlockScript& block);
    // The touch handler for `touched` (an element's root or one of its collider children).
    void onTouch(engine::GameObject* touched);

    // True while a spiral turns the ball.
    bool carrying() const { return carryLeft_ > 0.0f; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void onContact(engine::physics::Collider& self, engine::physics::Collider& other);
    // The touch handler with the ball's roll at the moment of the touch.
    void touch(engine::GameObject* touched, float roll);
    // The ball's roll now.
    float currentRoll();
    // The ball's roll when its trigger stood at world centre `centre` on its way this frame.
    float rollAt(const engine::physics::Collider& self, const glm::vec3& centre);
    void touchSpiral(BlockScript& b);
    // The spiral carry: the roll moves linearly from carryFrom_ to carryTo_.
    float carryFrom_ = 0.0f;
    float carryTo_ = 0.0f;
    float carryDuration_ = 0.0f;
    float carryElapsed_ = 0.0f;
    float carryLeft_ = 0.0f;
    // The spiral that goes back to its pool (and ends the steering lock) after its time.
    engine::Ref<engine::GameObject> spiralObj_;
    float spiralReleaseIn_ = -1.0f;
};

}  // namespace arcroll
