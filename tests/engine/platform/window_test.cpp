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

// The key that asks for fullscreen is the game's to read: polling the platform's
// events must not switch by itself, or one press switches twice and nothing happens.
TEST(Window, F11IsLeftToTheGameAndOneToggleSwitchesOnce) {
    std::string error;
    engine::Window::Options options;
    options.geometry = engine::WindowGeometry{10, 20, 400, 800, false};
    auto window = openOffscreen(options, error);
    ASSERT_TRUE(window) << error;
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    bool seen = false;
    window->pollEvents(
        [&seen](const void* raw) { seen = seen || static_cast<const SDL_Event*>(raw)->type == SDL_KEYDOWN; });
    EXPECT_TRUE(seen);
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
