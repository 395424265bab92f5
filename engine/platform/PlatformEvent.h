#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace engine {

// The keys the engine tells apart; every other key arrives as Unknown (still a key the player used).
enum class KeyCode { Unknown, Left, Right, Enter, KeypadEnter, Space, Escape, Back, P, F11, F12 };

// A gamepad's buttons and sticks as the engine tells them apart.
enum class PadButton { Other, Start };
enum class PadAxis { Other, LeftX };

// One thing the platform reported between two frames, in the order it happened. A press
// and its release both arrive even when they fall between the same two frames.
struct PlatformEvent {
    enum class Kind {
        PointerPressed,    // primary button or first touch went down at `position`
        PointerMoved,      // the pointer is now at `position` (held or not)
        PointerReleased,   // primary button or first touch went up at `position`
        Wheel,             // `wheel` notches; positive rolls away from the player (natural scrolling undone)
        KeyPressed,        // `key` went down; `repeat` when the system repeats a held key
        KeyReleased,       // `key` went up
        PadButtonPressed,  // gamepad `button`
        PadAxisMoved,      // gamepad `axis` is at `value`, -1 to 1
        FocusGained,
        FocusLost,
        Resized,         // the drawable size changed
        CloseRequested,  // the player closed the window
        FileDropped,     // a file was dropped on the window: `path`
    };

    Kind kind = Kind::PointerMoved;
    glm::vec2 position{0.0f};  // window units (not pixels)
    float wheel = 0.0f;
    KeyCode key = KeyCode::Unknown;
    bool repeat = false;
    PadButton button = PadButton::Other;
    PadAxis axis = PadAxis::Other;
    float value = 0.0f;
    std::string path;
};

// True for the press of `key` itself, not the system's repeats while it is held: a toggle
// such as fullscreen then switches once per press.
inline bool pressedOnce(const PlatformEvent& e, KeyCode key) {
    return e.kind == PlatformEvent::Kind::KeyPressed && e.key == key && !e.repeat;
}

}  // namespace engine
