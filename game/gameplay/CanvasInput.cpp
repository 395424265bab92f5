#include "game/gameplay/CanvasInput.h"

#include "engine/input/Input.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

void CanvasInput::awake() {
    active_ = GameplayPorts::current().playerProgress().showGameOverLayerCount() > 0;
    if (!active_)
        return;
    pending_ = true;
    startedSinceCancel_ = true;
    left_ = idleSeconds;
}

void CanvasInput::update() {
    if (!active_)
        return;
    const bool touched = engine::input::Input::getPointer();
    if (touched && pending_) {
        pending_ = false;
        startedSinceCancel_ = false;
    } else if (!touched && !startedSinceCancel_) {
        pending_ = true;
        startedSinceCancel_ = true;
        left_ = idleSeconds;
    }
    if (!pending_)
        return;
    // Game time, like the game's other timers: a paused game does not count as idle.
    left_ -= engine::Time::deltaTime();
    if (left_ <= 0.0f) {
        pending_ = false;
        GameplayPorts::current().gameLayers().showWelcome();
    }
}

}  // namespace arcroll
