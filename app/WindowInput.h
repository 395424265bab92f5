#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace arcroll::app {

// The window's pointer: mouse drag and touch as they are, and the arrow keys
// and a gamepad stick as the same horizontal drag, so every way of steering
// reaches the game through one pointer. Also reports the pause requests
// (Escape, P, a gamepad's Start button), F11 for fullscreen and F12 for the
// developer panel.
class WindowInput : public engine::input::IInputSource {
public:
    // Pixels per second the arrow keys or a full stick drag the pointer.
    float steerSpeed = 420.0f;

    // Sees one raw platform event (as Window::pollEvents hands it over).
    void handleEvent(const void* sdlEvent);
    // Screen pixels per window unit (high-DPI screens have more than one).
    void setPixelScale(glm::vec2 scale) { scale_ = scale; }
    // Where the game's picture starts in the window, in screen pixels (the left side bar).
    void setPixelOffset(glm::vec2 offset) { offset_ = offset; }
    // Frame time for the keys' and stick's drag.
    void setFrameTime(float seconds) { dt_ = seconds; }
    // A pause was asked for since the last call.
    bool takePauseRequest();
    // F11 was pressed since the last call.
    bool takeFullscreenRequest();
    // F12 (the developer panel) was pressed since the last call.
    bool takeDevPanelRequest();
    // Files dropped on the window since the last call, in the order they came.
    std::vector<std::string> takeDroppedFiles();

    engine::input::PointerState poll() override;
    bool tookOtherInput() override;

private:
    // The pointer without the wheel.
    engine::input::PointerState steer();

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
    bool pauseRequested_ = false;
    bool fullscreenRequested_ = false;
    bool devPanelRequested_ = false;
    std::vector<std::string> dropped_;
    bool otherInput_ = false;  // a key, a pad button or the stick since the last poll
    float dt_ = 1.0f / 60.0f;
};

// The size of the window in window units (not pixels); zero when there is none.
glm::vec2 currentWindowSize();

}  // namespace arcroll::app
