#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/platform/PlatformEvent.h"

namespace engine {

// Where a desktop window sits, in window units, and whether it fills its display.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

// The largest size of aspect `width`:`height` that fits in `availableWidth` x `availableHeight`
// (never larger than the asked size).
void fitAspect(int availableWidth, int availableHeight, int& width, int& height);

// The desktop window with its OpenGL 3.3 core context (SDL2). On a phone the
// platform layer supplies the surface instead; nothing above the engine sees SDL.
class Window {
public:
    struct Options {
        std::string title = "Arcroll";
        int width = 540;  // portrait, like the phone the game was designed for
        int height = 1170;
        bool resizable = true;
        bool vsync = true;
        bool hidden = false;     // offscreen rendering and tests
        bool fitDisplay = true;  // shrink the first window to the display (not for exact-size pictures)
        // Where the window was last time; unset, the window is centred and sized to fit the display.
        std::optional<WindowGeometry> geometry;
        int minimumWidth = 270;  // half the phone's width: the cards still read (not for hidden windows)
        int minimumHeight = 585;
        // Refuse SDL's invisible drivers ("offscreen", "dummy") unless SDL_VIDEODRIVER asks for one:
        // a player who started the game without a display would otherwise see nothing at all.
        bool requireDisplay = false;
    };

    // Opens the window; null with `error` set when the video system or the GL context cannot be made.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Asks for the platform's invisible video driver (a picture drawn with no display and
    // no window shown). Call before the first window opens.
    static void useOffscreenVideo();

    // Drains the platform's event queue: what happened since the last call, in order.
    // Gamepads plugged in meanwhile are opened here, so their buttons and sticks report.
    std::vector<PlatformEvent> pollEvents();
    // Fills the frame with one colour (the backdrop before anything is drawn).
    void clear(float r, float g, float b);
    // Makes this window's OpenGL context the one GL calls go to. GL objects belong to
    // the context they were made in, so a renderer for this window is made after it.
    bool makeCurrent(std::string& error);
    // Shows the frame that was drawn.
    void swapBuffers();
    // True when swapBuffers() waits for the display (vsync on a real screen).
    bool vsyncActive() const;
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // Size in window units, the units of pointer positions.
    glm::vec2 size() const;
    // Switches between windowed and desktop fullscreen.
    void toggleFullscreen();
    bool isFullscreen() const;
    // Shows `rgba` (size x size pixels, top row first) as the window's icon.
    void setIcon(int size, const unsigned char* rgba);
    // The windowed position and size (kept while fullscreen) and the fullscreen state.
    WindowGeometry geometry() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
