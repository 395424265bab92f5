#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// What the platform reports between frames.
struct WindowEvents {
    bool quitRequested = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
};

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
        bool hidden = false;  // offscreen rendering and tests
    };

    // Opens the window; null with `error` set when the video system or the GL context cannot be made.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains the platform's event queue; `onEvent` sees every raw event first (input reads it).
    WindowEvents pollEvents(const std::function<void(const void* sdlEvent)>& onEvent = {});
    // Fills the frame with one colour (the backdrop before anything is drawn).
    void clear(float r, float g, float b);
    // Shows the frame that was drawn.
    void swapBuffers();
    // True when swapBuffers() waits for the display (vsync on a real screen).
    bool vsyncActive() const;
    // Drawable size in pixels (differs from the window size on high-DPI screens).
    void drawableSize(int& width, int& height) const;
    // Switches between windowed and desktop fullscreen.
    void toggleFullscreen();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
