/*
 * Keeps one shared snapshot of the input, which update() replaces once per frame, so queries
 * between two updates agree with each other.
 */
#include "engine/input/Input.h"

namespace engine::input {

namespace {
struct State {
    IInputSource* source = nullptr;
    PointerState previous;
    PointerState current;
    bool otherInput = false;
    KeyActions keys;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void Input::setSource(IInputSource* source) {
    state().source = source;
}
IInputSource* Input::source() {
    return state().source;
}

void Input::update() {
    State& s = state();
    // Must come before the poll: pointer down and up are found by comparing these two states.
    s.previous = s.current;
    if (s.source) {
        // poll() goes first, as the other two calls report on the time up to it.
        s.current = s.source->poll();
        s.otherInput = s.source->tookOtherInput();
        s.keys = s.source->takeKeyActions();
    } else {
        // Without a source the last position stays, and a pointer that was held gives one release
        // edge.
        s.current.pressed = false;
        s.current.wheel = 0.0f;
        s.otherInput = false;
        s.keys = KeyActions{};
    }
}

// Clearing both states means no edge follows; the source stays set.
void Input::reset() {
    State& s = state();
    s.previous = PointerState{};
    s.current = PointerState{};
    s.otherInput = false;
    s.keys = KeyActions{};
}

bool Input::getPointerDown() {
    return state().current.pressed && !state().previous.pressed;
}
bool Input::getPointer() {
    return state().current.pressed;
}
bool Input::getPointerUp() {
    return !state().current.pressed && state().previous.pressed;
}
glm::vec2 Input::pointerPosition() {
    return state().current.position;
}
float Input::wheel() {
    return state().current.wheel;
}
bool Input::confirmPressed() {
    return state().keys.confirm;
}
bool Input::backPressed() {
    return state().keys.back;
}
bool Input::playerActive() {
    return state().current.pressed || state().otherInput;
}

}  // namespace engine::input
