// The arcroll executable: reads the command line and the settings, opens the
// player's data, then runs the frame loop in a window or headless.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/ImportCommand.h"
#include "app/Options.h"
#include "app/Screenshot.h"
#include "app/ScriptRunner.h"
#include "app/WindowIcon.h"
#include "engine/input/Input.h"
#include "engine/input/WindowInput.h"
#include "engine/platform/Config.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Time.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/music/MyMusicShelf.h"
#include "game/ui/GMLayer.h"

namespace {

namespace fs = std::filesystem;
using arcroll::app::Options;

volatile std::sig_atomic_t g_stopSignal = 0;

void onStopSignal(int) {
    g_stopSignal = 1;
}

int fail(const std::string& reason) {
    std::fprintf(stderr, "arcroll: %s\n", reason.c_str());
    return 1;
}

engine::LogLevel logLevelFromSetting(const std::string& name) {
    if (name == "debug") {
        return engine::LogLevel::Debug;
    }
    if (name == "warn") {
        return engine::LogLevel::Warning;
    }
    if (name == "error") {
        return engine::LogLevel::Error;
    }
    return engine::LogLevel::Info;
}

// How long a --frames run may go past its count while start-up still looks up the
// --play song (real time: a loaded machine needs more frames, never more than this).
constexpr std::chrono::seconds kPlayLookupGrace{120};

// --frames N ends the loop after N frames, but not before start-up has told whether
// the --play song is in the catalogue, so that the exit status can say so.
class FrameLimit {
public:
    explicit FrameLimit(const Options& options) : options_(options) {}

