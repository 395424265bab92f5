#include "engine/input/Input.h"

namespace engine::input {

namespace {
struct State {
    IInputSource* source = nullptr;
    PointerState previous;
    PointerState current;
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
    s.previous = s.current;
    if (s.source) {
        s.current = s.source->poll();
    } else {
        s.current.pressed = false;
        s.current.wheel = 0.0f;
    }
}

void Input::reset() {
    State& s = state();
    s.previous = PointerState{};
    s.current = PointerState{};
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

}  // namespace engine::input
