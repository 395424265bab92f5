/*
 * Turns one SDL event into at most one engine event and keeps no state between calls. The event
 * type picks the case, and the small helpers start from a default PlatformEvent, so fields that a
 * kind does not use keep their defaults.
 */
#include "engine/platform/SdlEvents.h"

namespace engine {
namespace {

// Goes by the key's symbol in the current layout, not its place on the keyboard. An unlisted key
// still yields an event, as Unknown.
KeyCode keyCode(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_RETURN:
            return KeyCode::Enter;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:  // a phone's back button
            return KeyCode::Back;
        case SDLK_p:
            return KeyCode::P;
        case SDLK_F11:
            return KeyCode::F11;
        case SDLK_F12:
            return KeyCode::F12;
        default:
            return KeyCode::Unknown;
    }
}

PlatformEvent pointerEvent(PlatformEvent::Kind kind, int x, int y) {
    PlatformEvent out;
    out.kind = kind;
    out.position = {static_cast<float>(x), static_cast<float>(y)};
    return out;
}

PlatformEvent kindOnly(PlatformEvent::Kind kind) {
    PlatformEvent out;
    out.kind = kind;
    return out;
}

std::optional<PlatformEvent> windowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return kindOnly(PlatformEvent::Kind::FocusGained);
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return kindOnly(PlatformEvent::Kind::FocusLost);
        // SDL sends this for a resize by the player and by the program alike. The separate
        // "resized" event falls to the default, so one change is not reported twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return kindOnly(PlatformEvent::Kind::Resized);
        default:
            return std::nullopt;
    }
}

}  // namespace

// The event is only read. A dropped path is copied, so SDL's own string is still the caller's to
// free.
std::optional<PlatformEvent> translateSdlEvent(const SDL_Event& e) {
    using Kind = PlatformEvent::Kind;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Other buttons are ignored on press and release alike, so no release arrives without
            // its press.
            if (e.button.button != SDL_BUTTON_LEFT) {
                return std::nullopt;
            }
            return pointerEvent(e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerPressed : Kind::PointerReleased,
                                e.button.x, e.button.y);
        case SDL_MOUSEMOTION:
            // Touches arrive as mouse events too (SDL's touch-to-mouse emulation).
            return pointerEvent(Kind::PointerMoved, e.motion.x, e.motion.y);
        case SDL_MOUSEWHEEL: {
            // Natural scrolling reports the wheel flipped; the game wants the hand's direction.
            PlatformEvent out = kindOnly(Kind::Wheel);
            // The precise value keeps fractions of a notch: a flipped -1.5 becomes 1.5.
            out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            PlatformEvent out = kindOnly(e.type == SDL_KEYDOWN ? Kind::KeyPressed : Kind::KeyReleased);
            out.key = keyCode(e.key.keysym.sym);
            // SDL sets this for presses it generates while a key is held, which is what
            // pressedOnce() filters out.
            out.repeat = e.key.repeat != 0;
            return out;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            PlatformEvent out = kindOnly(Kind::PadButtonPressed);
            out.button =
                e.cbutton.button == SDL_CONTROLLER_BUTTON_START ? PadButton::Start : PadButton::Other;
            return out;
        }
        case SDL_CONTROLLERAXISMOTION: {
            PlatformEvent out = kindOnly(Kind::PadAxisMoved);
            out.axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PadAxis::LeftX : PadAxis::Other;
            // Scales SDL's 16-bit axis value: 32767 gives 1.0 and 16384 about 0.5. No dead zone is
            // applied here.
            out.value = static_cast<float>(e.caxis.value) / 32767.0f;
            return out;
        }
        case SDL_WINDOWEVENT:
            return windowEvent(e.window);
        case SDL_QUIT:
            return kindOnly(Kind::CloseRequested);
        case SDL_DROPFILE: {
            // A std::string cannot be built from a null pointer, so a drop without a path gives no
            // event.
            if (!e.drop.file) {
                return std::nullopt;
            }
            PlatformEvent out = kindOnly(Kind::FileDropped);
            out.path = e.drop.file;
            return out;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace engine