    bool reached(const engine::Engine& engine, const arcroll::app::GameSession& session) {
        if (!options_.frames || engine.frameIndex() < static_cast<std::uint64_t>(*options_.frames)) {
            return false;
        }
        if (session.playSongLookedUp()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!countReached_) {
            countReached_ = true;
            countReachedAt_ = now;
        }
        return now - countReachedAt_ >= kPlayLookupGrace;
    }

private:
    const Options& options_;
    bool countReached_ = false;
    std::chrono::steady_clock::time_point countReachedAt_{};
};

// The result line of the run, on standard output, once the run has ended.
void printResult(const arcroll::app::GameSession& session) {
    std::fputs((arcroll::resultLine(session.summary()) + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The exit status once the loop has ended. A level that did not load fails a run
// that no player watches (headless, or stopped by --frames) even when it went on.
// So does a --frames run that gave up waiting for start-up to tell whether the --play
// song is in the catalogue.
int endStatus(const Options& options, const arcroll::app::GameSession& session, int status, bool headless) {
    if (!session.loadFailure().empty() && (headless || options.frames)) {
        return std::max(status, fail(session.loadFailure()));
    }
    if (options.frames && !session.playSongLookedUp()) {
        return std::max(status, fail("stopped before song " + std::to_string(options.playSongId) +
                                     " was looked up in the song catalogue"));
    }
    return status;
}

int runHeadless(const Options& options) {
    // The fixed step makes a headless run deterministic and as fast as the CPU allows.
    engine::EngineOptions engineOptions;
    engineOptions.fixedStep = 1.0 / options.fps;
    engineOptions.waitForIo = true;  // loads finish before the same step on every run
    engine::Engine engine(std::make_shared<engine::ManualFrameClock>(), engineOptions);
    std::unique_ptr<engine::Window> shotWindow;  // opened only to draw a screenshot
    std::string error;
    auto renderer = arcroll::app::headlessRenderer(options, shotWindow, error);
    if (!renderer) {
        return fail(error);
    }
    renderer->attach(engine);
    engine::ui::UiSystem::setScreen({540.0f, 1170.0f});
    arcroll::app::GameSession session(engine, options, true);
    arcroll::app::ScreenshotTaker screenshot(options, engine, *renderer, options.playSongId != 0);
    FrameLimit frameLimit(options);
    auto script = options.script.empty() ? nullptr : arcroll::app::ScriptRunner::open(options.script, error);
    if (!options.script.empty() && !script) {
        return fail(error);
    }
    // Each frame: input, time, physics, start, update, tasks and timers, late update
    // (UI layout), tweens, destruction, render, in which the session has looked at the run.
    while (!g_stopSignal && !engine.quitRequested() && !frameLimit.reached(engine, session) &&
           !(script && script->done())) {
        engine.step();
        if (!session.error().empty()) {
            return fail(session.error());
        }
        if (session.finished()) {
            printResult(session);
            break;
        }
    }
    engine::Log::info("headless run ended after " + std::to_string(engine.frameIndex()) + " frames");
    arcroll::app::keepWindowAfterScreenshot(options, shotWindow);
    const int shotStatus = screenshot.exitStatus();
    return endStatus(options, session, script ? std::max(shotStatus, script->finish()) : shotStatus, true);
}

// What the program itself does with one of the window's events (the pointer, the
// steering and the confirm and back keys reach the game through the window's input):
// true when the player closed the window.
template <class FitScreen>
bool windowEvent(const engine::PlatformEvent& e, engine::Window& window, arcroll::app::GameSession& session,
                 FitScreen& fitScreen) {
    using Kind = engine::PlatformEvent::Kind;
    if (engine::pressedOnce(e, engine::KeyCode::F11)) {
        window.toggleFullscreen();
    } else if (engine::pressedOnce(e, engine::KeyCode::F12)) {
        arcroll::GMLayer::Toggle();
    } else if (engine::pressedOnce(e, engine::KeyCode::P) ||
               (e.kind == Kind::PadButtonPressed && e.button == engine::PadButton::Start)) {
        session.togglePause();
    }
    switch (e.kind) {
        case Kind::CloseRequested:
            return true;
        case Kind::Resized:
            fitScreen();
            break;
        case Kind::FocusLost:
            session.focusChanged(false);
            break;
        case Kind::FocusGained:
            session.focusChanged(true);
            break;
        case Kind::FileDropped:
            // A song file dropped on the window joins the My Music import queue.
            arcroll::music::MyMusicShelf::instance().add(e.path);
            break;
        default:
            break;
    }
    return false;
}

int runWindowed(const Options& options, const fs::path& placementFile) {
    std::string error;
    engine::Window::Options windowOptions;
    // A screenshot is drawn offscreen at the phone's size; a player's window goes back where it was.
    const bool forScreenshot = !options.screenshotPath.empty();
    windowOptions.requireDisplay = !forScreenshot;
    windowOptions.fitDisplay = !forScreenshot;
    if (!forScreenshot) {
        windowOptions.geometry = engine::loadWindowPlacement(placementFile);
    }
    auto window = engine::Window::open(windowOptions, error);
    if (!window) {
        return fail(error);
    }
    constexpr int kIconSize = 64;
    window->setIcon(kIconSize, arcroll::app::paintWindowIcon(kIconSize).data());
    engine::Engine engine;
    engine.setDisplayPaced(window->vsyncActive());  // without vsync the loop sleeps to the target rate
    engine::ui::UiDrawList uiList;                  // outlives the renderer that reads it
    // The game draws at the size of its area: the whole window, or the portrait picture
    // between the side bars of a wide one.
    engine::Letterbox letterbox(windowOptions.width, windowOptions.height);
    auto backend = engine::render::GlRenderBackend::create(error);
    if (!backend) {
        return fail(error);
    }
    engine::render::GlRenderBackend* gl = backend.get();
    auto renderer =
        std::make_unique<engine::render::RenderSystem>(std::move(backend), [&letterbox](int& w, int& h) {
            w = letterbox.area().width;
            h = letterbox.area().height;
        });
    renderer->attach(engine);  // draws in each frame's Render stage
    renderer->setUiSource([&uiList] {
        engine::ui::UiSystem::buildDrawList(uiList);
        return &uiList;
    });
    engine::input::WindowInput input;
    arcroll::app::GameSession session(engine, options, false);
    if (!options.autoplay) {
        engine::input::Input::setSource(&input);
    }
    auto script = options.script.empty() ? nullptr : arcroll::app::ScriptRunner::open(options.script, error);
    if (!options.script.empty() && !script) {
        return fail(error);
    }
    auto fitScreen = [&] {
        int w = 0;
        int h = 0;
        window->drawableSize(w, h);
        gl->setOutputFramebuffer(letterbox.resize(w, h));
        const engine::GameArea& area = letterbox.area();
        engine::ui::UiSystem::setScreen({static_cast<float>(area.width), static_cast<float>(area.height)});
        const glm::vec2 points = window->size();
        if (points.x > 0.0f && points.y > 0.0f) {
            input.setPixelScale({static_cast<float>(w) / points.x, static_cast<float>(h) / points.y});
        }
        input.setPixelOffset({static_cast<float>(area.x), 0.0f});
    };
    fitScreen();
    arcroll::app::ScreenshotTaker screenshot(options, engine, *renderer, options.playSongId != 0);
    FrameLimit frameLimit(options);
    // Each frame: platform events (pointer, keys, pad, focus, size), then the engine's frame
    // (input, time, physics, start, update, tasks and timers, late update, tweens,
    // destruction, render, in which the session has looked at the run).
    while (!g_stopSignal && !engine.quitRequested() && !frameLimit.reached(engine, session) &&
           !(script && script->done())) {
        engine.waitForNextFrame();
        bool closed = false;
        for (const engine::PlatformEvent& e : window->pollEvents()) {
            input.handleEvent(e);
            closed = windowEvent(e, *window, session, fitScreen) || closed;
        }
        if (closed) {
            break;
        }
        input.setFrameTime(static_cast<float>(engine::Time::unscaledDeltaTime()));
        if (engine.tick() > 0) {
            letterbox.present();
            window->swapBuffers();
        }
        if (!session.error().empty()) {
            engine::input::Input::setSource(nullptr);
            return fail(session.error());
        }
        if (session.finished()) {
            printResult(session);
            break;
        }
    }
    engine::input::Input::setSource(nullptr);
    if (!forScreenshot) {
        engine::saveWindowPlacement(placementFile, window->geometry());
    }
    engine::Log::info("window closed after " + std::to_string(engine.frameIndex()) + " frames");
    arcroll::app::keepWindowAfterScreenshot(options, window);
    const int shotStatus = screenshot.exitStatus();
    return endStatus(options, session, script ? std::max(shotStatus, script->finish()) : shotStatus, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = arcroll::app::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "arcroll: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(arcroll::app::usageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(arcroll::app::versionText().c_str(), stdout);
        return 0;
    }
    // A player's terminal shows what went wrong; the log file keeps the whole story.
    engine::Log::setStderrMinimumLevel(engine::LogLevel::Warning);

    if (!options->dataDir.empty()) {
        engine::Paths::setPersistentDataPath(options->dataDir);
    }
    if (!options->assetsDir.empty()) {
        engine::Paths::setAssetsPath(options->assetsDir);
    }
    const fs::path dataDir = engine::Paths::persistentDataPath();
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        return fail("cannot create the data folder " + dataDir.string());
    }
    engine::Log::openFile(dataDir / "arcroll.log");
    if (!options->importFile.empty()) {
        return arcroll::app::importSong(options->importFile, dataDir);
    }

    engine::Config::Sources sources;
    sources.shippedFile = engine::Paths::assetsPath() / "settings.json";
    sources.overrideFile = dataDir / "settings.json";
    sources.commandLine = options->settings;
    if (!engine::Config::load(sources, error)) {
        return fail(error);
    }
    engine::Log::setMinimumLevel(logLevelFromSetting(engine::Config::getString("logLevel")));
    engine::Log::setStderrMinimumLevel(logLevelFromSetting(engine::Config::getString("stderrLogLevel")));
    engine::Log::info("arcroll " + engine::Config::getString("applicationVersion") + ", data in " +
                      dataDir.string() + ", assets in " + engine::Paths::assetsPath().string());

    if (!engine::Preferences::open(dataDir / "prefs.db")) {
        return fail("cannot open the player's data in " + dataDir.string());
    }

    // Song files put in the music folder while the game was closed start importing now.
    arcroll::music::MyMusicShelf::instance().scanDropFolder();
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    arcroll::app::prepareScreenshotVideo(*options);
    const int status = options->headless ? runHeadless(*options)
                                         : runWindowed(*options, engine::windowPlacementFile(dataDir));
    arcroll::music::MyMusicShelf::shutdown();
    engine::Preferences::close();
    engine::Log::closeFile();
    return status;
}
