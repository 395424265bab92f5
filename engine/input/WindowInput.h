#pragma once

#include <glm/vec2.hpp>

#include "engine/input/Input.h"
#include "engine/platform/PlatformEvent.h"

namespace engine::input {

// The window's pointer: mouse drag and touch as they are, and the arrow keys and a
// gamepad stick as the same horizontal drag, so every way of steering reaches the game
// through one pointer. Enter, Space and the keypad's Enter confirm; Escape and a phone's
// back button go back. The other keys are the program's to read from the events.
class WindowInput : public IInputSource {
public:
    // Pixels per second the arrow keys or a full stick drag the pointer.
    float steerSpeed = 420.0f;

    // Sees one event, as Window::pollEvents reports them.
    void handleEvent(const PlatformEvent& event);
    // Screen pixels per window unit (high-DPI screens have more than one).
    void setPixelScale(glm::vec2 scale) { scale_ = scale; }
    // Where the game's picture starts in the window, in screen pixels (the left side bar).
    void setPixelOffset(glm::vec2 offset) { offset_ = offset; }
    // Frame time for the keys' and stick's drag.
    void setFrameTime(float seconds) { dt_ = seconds; }

    PointerState poll() override;
    bool tookOtherInput() override;
    KeyActions takeKeyActions() override;

private:
    // The pointer without the wheel.
    PointerState steer();
    void key(const PlatformEvent& event);
    void stick(const PlatformEvent& event);
    glm::vec2 toScreen(glm::vec2 windowUnits) const { return windowUnits * scale_ - offset_; }

    glm::vec2 scale_{1.0f, 1.0f};
    glm::vec2 offset_{0.0f};
    glm::vec2 mouse_{0.0f};
    bool mouseDown_ = false;
    // A press since the last poll: a click whose press and release both land between two
    // frames still holds the pointer down for one frame, and is released on the next.
    bool pressedSincePoll_ = false;
    float wheel_ = 0.0f;  // notches since the last poll
    bool left_ = false;
    bool right_ = false;
    float stick_ = 0.0f;
    float steerX_ = 0.0f;
    bool steering_ = false;
    KeyActions keys_;
    bool otherInput_ = false;  // a key, a pad button or the stick since the last poll
    float dt_ = 1.0f / 60.0f;
};

}  // namespace engine::input
