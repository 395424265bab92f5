/*
 * Collects SDL events between frames and turns them into the pointer state the game polls once per
 * frame. Mouse, keys and stick update held state, while wheel notches, dropped files and requests
 * pile up until a reader takes and clears them. When the mouse is up, the arrow keys and the stick
 * act as a finger dragged sideways from the last mouse position. Events of a frame have to be
 * handled before poll() for that frame to see them.
 */
#include "app/WindowInput.h"

#include <cmath>
#include <utility>

#include <SDL.h>

namespace arcroll::app {
namespace {
// Below this share of full deflection the stick counts as centred: raw values up to 6553 of 32767
// become 0. Beyond it the value is used as it is, not rescaled from the edge.
constexpr float kStickDeadZone = 0.2f;
}

// The untyped pointer must point to an SDL_Event.
void WindowInput::handleEvent(const void* raw) {
    const auto& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = true;
                // Keeps a click whose press and release both arrive before the next poll, which
                // mouseDown_ alone would lose.
                pressedSincePoll_ = true;
                // Window coordinates are scaled first, so offset_ is in the scaled units.
                mouse_ = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * scale_ -
                         offset_;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouseDown_ = false;
                mouse_ = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * scale_ -
                         offset_;
            }
            break;
        case SDL_MOUSEWHEEL: {
            // Natural scrolling reports the wheel flipped; the game wants the hand's direction.
            const float notches = e.wheel.preciseY;
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
            break;
        }
        case SDL_MOUSEMOTION:
            // Touches arrive as mouse events too (SDL's touch-to-mouse emulation).
            mouse_ =
                glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * scale_ - offset_;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Any key counts, on release as well as on press, whether or not it has a use below.
            otherInput_ = true;
            switch (e.key.keysym.sym) {
                case SDLK_LEFT:
                    left_ = down;
                    break;
                case SDLK_RIGHT:
                    right_ = down;
                    break;
                case SDLK_ESCAPE:
                case SDLK_p:
                    // A held key sends repeated key-down events; without this test, holding it
                    // would keep toggling the pause.
                    if (down && !e.key.repeat) {
                        pauseRequested_ = true;
                    }
                    break;
                case SDLK_F11:
                    if (down && !e.key.repeat) {
                        fullscreenRequested_ = true;
                    }
                    break;
                case SDLK_F12:
                    if (down && !e.key.repeat) {
                        devPanelRequested_ = true;
                    }
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped_.emplace_back(e.drop.file);
                // SDL hands the name's memory to the receiver of a drop event, so it is freed once
                // copied.
                SDL_free(e.drop.file);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // SDL reports axes and buttons only for controllers that have been opened. In this
            // event, which is a device index, as the call expects.
            SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                stick_ = std::fabs(v) < kStickDeadZone ? 0.0f : v;
            }
            // A stick resting in its dead zone still reports noise; only a push counts.
            if (std::fabs(static_cast<float>(e.caxis.value) / 32767.0f) >= kStickDeadZone) {
                // Any axis pushed past the dead zone counts here, though only the left stick's
                // sideways axis steers.
                otherInput_ = true;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            otherInput_ = true;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                pauseRequested_ = true;
            }
            break;
        default:
            break;
    }
}

glm::vec2 currentWindowSize() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // With no GL context current on this thread there is no window to measure, and the caller gets
    // a zero size.
    if (!window) {
        return glm::vec2(0.0f);
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Reading clears the request, so one key press is acted on once; several presses before a read
// merge into one. The other take methods for requests work the same way.
bool WindowInput::takePauseRequest() {
    const bool asked = pauseRequested_;
    pauseRequested_ = false;
    return asked;
}

bool WindowInput::takeFullscreenRequest() {
    const bool asked = fullscreenRequested_;
    fullscreenRequested_ = false;
    return asked;
}

bool WindowInput::takeDevPanelRequest() {
    const bool asked = devPanelRequested_;
    devPanelRequested_ = false;
    return asked;
}

std::vector<std::string> WindowInput::takeDroppedFiles() {
    // Moves the list out and leaves an empty one, so each drop is delivered once.
    return std::exchange(dropped_, {});
}

bool WindowInput::tookOtherInput() {
    const bool used = otherInput_;
    otherInput_ = false;
    return used;
}

engine::input::PointerState WindowInput::poll() {
    engine::input::PointerState state = steer();
    state.wheel = wheel_;
    // The wheel is a movement since the last poll, not a position, so it starts again from zero.
    wheel_ = 0.0f;
    return state;
}

// A real press wins over keys and stick and ends their drag, so steering begins afresh from the
// mouse position afterwards.
engine::input::PointerState WindowInput::steer() {
    const bool pressed = mouseDown_ || pressedSincePoll_;
    pressedSincePoll_ = false;
    if (pressed) {
        steering_ = false;
        return {true, mouse_};
    }
    // Left and right held together cancel out, which lifts the virtual finger; a key and the stick
    // pushed the same way add up to as much as 2.
    const float dir = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f) + stick_;
    // An exact comparison works because the dead zone stores a true 0.
    if (dir == 0.0f) {
        steering_ = false;
        return {false, mouse_};
    }
    // The keys and the stick hold a virtual finger down and drag it sideways.
    if (!steering_) {
        // The first frame only puts the finger down, without moving it, so the game sees a press
        // before the drag.
        steering_ = true;
        steerX_ = mouse_.x;
        return {true, {steerX_, mouse_.y}};
    }
    // Scaled by the frame's time, so the drag covers the same distance per second at any frame
    // rate.
    steerX_ += dir * steerSpeed * dt_;
    return {true, {steerX_, mouse_.y}};
}

}  // namespace arcroll::app
