#pragma once

#include <memory>
#include <string>

#include "engine/scene/Engine.h"

namespace engine {
class Window;
namespace render {
class RenderSystem;
}
}  // namespace engine

namespace arcroll::app {

struct Options;

// Asks SDL for its offscreen video driver when a screenshot is wanted, so a shot
// needs no display and shows no window. Call before any window opens.
void prepareScreenshotVideo(const Options& options);

// The renderer of a headless run: the null one, or, when a screenshot is wanted,
// OpenGL into a hidden offscreen window held in `window` (the null renderer has no
// pixels to save). Null with `error` set when that window or context cannot be made.
std::unique_ptr<engine::render::RenderSystem> headlessRenderer(const Options& options,
                                                               std::unique_ptr<engine::Window>& window,
                                                               std::string& error);

// In a screenshot run, keeps `window` (and with it the GL driver) open until the
// process exits instead of closing it when its loop ends. The run quits right after
// its shot; closing the window first would unload the driver, and the readback caches
// it never frees would then show up in leak checks as the program's own.
void keepWindowAfterScreenshot(const Options& options, std::unique_ptr<engine::Window>& window);

// --screenshot FILE --at SECONDS: after each frame is drawn, checks the clock; the
// first frame at which the run's music clock (outside a run: game time) has reached
// SECONDS is saved as a PNG and the engine is asked to quit.
class ScreenshotTaker {
public:
    // Does nothing when `options` ask for no screenshot. `runExpected`: the program is
    // about to enter a run, so the frames before the run starts do not count.
    ScreenshotTaker(const Options& options, engine::Engine& engine, engine::render::RenderSystem& renderer,
                    bool runExpected);
    ~ScreenshotTaker();
    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    // The program's exit status for the shot: 0 when none was asked for or it was
    // saved; 1 (reason logged) when saving failed or the program ended before SECONDS.
    int exitStatus() const;

private:
    void afterFrame();

    std::string path_;
    double at_ = 0.0;
    bool runExpected_ = false;
    bool saved_ = false;
    bool failed_ = false;
    engine::Engine* engine_ = nullptr;
    engine::render::RenderSystem* renderer_ = nullptr;
    engine::Engine::StageToken token_ = 0;
};

}  // namespace arcroll::app
