// The arcroll executable: reads the command line and the settings, opens the
// player's data, then runs the frame loop in a window or headless.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/input/InputStage.h"
#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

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

bool framesDone(const Options& options, const engine::Engine& engine) {
    return options.frames && engine.frameIndex() >= static_cast<std::uint64_t>(*options.frames);
}

int runHeadless(const Options& options) {
    // The fixed step makes a headless run deterministic and as fast as the CPU allows.
    engine::EngineOptions engineOptions;
    engineOptions.fixedStep = 1.0 / 120.0;
    engine::Engine engine(std::make_shared<engine::ManualFrameClock>(), engineOptions);
    auto renderer = engine::render::RenderSystem::createHeadless();
    renderer->attach(engine);
    engine::input::attachToEngine(engine);
    std::string error;
    auto script = options.script.empty() ? nullptr : arcroll::app::ScriptRunner::open(options.script, error);
    if (!options.script.empty() && !script) {
        return fail(error);
    }
    while (!g_stopSignal && !engine.quitRequested() && !framesDone(options, engine)) {
        engine.step();
        if (script && script->done()) {
            break;
        }
    }
    engine::Log::info("headless run ended after " + std::to_string(engine.frameIndex()) + " frames");
    return script ? script->finish() : 0;
}

int runWindowed(const Options& options) {
    std::string error;
    auto window = engine::Window::open({}, error);
    if (!window) {
        return fail(error);
    }
    engine::Engine engine;
    auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
    if (!renderer) {
        return fail(error);
    }
    renderer->attach(engine);  // draws in each frame's Render stage
    engine::input::attachToEngine(engine);
    auto script = options.script.empty() ? nullptr : arcroll::app::ScriptRunner::open(options.script, error);
    if (!options.script.empty() && !script) {
        return fail(error);
    }
    while (!g_stopSignal && !engine.quitRequested() && !framesDone(options, engine) &&
           !(script && script->done())) {
        const engine::WindowEvents events = window->pollEvents();
        if (events.quitRequested) {
            break;
        }
        if (engine.tick() > 0) {
            window->swapBuffers();
        }
    }
    engine::Log::info("window closed after " + std::to_string(engine.frameIndex()) + " frames");
    return script ? script->finish() : 0;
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

    engine::Config::Sources sources;
    sources.shippedFile = engine::Paths::assetsPath() / "settings.json";
    sources.overrideFile = dataDir / "settings.json";
    sources.commandLine = options->settings;
    if (!engine::Config::load(sources, error)) {
        return fail(error);
    }
    engine::Log::setMinimumLevel(logLevelFromSetting(engine::Config::getString("logLevel")));
    engine::Log::info("arcroll " + engine::Config::getString("applicationVersion") + ", data in " +
                      dataDir.string());

    if (!engine::Preferences::open(dataDir / "prefs.db")) {
        return fail("cannot open the player's data in " + dataDir.string());
    }

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    const int status = options->headless ? runHeadless(*options) : runWindowed(*options);
    engine::Preferences::close();
    engine::Log::closeFile();
    return status;
}
