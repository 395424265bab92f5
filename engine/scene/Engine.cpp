#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

Engine* g_engine = nullptr;
constexpr double kDefaultStep = 1.0 / 60.0;

}  // namespace

std::string_view frameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::Input:
            return "Input";
        case FrameStage::Time:
            return "Time";
        case FrameStage::Physics:
            return "Physics";
        case FrameStage::Start:
            return "Start";
        case FrameStage::Update:
            return "Update";
        case FrameStage::Tasks:
            return "Tasks";
        case FrameStage::LateUpdate:
            return "LateUpdate";
        case FrameStage::Tweens:
            return "Tweens";
        case FrameStage::Destroy:
            return "Destroy";
        case FrameStage::Render:
            return "Render";
    }
    return "?";
}

Engine::Engine(std::shared_ptr<FrameClock> clock, EngineOptions options)
    : clock_(clock ? std::move(clock) : std::make_shared<SteadyFrameClock>()),
      options_(options),
      accumulator_(options.fixedStep > 0.0 ? options.fixedStep : kDefaultStep, options.maxStepsPerTick) {
    if (g_engine) {
        throw std::logic_error("only one Engine may run at a time");
    }
    g_engine = this;
    Scene::setCurrent(&scene_);
    Time::reset();
    startTime_ = clock_->now();
    lastTick_ = startTime_;
    accumulator_.reset(startTime_);
    updatePacer();
}

Engine::~Engine() {
    scene_.clear();
    if (Scene::current() == &scene_) {
        Scene::setCurrent(nullptr);
    }
    g_engine = nullptr;
}

Engine* Engine::current() {
    return g_engine;
}

void Engine::setFixedStep(double seconds) {
    options_.fixedStep = std::max(0.0, seconds);
    accumulator_ = FixedStepAccumulator(options_.fixedStep > 0.0 ? options_.fixedStep : kDefaultStep,
                                        options_.maxStepsPerTick);
    lastTick_ = clock_->now();
    accumulator_.reset(lastTick_);
    updatePacer();
}

void Engine::setTargetFrameRate(int fps) {
    options_.targetFrameRate = std::max(0, fps);
    updatePacer();
}

void Engine::updatePacer() {
    if (options_.fixedStep > 0.0) {
        pacer_.setPeriod(options_.fixedStep);
    } else {
        pacer_.setPeriod(options_.targetFrameRate > 0 ? 1.0 / options_.targetFrameRate : 0.0);
    }
}

void Engine::waitForNextFrame() {
    if (displayPaced_) {
        return;
    }
    pacer_.wait(*clock_);
}

Engine::StageToken Engine::addIoSource(std::function<bool()> busy) {
    const StageToken token = nextToken_++;
    ioSources_.emplace_back(token, std::move(busy));
    return token;
}

void Engine::removeIoSource(StageToken token) {
    std::erase_if(ioSources_, [token](const auto& s) { return s.first == token; });
}

// Background loads finish on other threads at moments the frame loop cannot know.
// A headless run waits for them between steps, so a load that takes 3 ms or 300 ms
// of real time finishes before the same step either way.
void Engine::waitForIo() {
    const auto busy = [this] {
        return std::any_of(ioSources_.begin(), ioSources_.end(), [](const auto& s) { return s.second(); });
    };
    if (!busy()) {
        ioWaitExpired_ = false;
        return;
    }
    if (ioWaitExpired_) {
        return;
    }
    using std::chrono::steady_clock;
    const auto start = steady_clock::now();
    const auto limit = std::chrono::duration<double>(options_.ioWaitLimit);
    for (int polls = 0; busy(); ++polls) {
        const auto now = steady_clock::now();
        if (now - start >= limit) {
            ioWaitExpired_ = true;
            char line[128];
            std::snprintf(line, sizeof line,
                          "frame %llu: background I/O still busy after %.1f s; the steps go on without it",
                          static_cast<unsigned long long>(frame_), options_.ioWaitLimit);
            Log::warning(line);
            return;
        }
        // Most loads finish within a few polls; a long one is polled every 200 microseconds.
        sleepUntilMonotonic(std::chrono::duration<double>(now.time_since_epoch()).count() +
                            (polls < 20 ? 20e-6 : 200e-6));
    }
}

