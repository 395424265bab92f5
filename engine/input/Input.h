#pragma once

#include <glm/vec2.hpp>

namespace engine::input {

// The primary pointer (mouse button or first touch) for one frame, in screen pixels.
struct PointerState {
    bool pressed = false;  // held this frame (also true on the frame it went down)
    glm::vec2 position{0.0f};
    float wheel = 0.0f;  // mouse wheel notches since the last frame; positive rolls away from the player
};

// The keys that ask the screens to act, pressed since the last frame. Which keys they
// are is the platform's business (Enter, Space and the keypad's Enter confirm; Escape and
// a phone's back button go back); what they do is the game's.
struct KeyActions {
    bool confirm = false;
    bool back = false;
};

// Where pointer input comes from: the window, a test script, the autoplay.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    // The pointer for the frame that is starting; called once per frame.
    virtual PointerState poll() = 0;
    // True when a key, a button or a stick was used since the last poll (called
    // right after it). Idle watchers count these as the player being there.
    virtual bool tookOtherInput() { return false; }
    // The confirm and back presses since the last poll (called right after it).
    virtual KeyActions takeKeyActions() { return {}; }
};

// The pointer as the game reads it during a frame. The frame loop calls update()
// once at the start of each frame; down and up are edges between two updates.
class Input {
public:
    // Uses `source` from the next update on; null means no pointer at all.
    static void setSource(IInputSource* source);
    static IInputSource* source();

    // Reads the source for the new frame.
    static void update();
    // Forgets the pointer (a new run, a new test).
    static void reset();

    // The pointer went down on this frame.
    static bool getPointerDown();
    // The pointer is down on this frame (including the frame it went down).
    static bool getPointer();
    // The pointer was released on this frame.
    static bool getPointerUp();
    // Last known pointer position in screen pixels.
    static glm::vec2 pointerPosition();
    // The mouse wheel's notches on this frame (positive: rolled away from the player, to scroll up).
    static float wheel();
    // Confirm (Enter, Space) was pressed since the last frame.
    static bool confirmPressed();
    // Back (Escape, a phone's back button) was pressed since the last frame.
    static bool backPressed();
    // The player did something this frame: the pointer is down, or a key, a
    // button or a stick was used since the last frame.
    static bool playerActive();
};

}  // namespace engine::input
