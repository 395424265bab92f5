/*
 * Builds a queue of per-frame pointer states and replays it one entry per poll. Each scripting
 * call works out its new frames from the state the script would end in, so calls chain in order
 * and may also be added after the queue has run dry.
 */
#include "engine/input/ScriptedInput.h"

namespace engine::input {

PointerState ScriptedInput::last() const {
    return queue_.empty() ? current_ : queue_.back().pointer;
}

ScriptedInput& ScriptedInput::press(float x, float y) {
    // A press needs the pointer up before it, or the frame would not be a down edge.
    if (last().pressed)
        release();
    push(PointerState{true, {x, y}});
    return *this;
}

ScriptedInput& ScriptedInput::dragTo(float x, float y, int frames) {
    if (frames < 1)
        frames = 1;
    // Fixed before the loop, since every push changes last(). From x 0 to 30 in 3 frames gives 10,
    // 20, 30.
    const PointerState from = last();
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        push(PointerState{true, from.position + (glm::vec2(x, y) - from.position) * t});
    }
    return *this;
}

ScriptedInput& ScriptedInput::wait(int frames) {
    const PointerState s = last();
    for (int i = 0; i < frames; ++i)
        push(s);
    return *this;
}

ScriptedInput& ScriptedInput::release() {
    PointerState s = last();
    s.pressed = false;
    push(s);
    return *this;
}

ScriptedInput& ScriptedInput::key() {
    push(last(), true);
    return *this;
}

ScriptedInput& ScriptedInput::confirm() {
    push(last(), true, KeyActions{true, false});
    return *this;
}

ScriptedInput& ScriptedInput::back() {
    push(last(), true, KeyActions{false, true});
    return *this;
}

PointerState ScriptedInput::poll() {
    // Key use lasts one frame, so it is reset even when the queue is empty, while the pointer
    // state persists.
    currentKey_ = false;
    currentActions_ = KeyActions{};
    if (!queue_.empty()) {
        current_ = queue_.front().pointer;
        currentKey_ = queue_.front().key;
        currentActions_ = queue_.front().actions;
        queue_.pop_front();
    }
    return current_;
}

}  // namespace engine::input
