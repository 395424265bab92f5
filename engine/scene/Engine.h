#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/FrameClock.h"
#include "engine/scene/Scene.h"

namespace engine {

// The points of a frame, in the order they run. Modules that live outside the
// scene core (input, physics, tweens, render...) plug in with Engine::addStage.
enum class FrameStage {
    Input,       // poll input devices
    Time,        // Time is advanced (built in), then hooks
    Physics,     // contact events
    Start,       // start() of new components (built in), then hooks
    Update,      // update() in creation order (built in), then hooks
    Tasks,       // step-wise tasks resumed (built in), then hooks (timers)
    LateUpdate,  // lateUpdate() (built in), then hooks
    Tweens,      // tween players
    Destroy,     // end-of-frame destruction (built in), then hooks
    Render,      // draw the frame
};
inline constexpr std::size_t kFrameStageCount = 10;
// The stage's name as logged ("Physics").
std::string_view frameStageName(FrameStage stage);

// How the Engine paces frames.
struct EngineOptions {
    // Seconds per frame in fixed-step mode; 0 runs one frame per tick with the measured time.
    double fixedStep = 0.0;
    // Longest frame the variable mode reports (a stall does not make one huge step).
    double maxDeltaTime = 1.0 / 3.0;
    // Most frames one tick runs in fixed-step mode.
    int maxStepsPerTick = 8;
    // Fixed-step mode: before each step, wait until no I/O source has work in flight,
    // so every step sees the same loads finished on every run (a headless run). Real
    // (monotonic) time, at most ioWaitLimit seconds per spell of busy I/O; past that,
    // steps go on without waiting until the sources have been idle once.
    bool waitForIo = false;
    double ioWaitLimit = 5.0;
    // Frames per second waitForNextFrame() aims for in variable mode; 0 does not wait.
    int targetFrameRate = 60;
};

// The frame loop. One thread runs all of it. Creating an Engine makes its
// scene current and resets Time; only one Engine exists at a time.
class Engine {
public:
    using StageToken = std::uint64_t;

    // Reads time from `clock` (a steady clock when null).
    explicit Engine(std::shared_ptr<FrameClock> clock = nullptr, EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running Engine; null when none.
    static Engine* current();

    Scene& scene() { return scene_; }
    FrameClock& clock() { return *clock_; }
    const EngineOptions& options() const { return options_; }
    // Switches pacing: seconds per frame, 0 for variable steps.
    void setFixedStep(double seconds);

    // Runs `hook` in `stage` of every frame, after the stage's built-in work, in the order added.
    StageToken addStage(FrameStage stage, std::function<void()> hook);
    // Removes a hook; safe from inside a hook.
    void removeStage(StageToken token);

    // Runs one frame whose real duration was `unscaledDelta` seconds (ignored, and logged, from inside a
    // frame).
    void runFrame(double unscaledDelta);
    // Runs one frame of the fixed step (or of 1/60 s in variable mode).
    void step();
    // Reads the clock and runs the frames due: one in variable mode, 0..maxStepsPerTick
    // in fixed-step mode. Returns how many ran.
    int tick();

    // Frames per second a loop of tick() is held to when the display does not hold
    // it (no vsync); 0 lets it run as fast as it can.
    void setTargetFrameRate(int fps);
    int targetFrameRate() const { return options_.targetFrameRate; }
    // The display paces the frames (vsync): waitForNextFrame() then does not sleep.
    void setDisplayPaced(bool paced) { displayPaced_ = paced; }
    // Called by the program's loop before each tick: sleeps on the clock until the
    // next frame is due at the target rate (fixed-step mode: until the next step is).
    void waitForNextFrame();

    // Adds a source of background I/O (true while some is in flight) that fixed
    // steps wait for when EngineOptions::waitForIo is set.
    StageToken addIoSource(std::function<bool()> busy);
    void removeIoSource(StageToken token);

    // Frames run so far.
    std::uint64_t frameIndex() const { return frame_; }
    // Asks the program's loop to stop after this frame.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    struct Hook {
        StageToken token;
        std::function<void()> fn;
        bool removed = false;
    };
    void runHooks(FrameStage stage);
    void waitForIo();
    void updatePacer();

    std::shared_ptr<FrameClock> clock_;
    EngineOptions options_;
    FixedStepAccumulator accumulator_;
    Scene scene_;
    std::vector<std::unique_ptr<Hook>> hooks_[kFrameStageCount];  // stable while a hook adds another
    std::vector<std::pair<StageToken, std::function<bool()>>> ioSources_;
    FramePacer pacer_;
    bool displayPaced_ = false;
    bool ioWaitExpired_ = false;  // the last wait hit its limit; cleared once the I/O is idle
    StageToken nextToken_ = 1;
    int hookDepth_ = 0;
    bool hooksRemoved_ = false;
    double startTime_ = 0.0;
    double lastTick_ = 0.0;
    std::uint64_t frame_ = 0;
    bool quit_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
