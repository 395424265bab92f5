#pragma once

#include <deque>

#include "engine/input/Input.h"

namespace engine::input {

// A pointer that follows a script, one queued state per frame. When the script
// runs out the pointer stays as it was last (held where it was, or up).
class ScriptedInput : public IInputSource {
public:
    // Next frame: the pointer goes down at (x, y) (released first when it is held).
    ScriptedInput& press(float x, float y = 0.0f);
    // Moves the held pointer to (x, y) in `frames` even steps (at least one frame).
    ScriptedInput& dragTo(float x, float y, int frames = 1);
    // Keeps the pointer as it is for `frames` frames.
    ScriptedInput& wait(int frames);
    // Next frame: the pointer is released where it is.
    ScriptedInput& release();
    // Next frame: a key or a button is used; the pointer stays as it is.
    ScriptedInput& key();
    // Next frame: confirm (Enter) or back (Escape) is pressed; the pointer stays as it is.
    ScriptedInput& confirm();
    ScriptedInput& back();

    // Frames still queued.
    std::size_t pending() const { return queue_.size(); }
    void clear() { queue_.clear(); }

    PointerState poll() override;
    bool tookOtherInput() override { return currentKey_; }
    KeyActions takeKeyActions() override { return currentActions_; }

private:
    struct Frame {
        PointerState pointer;
        bool key = false;
        KeyActions actions;
    };
    PointerState last() const;
    void push(PointerState s, bool key = false, KeyActions actions = {}) {
        queue_.push_back({s, key, actions});
    }
    std::deque<Frame> queue_;
    PointerState current_;
    bool currentKey_ = false;
    KeyActions currentActions_;
};

}  // namespace engine::input
