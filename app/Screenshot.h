#pragma once

#include <memory>
#include <optional>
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

// Asks for the platform's offscreen video driver when a screenshot is wanted, so a shot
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

// --screenshot FILE --at SECONDS: the first frame at which the run's music clock
// (outside a run: game time, counted in fixed steps so that SECONDS is met exactly)
// has reached SECONDS is saved as a PNG and the engine is asked to quit. A headless
// run draws only that frame. A clock that stands still for kShotStallLimit seconds
// (a run waiting for a tap nobody gives) fails the shot.
class ScreenshotTaker {
public:
    // Seconds of frames the clock may stand still before the shot gives up.
    static constexpr double kShotStallLimit = 60.0;
    // The step that counts game time for a shot outside a run.
    static constexpr double kShotStep = 1.0 / 120.0;

    // Does nothing when `options` ask for no screenshot. `runExpected`: the program is
    // about to enter a run, so the frames before the run starts do not count. A shot
    // outside a run puts `engine` on fixed steps; a headless one takes over `renderer`'s drawing.
    ScreenshotTaker(const Options& options, engine::Engine& engine, engine::render::RenderSystem& renderer,
                    bool runExpected);
    ~ScreenshotTaker();
    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    // The program's exit status for the shot: 0 when none was asked for or it was
    // saved; 1 (reason logged) when saving failed, the clock stood still or the
    // program ended before SECONDS.
    int exitStatus() const;

private:
    void afterFrame();
    // Watches the clock for standing still; true once it has for too long (logged).
    bool stalled(const std::optional<double>& clock);
    void save(double clock);

    std::string path_;
    double at_ = 0.0;
    bool runExpected_ = false;
    bool drawsItself_ = false;  // headless: the renderer draws only the shot
    bool saved_ = false;
    bool failed_ = false;
    std::optional<double> lastClock_;
    double stillSince_ = 0.0;  // unscaled game time the clock last moved at
    engine::Engine* engine_ = nullptr;
    engine::render::RenderSystem* renderer_ = nullptr;
    engine::Engine::StageToken token_ = 0;
};

}  // namespace arcroll::app
