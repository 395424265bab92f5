/*
 * Buzzes a game controller through SDL, starting the SDL subsystem and opening a pad on the first
 * buzz that needs them and keeping both for later ones. One static slot holds the current
 * vibrator; vibrator() puts a GamepadRumble there whenever it finds the slot empty.
 */
#include "engine/audio/Haptics.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

GamepadRumble::~GamepadRumble() {
    // The pad goes first, while the subsystem it was opened from is still running.
    if (controller_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller_));
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadRumble::vibrate(std::int64_t milliseconds) {
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            return false;
        subsystem_ = true;
    }
    auto* pad = static_cast<SDL_GameController*>(controller_);
    // A pad unplugged since the last buzz is closed here, so the scan below can pick another in
    // the same call.
    if (pad && !SDL_GameControllerGetAttached(pad)) {
        SDL_GameControllerClose(pad);
        controller_ = pad = nullptr;
    }
    if (!pad) {
        for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
            if (SDL_IsGameController(i))
                pad = SDL_GameControllerOpen(i);
        controller_ = pad;
    }
    if (!pad)
        return false;
    // Clamped before narrowing, since a negative count would wrap to a huge Uint32; 90000 becomes
    // 60000.
    auto ms = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 60000));
    return SDL_GameControllerRumble(pad, 0xC000, 0xC000, ms) == 0;
}

namespace Haptics {
namespace {
std::unique_ptr<Vibrator>& slot() {
    static std::unique_ptr<Vibrator> v;
    return v;
}
}  // namespace

Vibrator& vibrator() {
    if (!slot())
        slot() = std::make_unique<GamepadRumble>();
    return *slot();
}

void setVibrator(std::unique_ptr<Vibrator> vibrator) {
    slot() = std::move(vibrator);
}
}  // namespace Haptics

}  // namespace engine
