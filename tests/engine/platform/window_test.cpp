// The desktop window on SDL's offscreen driver: fullscreen changes once per request,
// keeps the windowed place to come back to, and the first window fits its display.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include "engine/platform/Window.h"

namespace {

std::unique_ptr<engine::Window> openOffscreen(engine::Window::Options options, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options.hidden = true;
    options.vsync = false;
    return engine::Window::open(options, error);
}

SDL_Event sdlKey(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event sdlButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The key that asks for fullscreen is the program's to read: polling the platform's
// events must not switch by itself, or one press switches twice and nothing happens.
TEST(Window, F11IsLeftToTheProgramAndOneToggleSwitchesOnce) {
    std::string error;
    engine::Window::Options options;
    options.geometry = engine::WindowGeometry{10, 20, 400, 800, false};
    auto window = openOffscreen(options, error);
    ASSERT_TRUE(window) << error;
    SDL_Event f11 = sdlKey(SDLK_F11, true);
    SDL_PushEvent(&f11);
    f11 = sdlKey(SDLK_F11, true, true);  // held: the system repeats it
    SDL_PushEvent(&f11);
    int presses = 0;
    for (const engine::PlatformEvent& e : window->pollEvents()) {
        presses += engine::pressedOnce(e, engine::KeyCode::F11) ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(window->isFullscreen());

    window->toggleFullscreen();
    EXPECT_TRUE(window->isFullscreen());
    const engine::WindowGeometry full = window->geometry();
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.width, 400);  // the windowed size to come back to
    EXPECT_EQ(full.height, 800);
    window->toggleFullscreen();
    EXPECT_FALSE(window->isFullscreen());
    EXPECT_FALSE(window->geometry().fullscreen);
}

// Everything SDL reports between two frames reaches the program as the engine's own
// events, in order: a click pressed and released within one frame gives both edges,
// a wheel on natural scrolling follows the hand, and a dropped file keeps its path.
TEST(Window, PlatformEventsArriveTypedAndInOrder) {
    std::string error;
    auto window = openOffscreen({}, error);
    ASSERT_TRUE(window) << error;
    window->pollEvents();  // what opening the window reported
    std::vector<SDL_Event> raw = {sdlButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 300),
                                  sdlButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 302),
                                  sdlButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5)};
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 0.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    raw.push_back(wheel);
    for (SDL_Keycode code : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE, SDLK_ESCAPE, SDLK_AC_BACK, SDLK_a}) {
        raw.push_back(sdlKey(code, true));
    }
    raw.push_back(sdlKey(SDLK_ESCAPE, false));
    const std::vector<std::string> dropped = {"/home/player/Music/song one.mp3",
                                              "/home/player/Música/второй.flac"};
    for (const std::string& name : dropped) {
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        drop.drop.file = SDL_strdup(name.c_str());  // the window frees it, as SDL's own drops
        raw.push_back(drop);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    raw.push_back(quit);
    for (SDL_Event& e : raw) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    using Kind = engine::PlatformEvent::Kind;
    using engine::KeyCode;
    const std::vector<engine::PlatformEvent> got = window->pollEvents();
    struct Expected {
        Kind kind;
        KeyCode key = KeyCode::Unknown;
    };
    const std::vector<Expected> expected = {
        {Kind::PointerPressed},
        {Kind::PointerReleased},
        {Kind::Wheel},
        {Kind::KeyPressed, KeyCode::Enter},
        {Kind::KeyPressed, KeyCode::KeypadEnter},
        {Kind::KeyPressed, KeyCode::Space},
        {Kind::KeyPressed, KeyCode::Escape},
        {Kind::KeyPressed, KeyCode::Back},
        {Kind::KeyPressed, KeyCode::Unknown},
        {Kind::KeyReleased, KeyCode::Escape},
        {Kind::FileDropped},
        {Kind::FileDropped},
        {Kind::CloseRequested},
    };
    ASSERT_EQ(got.size(), expected.size());  // the right button is not the pointer
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, expected[i].kind) << "event " << i;
        EXPECT_EQ(got[i].key, expected[i].key) << "event " << i;
    }
    EXPECT_EQ(got[0].position, glm::vec2(100.0f, 300.0f));
    EXPECT_EQ(got[1].position, glm::vec2(101.0f, 302.0f));
    EXPECT_FLOAT_EQ(got[2].wheel, -0.5f);
    EXPECT_EQ(got[10].path, dropped[0]);
    EXPECT_EQ(got[11].path, dropped[1]);
    EXPECT_TRUE(window->pollEvents().empty());  // each event is reported once
}

TEST(Window, AWindowIsNeverSmallerThanItsMinimum) {
    std::string error;
    engine::Window::Options options;
    options.geometry = engine::WindowGeometry{0, 0, 50, 60, false};
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options.vsync = false;  // shown: a player's window (hidden ones draw pictures of any size)
    auto window = engine::Window::open(options, error);
    ASSERT_TRUE(window) << error;
    const engine::WindowGeometry g = window->geometry();
    EXPECT_GE(g.width, options.minimumWidth);
    EXPECT_GE(g.height, options.minimumHeight);
}

TEST(Window, TheFirstWindowKeepsThePortraitAspectInsideTheDisplay) {
    struct Case {
        int availableWidth, availableHeight, width, height;
    };
    // A 1080p screen under a panel, a large screen (never grown past the asked size), a narrow one.
    for (const Case c :
         {Case{1920, 1016, 468, 1016}, Case{3840, 2100, 540, 1170}, Case{400, 3000, 400, 866}}) {
        int w = 540;
        int h = 1170;
        engine::fitAspect(c.availableWidth, c.availableHeight, w, h);
        EXPECT_EQ(w, c.width) << c.availableWidth << "x" << c.availableHeight;
        EXPECT_EQ(h, c.height) << c.availableWidth << "x" << c.availableHeight;
    }
}

}  // namespace
