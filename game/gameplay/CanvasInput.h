#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace arcroll {

class TimeEvent;

// Brings up the welcome screen when nobody has touched the screen (or used a key,
// a button or a stick) for 30 seconds outside a level, once the player has seen
// the results screen at least once. The countdown is a one-shot event of the
// game's timer service.
class CanvasInput : public engine::Component {
public:
    float idleSeconds = 30.0f;

    // True while the idle countdown runs.
    bool pending() const { return static_cast<bool>(timer_); }

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void startTimer();
    void cancelTimer();
    bool active_ = false;
    bool startedSinceCancel_ = false;
    std::shared_ptr<TimeEvent> timer_;
};

}  // namespace arcroll