Engine::StageToken Engine::addStage(FrameStage stage, std::function<void()> hook) {
    const StageToken token = nextToken_++;
    auto h = std::make_unique<Hook>();
    h->token = token;
    h->fn = std::move(hook);
    hooks_[static_cast<std::size_t>(stage)].push_back(std::move(h));
    return token;
}

void Engine::removeStage(StageToken token) {
    for (auto& list : hooks_) {
        for (auto& h : list) {
            if (h->token == token) {
                h->removed = true;
                hooksRemoved_ = true;
            }
        }
    }
}

void Engine::runHooks(FrameStage stage) {
    auto& list = hooks_[static_cast<std::size_t>(stage)];
    const std::size_t count = list.size();  // hooks added now run from the next frame
    ++hookDepth_;
    for (std::size_t i = 0; i < count; ++i) {
        Hook& h = *list[i];
        if (h.removed) {
            continue;
        }
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::error(std::string(frameStageName(stage)) + " stage hook failed: " + e.what());
        } catch (...) {
            Log::error(std::string(frameStageName(stage)) + " stage hook failed: unknown exception");
        }
    }
    --hookDepth_;
    if (hooksRemoved_ && hookDepth_ == 0) {
        for (auto& l : hooks_) {
            std::erase_if(l, [](const auto& h) { return h->removed; });
        }
        hooksRemoved_ = false;
    }
}

// One frame, in this order (keep this list true):
//   1. Input       poll input devices                      (hooks)
//   2. Time        advance Time by the frame's duration    (built in, then hooks)
//   3. Physics     contact events                          (hooks)
//   4. Start       start() of components enabled since     (built in, then hooks)
//   5. Update      update() in creation order              (built in, then hooks)
//   6. Tasks       step-wise tasks whose wait is over      (built in, then hooks: timers)
//   7. LateUpdate  lateUpdate() in creation order          (built in, then hooks)
//   8. Tweens      tween players                           (hooks)
//   9. Destroy     end-of-frame destruction                (built in, then hooks)
//  10. Render      draw                                    (hooks)
void Engine::runFrame(double unscaledDelta) {
    if (inFrame_) {
        Log::error("Engine::runFrame called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;
    ++frame_;
    runHooks(FrameStage::Input);
    Time::advance(unscaledDelta, clock_->now() - startTime_);
    runHooks(FrameStage::Time);
    runHooks(FrameStage::Physics);
    scene_.runStart(frame_);
    runHooks(FrameStage::Start);
    scene_.runUpdate();
    runHooks(FrameStage::Update);
    scene_.runTasks(frame_);
    runHooks(FrameStage::Tasks);
    scene_.runLateUpdate();
    runHooks(FrameStage::LateUpdate);
    runHooks(FrameStage::Tweens);
    scene_.flushDestroyed();
    runHooks(FrameStage::Destroy);
    runHooks(FrameStage::Render);
    inFrame_ = false;
}

void Engine::step() {
    if (options_.waitForIo && options_.fixedStep > 0.0) {
        waitForIo();
    }
    runFrame(options_.fixedStep > 0.0 ? options_.fixedStep : kDefaultStep);
}

int Engine::tick() {
    if (options_.fixedStep > 0.0) {
        const int steps = accumulator_.advance(clock_->now());
        for (int i = 0; i < steps; ++i) {
            if (options_.waitForIo) {
                waitForIo();
            }
            runFrame(options_.fixedStep);
        }
        return steps;
    }
    const double now = clock_->now();
    const double delta = std::clamp(now - lastTick_, 0.0, options_.maxDeltaTime);
    lastTick_ = now;
    runFrame(delta);
    return 1;
}

}  // namespace engine
