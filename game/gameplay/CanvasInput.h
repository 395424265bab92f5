#pragma once

#include "engine/scene/Component.h"

namespace arcroll {

// Brings up the welcome screen when nobody has touched the screen for 30 seconds,
// once the player has seen the results screen at least once.
class CanvasInput : public engine::Component {
public:
    float idleSeconds = 30.0f;

    // True while the idle countdown runs.
    bool pending() const { return pending_; }

protected:
    void awake() override;
    void update() override;

private:
    bool active_ = false;
    bool pending_ = false;
    bool startedSinceCancel_ = false;
    float left_ = 0.0f;
};

}  // namespace arcroll
