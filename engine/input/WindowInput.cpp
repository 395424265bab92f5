/*
 * Collects window events into pointer and key state that is read once per frame. Events only
 * update fields; poll() then merges mouse, arrow keys and stick into one pointer, with a real
 * press taking precedence. Wheel, key actions and the other-input flag pile up between reads and
 * are cleared by the call that reads them.
 */
#include "engine/input/WindowInput.h"

#include <cmath>

namespace engine::input {
namespace {
constexpr float kStickDeadZone = 0.2f;
}

void WindowInput::handleEvent(const PlatformEvent& e) {
    using Kind = PlatformEvent::Kind;
    switch (e.kind) {
        case Kind::PointerPressed:
            mouseDown_ = true;
            pressedSincePoll_ = true;
            mouse_ = toScreen(e.position);
            break;
        case Kind::PointerReleased:
            mouseDown_ = false;
            mouse_ = toScreen(e.position);
            break;
        case Kind::PointerMoved:
            mouse_ = toScreen(e.position);
            break;
        case Kind::Wheel:
            wheel_ += e.wheel;
            break;
        case Kind::KeyPressed:
        case Kind::KeyReleased:
            key(e);
            break;
        case Kind::PadAxisMoved:
            stick(e);
            break;
        case Kind::PadButtonPressed:
            otherInput_ = true;
            break;
        default:
            break;
    }
}

void WindowInput::key(const PlatformEvent& e) {
    const bool down = e.kind == PlatformEvent::Kind::KeyPressed;
    otherInput_ = true;
    // A held key's repeats are not new presses.
    const bool pressed = down && !e.repeat;
    switch (e.key) {
        case KeyCode::Left:
            left_ = down;
            break;
        case KeyCode::Right:
            right_ = down;
            break;
        case KeyCode::Enter:
        case KeyCode::KeypadEnter:
        case KeyCode::Space:
            // Or-ed so that a later release or repeat in the same frame cannot erase a press not
            // yet taken.
            keys_.confirm = keys_.confirm || pressed;
            break;
        case KeyCode::Escape:
        case KeyCode::Back:
            keys_.back = keys_.back || pressed;
            break;
        default:
            break;
    }
}

void WindowInput::stick(const PlatformEvent& e) {
    if (e.axis == PadAxis::LeftX) {
        // Values past the dead zone are kept unscaled: 0.1 becomes 0, while 0.5 stays 0.5.
        stick_ = std::fabs(e.value) < kStickDeadZone ? 0.0f : e.value;
    }
    // A stick resting in its dead zone still reports noise; only a push counts.
    if (std::fabs(e.value) >= kStickDeadZone) {
        otherInput_ = true;
    }
}

bool WindowInput::tookOtherInput() {
    const bool used = otherInput_;
    otherInput_ = false;
    return used;
}

KeyActions WindowInput::takeKeyActions() {
    const KeyActions asked = keys_;
    keys_ = KeyActions{};
    return asked;
}

PointerState WindowInput::poll() {
    PointerState state = steer();
    state.wheel = wheel_;
    wheel_ = 0.0f;
    return state;
}

PointerState WindowInput::steer() {
    const bool pressed = mouseDown_ || pressedSincePoll_;
    pressedSincePoll_ = false;
    if (pressed) {
        steering_ = false;
        return {true, mouse_};
    }
    // Opposite arrows cancel out, and the stick adds to the keys: Right with the stick at -0.5
    // gives 0.5.
    const float dir = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f) + stick_;
    if (dir == 0.0f) {
        steering_ = false;
        return {false, mouse_};
    }
    // The keys and the stick hold a virtual finger down and drag it sideways.
    if (!steering_) {
        // The first steering frame only puts the finger down at the mouse, without moving it, so
        // the drag has a starting point.
        steering_ = true;
        steerX_ = mouse_.x;
        return {true, {steerX_, mouse_.y}};
    }
    // At the default speed and a frame time of 1/60 s, a held arrow moves the finger 7 pixels per
    // frame.
    steerX_ += dir * steerSpeed * dt_;
    return {true, {steerX_, mouse_.y}};
}

}  // namespace engine::input
