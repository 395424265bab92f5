#include "game/gameplay/CanvasInput.h"

#include "engine/input/Input.h"
#include "game/core/Timer.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

void CanvasInput::awake() {
    active_ = GameplayPorts::current().playerProgress().showGameOverLayerCount() > 0;
    if (active_)
        startTimer();
}

void CanvasInput::startTimer() {
    startedSinceCancel_ = true;
    timer_ = std::make_shared<TimeEvent>(
        idleSeconds,
        [self = engine::Ref<CanvasInput>(this)] {
            if (auto* me = self.get()) {
                me->timer_.reset();
                GameplayPorts::current().gameLayers().showWelcome();
            }
        },
        1, 0.0f);
    Timer::Instance()->AddTimeEvent(timer_);
}

void CanvasInput::cancelTimer() {
    if (timer_) {
        if (Timer* t = Timer::Instance())
            t->RemoveTimeEvent(timer_);
        timer_.reset();
    }
    startedSinceCancel_ = false;
}

void CanvasInput::update() {
    if (!active_)
        return;
    // A level keeps the player busy even without a touch (steering keys, a ball
    // that needs no turn, the ready screen): the welcome back is for the menus.
    if (GameLayer::Instance()) {
        cancelTimer();
        return;
    }
    const bool touched = engine::input::Input::playerActive();
    if (touched && timer_) {
        cancelTimer();
    } else if (!touched && !startedSinceCancel_) {
        startTimer();
    }
}

void CanvasInput::onDestroy() {
    if (timer_) {
        if (Timer* t = Timer::Instance())
            t->RemoveTimeEvent(timer_);
        timer_.reset();
    }
}

}  // namespace arcroll
