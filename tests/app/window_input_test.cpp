#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Letterbox.h"
#include "app/WindowInput.h"
#include "engine/platform/Window.h"

namespace arcroll::app {
namespace {

SDL_Event key(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

TEST(WindowInput, MouseDragReachesThePointerInScreenPixels) {
    WindowInput input;
    input.setPixelScale({2.0f, 2.0f});  // a high-DPI screen
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
    input.handleEvent(&e);
    e = mouse(SDL_MOUSEMOTION, 130, 300);
    input.handleEvent(&e);
    engine::input::PointerState p = input.poll();
    EXPECT_TRUE(p.pressed);
    EXPECT_FLOAT_EQ(p.position.x, 260.0f);
    e = mouse(SDL_MOUSEBUTTONUP, 130, 300);
    input.handleEvent(&e);
    EXPECT_FALSE(input.poll().pressed);
}

// A quick click can press and release between two frames: the frame after still sees
// the pointer down where it was pressed, and the frame after that sees it released.
TEST(WindowInput, AClickWithinOneFrameIsHeldForOneFrame) {
    WindowInput input;
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, 100, 300);
    input.handleEvent(&e);
    e = mouse(SDL_MOUSEBUTTONUP, 100, 300);
    input.handleEvent(&e);
    const engine::input::PointerState press = input.poll();
    EXPECT_TRUE(press.pressed);
    EXPECT_FLOAT_EQ(press.position.x, 100.0f);
    EXPECT_FLOAT_EQ(press.position.y, 300.0f);
    EXPECT_FALSE(input.poll().pressed);
    EXPECT_FALSE(input.poll().pressed);  // one click, one frame
}

// A landscape window shows the portrait game centred between side bars; the pointer
// lands in the game's own pixels, counted from the left bar's edge.
TEST(WindowInput, AWideWindowCentresThePortraitGameBetweenSideBars) {
    const GameArea wide = fitGameArea(1920, 1080);
    EXPECT_EQ(wide.width, 498);
    EXPECT_EQ(wide.height, 1080);
    EXPECT_EQ(wide.x, (1920 - 498) / 2);
    for (const auto& [w, h] : {std::pair{540, 1170}, {540, 1400}, {300, 1170}}) {
        const GameArea tall = fitGameArea(w, h);  // as tall as the phone or taller: no bars
        EXPECT_EQ(tall.x, 0);
        EXPECT_EQ(tall.width, w);
        EXPECT_EQ(tall.height, h);
    }
    WindowInput input;
    input.setPixelOffset({static_cast<float>(wide.x), 0.0f});
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, wide.x + 10, 500);
    input.handleEvent(&e);
    EXPECT_FLOAT_EQ(input.poll().position.x, 10.0f);
}

// Wheel notches add up between frames, reach one frame, and follow the hand on natural scrolling.
TEST(WindowInput, WheelNotchesReachTheNextFrameOnce) {
    WindowInput input;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = -1.0f;
    input.handleEvent(&e);
    input.handleEvent(&e);
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    e.wheel.preciseY = 0.5f;
    input.handleEvent(&e);
    EXPECT_FLOAT_EQ(input.poll().wheel, -2.5f);
    EXPECT_FLOAT_EQ(input.poll().wheel, 0.0f);
}

TEST(WindowInput, ArrowKeysAndTheStickDragAVirtualFinger) {
    WindowInput input;
    input.setFrameTime(0.1f);
    SDL_Event e = mouse(SDL_MOUSEMOTION, 270, 900);
    input.handleEvent(&e);
    e = key(SDLK_RIGHT, true);
    input.handleEvent(&e);
    const engine::input::PointerState grip = input.poll();
    EXPECT_TRUE(grip.pressed);
    EXPECT_FLOAT_EQ(grip.position.x, 270.0f);  // the press frame moves nothing
    EXPECT_FLOAT_EQ(input.poll().position.x, 270.0f + input.steerSpeed * 0.1f);
    e = key(SDLK_RIGHT, false);
    input.handleEvent(&e);
    EXPECT_FALSE(input.poll().pressed);

    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    stick.caxis.value = -32767;
    input.handleEvent(&stick);
    input.poll();
    EXPECT_NEAR(input.poll().position.x, 270.0f - input.steerSpeed * 0.1f, 1e-3);
    stick.caxis.value = 3000;  // inside the dead zone
    input.handleEvent(&stick);
    EXPECT_FALSE(input.poll().pressed);
}

// Keys, pad buttons and a pushed stick tell the idle watcher the player is there,
// once each; mouse motion alone and a stick resting in its dead zone do not.
TEST(WindowInput, KeysButtonsAndTheStickCountAsActivity) {
    WindowInput input;
    SDL_Event motion = mouse(SDL_MOUSEMOTION, 10, 10);
    SDL_Event esc = key(SDLK_ESCAPE, true);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_Event resting{};
    resting.type = SDL_CONTROLLERAXISMOTION;
    resting.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    resting.caxis.value = 2000;
    SDL_Event pushed = resting;
    pushed.caxis.value = 20000;
    struct Case {
        const char* what;
        SDL_Event* event;
        bool counts;
    };
    for (const Case c : {Case{"mouse motion", &motion, false}, Case{"a key", &esc, true},
                         Case{"a pad button", &button, true}, Case{"a resting stick", &resting, false},
                         Case{"a pushed stick", &pushed, true}}) {
        input.handleEvent(c.event);
        input.poll();
        EXPECT_EQ(input.tookOtherInput(), c.counts) << c.what;
        input.poll();
        EXPECT_FALSE(input.tookOtherInput()) << c.what << ", a frame later";
    }
}

TEST(WindowInput, EscapePAndStartAskForAPauseOnceAndF11ForFullscreen) {
    WindowInput input;
    EXPECT_FALSE(input.takePauseRequest());
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_p}) {
        SDL_Event e = key(code, true);
        input.handleEvent(&e);
        EXPECT_TRUE(input.takePauseRequest());
        EXPECT_FALSE(input.takePauseRequest());
        e = key(code, true, true);  // a held key's repeats are not new requests
        input.handleEvent(&e);
        EXPECT_FALSE(input.takePauseRequest());
    }
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    input.handleEvent(&start);
    EXPECT_TRUE(input.takePauseRequest());
    SDL_Event f11 = key(SDLK_F11, true);
    input.handleEvent(&f11);
    EXPECT_TRUE(input.takeFullscreenRequest());
    EXPECT_FALSE(input.takeFullscreenRequest());
    EXPECT_FALSE(input.takePauseRequest());
}

// A file dropped on the window reaches the game once, by its full path, in the
// order of the drops: SDL's drop events go through a real (offscreen) window's
// event queue to the handler, which frees SDL's copy of each name.
TEST(WindowInput, FilesDroppedOnTheWindowAreHandedOverOnceInOrder) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Window::Options options;
    options.hidden = true;
    options.width = 270;
    options.height = 585;
    std::string error;
    // Kept open until the process ends, as the GL tests keep theirs: closing it unloads the
    // GL driver, whose allocations the leak check could then no longer name.
    static engine::Window* window = engine::Window::open(options, error).release();
    if (!window) {
        GTEST_SKIP() << "no offscreen window: " << error;
    }
    const std::vector<std::string> names = {"/home/player/Music/first song.mp3",
                                            "/home/player/Música/второй.flac"};
    for (const std::string& name : names) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(name.c_str());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    WindowInput input;
    window->pollEvents([&input](const void* e) { input.handleEvent(e); });
    EXPECT_EQ(input.takeDroppedFiles(), names);
    window->pollEvents([&input](const void* e) { input.handleEvent(e); });
    EXPECT_TRUE(input.takeDroppedFiles().empty());
}

}  // namespace
}  // namespace arcroll::app
