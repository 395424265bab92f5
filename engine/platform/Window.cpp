/*
 * Owns the SDL window and its OpenGL context, from start-up to shutdown. open() starts the video
 * system, picks a size and place, then creates the window and the context; a failed step returns
 * null with the error text. After that the window's methods work on those two handles, and
 * pollEvents() hands SDL's queue to translateSdlEvent(). While fullscreen, the earlier windowed
 * geometry is kept so that it can still be reported.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/platform/Log.h"
#include "engine/platform/SdlEvents.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    WindowGeometry windowed;  // the window as it was before it went fullscreen

    // The context goes before its window and both before the video system they depend on. The null
    // checks let this clean up after an open() that failed halfway.
    ~Impl() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

namespace {

// Room for the title bar and frame that the window manager adds around the window.
constexpr int kDecorationAllowance = 64;

bool invisibleDriver(const char* driver) {
    return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

// True when `g` overlaps a display enough to grab its title bar (a monitor may have been unplugged).
bool onSomeDisplay(const WindowGeometry& g) {
    // Stands for the title bar: a strip 32 high along the window's top, of which at least 64 units
    // of width must be on one display. On a display 1920 wide starting at 0, a window at x 1880
    // shows only 40 and is rejected.
    const SDL_Rect title{g.x, g.y, std::max(g.width, 1), 32};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        SDL_Rect overlap;
        if (SDL_GetDisplayUsableBounds(i, &bounds) == 0 && SDL_IntersectRect(&title, &bounds, &overlap) &&
            overlap.w >= 64) {
            return true;
        }
    }
    return false;
}

// The first window: the asked portrait size, shrunk to fit the display's usable area, centred.
WindowGeometry firstGeometry(const Window::Options& options) {
    WindowGeometry g;
    g.width = options.width;
    g.height = options.height;
    SDL_Rect usable;
    // If the display's bounds cannot be read, the asked size is kept as it is.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > kDecorationAllowance) {
        fitAspect(usable.w, usable.h - kDecorationAllowance, g.width, g.height);
        g.width = std::max(g.width, std::min(options.minimumWidth, usable.w));
        g.height = std::max(g.height, std::min(options.minimumHeight, usable.h));
    }
    g.x = SDL_WINDOWPOS_CENTERED;
    g.y = SDL_WINDOWPOS_CENTERED;
    return g;
}

}  // namespace

// Shrinks but never enlarges, with one scale for both sides. 720 by 1280 into 1000 by 640 gives
// the scale 0.5 and so 360 by 640. Sizes of zero or less are left alone, and a result is at least
// 1.
void fitAspect(int availableWidth, int availableHeight, int& width, int& height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const double scale = std::min(
        {1.0, static_cast<double>(availableWidth) / width, static_cast<double>(availableHeight) / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() = default;

std::unique_ptr<Window> Window::open(const Options& options, std::string& error) {
    // "0" leaves high-DPI drawing on, so the drawable can have more pixels than the window has
    // units. It is set before the video system starts.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // Without a display SDL may fall back to a driver that shows nothing. That is an error here
    // unless the environment asked for a driver by name.
    if (options.requireDisplay && invisibleDriver(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
        // No Impl exists yet to undo the start, so it is undone by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        error =
            "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set); "
            "use --headless to run without a window, or --screenshot FILE to draw offscreen";
        return nullptr;
    }
    // From here on each early return destroys impl, which shuts down whatever was created so far.
    auto impl = std::make_unique<Impl>();
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A saved geometry counts only if its size is positive and its title bar can still be reached;
    // otherwise the window is placed as if nothing had been saved.
    const bool remembered = options.geometry && options.geometry->width > 0 && options.geometry->height > 0 &&
                            onSomeDisplay(*options.geometry);
    // A hidden window draws offscreen pictures of exactly the asked size.
    WindowGeometry g = remembered ? *options.geometry
                       : options.hidden || !options.fitDisplay
                           ? WindowGeometry{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                            options.height, false}
                           : firstGeometry(options);
    if (!options.hidden) {  // a hidden window draws pictures of exactly the asked size
        g.width = std::max(g.width, options.minimumWidth);
        g.height = std::max(g.height, options.minimumHeight);
    }
    impl->window = SDL_CreateWindow(options.title.c_str(), g.x, g.y, g.width, g.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.hidden) {
        SDL_SetWindowMinimumSize(impl->window, options.minimumWidth, options.minimumHeight);
    }
    if (remembered && options.geometry->fullscreen) {
        // Saved before the switch, since geometry() reports this rectangle while fullscreen. If
        // the switch fails, fullscreen stays false and the window remains as created.
        impl->windowed = g;
        impl->fullscreen = SDL_SetWindowFullscreen(impl->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    // Creating the context also makes it current, which the glGetString() calls below depend on.
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);  // adaptive vsync is not everywhere
    }
    Log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Must run before open(), because SDL reads the variable when video starts. It replaces an
// existing value, and it also makes open() accept the invisible driver as one that was asked for.
void Window::useOffscreenVideo() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// Empties SDL's queue and keeps the order of events; those without an engine counterpart are
// dropped.
std::vector<PlatformEvent> Window::pollEvents() {
    std::vector<PlatformEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            // SDL reports a controller's buttons and axes only once it is open. In this event
            // "which" is the device index that the call expects.
            SDL_GameControllerOpen(e.cdevice.which);
        }
        if (std::optional<PlatformEvent> event = translateSdlEvent(e)) {
            out.push_back(std::move(*event));
        }
        // Freed after the translation, which has copied the path by then. Dropped text gives no
        // engine event but must be freed as well.
        if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) {
            SDL_free(e.drop.file);  // the receiver owns the dropped path or text
        }
    }
    return out;
}

void Window::clear(float r, float g, float b) {
    int w = 0;
    int h = 0;
    // The viewport is in pixels, so the drawable size is used; size() would cover only part of a
    // high-DPI window.
    drawableSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Window::makeCurrent(std::string& error) {
    if (SDL_GL_MakeCurrent(impl_->window, impl_->context) != 0) {
        error = std::string("cannot make the window's OpenGL context current: ") + SDL_GetError();
        return false;
    }
    return true;
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

bool Window::vsyncActive() const {
    // The offscreen driver has no display to wait for, whatever the swap interval says.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) == "offscreen") {
        return false;
    }
    // Adaptive vsync reports -1 and therefore counts as active too.
    return SDL_GL_GetSwapInterval() != 0;
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

// In window units, the same units as pointer positions, unlike drawableSize().
glm::vec2 Window::size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::toggleFullscreen() {
    const bool goFullscreen = !impl_->fullscreen;
    // Read before the switch, because afterwards SDL would report the fullscreen rectangle. A
    // failed switch changes none of the stored state.
    const WindowGeometry before = geometry();
    if (SDL_SetWindowFullscreen(impl_->window, goFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    impl_->fullscreen = goFullscreen;
    if (goFullscreen) {
        impl_->windowed = before;
    }
}

// rgba must hold size * size * 4 bytes. The surface only borrows them, and SDL keeps its own copy
// of the icon, so both can go after this call.
void Window::setIcon(int size, const unsigned char* rgba) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), size, size, 32,
                                                           size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        Log::warning(std::string("cannot set the window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(impl_->window, icon);
    SDL_FreeSurface(icon);
}

bool Window::isFullscreen() const {
    return impl_->fullscreen;
}

// While fullscreen this gives the remembered windowed rectangle with the flag set. Passed back to
// open() as options.geometry, it restores fullscreen and the size to return to.
WindowGeometry Window::geometry() const {
    if (impl_->fullscreen) {
        WindowGeometry g = impl_->windowed;
        g.fullscreen = true;
        return g;
    }
    WindowGeometry g;
    SDL_GetWindowPosition(impl_->window, &g.x, &g.y);
    SDL_GetWindowSize(impl_->window, &g.width, &g.height);
    return g;
}

}  // namespace engine
