#include "engine/audio/Haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

struct Rumbles {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

int recordRumble(void* userdata, Uint16 low, Uint16 high) {
    auto* r = static_cast<Rumbles*>(userdata);
    ++r->calls;
    r->low = low;
    r->high = high;
    return 0;
}

// On desktop the buzz of a hit is the rumble of a connected gamepad (here SDL's
// virtual one); with no gamepad there is nothing to buzz, and nothing fails.
TEST(GamepadRumble, RumblesAConnectedGamepadAndNothingWhenThereIsNone) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        engine::GamepadRumble rumble;
        EXPECT_FALSE(rumble.vibrate(40));

        Rumbles seen;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = &seen;
        desc.Rumble = recordRumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index));

        EXPECT_TRUE(rumble.vibrate(40));
        EXPECT_EQ(seen.calls, 1);
        EXPECT_GT(seen.low, 0);
        EXPECT_GT(seen.high, 0);

        // Unplugged: the next buzz finds no pad and does nothing.
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
        SDL_JoystickUpdate();
        const int before = seen.calls;
        EXPECT_FALSE(rumble.vibrate(40));
        EXPECT_EQ(seen.calls, before);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
