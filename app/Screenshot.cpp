#include "app/Screenshot.h"

#include <cstdio>
#include <optional>

#include "app/Options.h"
#include "engine/platform/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/GameLayer.h"

namespace arcroll::app {
namespace {

// The clock the shot waits on this frame; nullopt while a run is expected or
// loaded but its music has not started.
std::optional<double> shotClock(bool runExpected) {
    if (const GameLayer* level = GameLayer::Instance()) {
        if (level->gameState == GameLayer::GameState::WaitStart) {
            return std::nullopt;
        }
        return static_cast<double>(level->musicPlayTime);
    }
    if (runExpected) {
        return std::nullopt;
    }
    return engine::Time::time();
}

}  // namespace

void prepareScreenshotVideo(const Options& options) {
    if (!options.screenshotPath.empty()) {
        engine::Window::useOffscreenVideo();
    }
}

std::unique_ptr<engine::render::RenderSystem> headlessRenderer(const Options& options,
                                                               std::unique_ptr<engine::Window>& window,
                                                               std::string& error) {
    if (options.screenshotPath.empty()) {
        return engine::render::RenderSystem::createHeadless();
    }
    engine::Window::Options o;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    window = engine::Window::open(o, error);
    if (!window) {
        return nullptr;
    }
    auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
    if (!renderer) {
        return nullptr;
    }
    // The shot shows the HUD too, laid out for the window's pixels.
    int w = 0;
    int h = 0;
    window->drawableSize(w, h);
    engine::ui::UiSystem::setScreen({static_cast<float>(w), static_cast<float>(h)});
    auto uiList = std::make_shared<engine::ui::UiDrawList>();
    renderer->setUiSource([uiList] {
        engine::ui::UiSystem::buildDrawList(*uiList);
        return uiList.get();
    });
    return renderer;
}

void keepWindowAfterScreenshot(const Options& options, std::unique_ptr<engine::Window>& window) {
    // A plain pointer: a container's storage would be freed at exit before the leak check.
    static engine::Window* kept = nullptr;
    if (!options.screenshotPath.empty() && window && !kept) {
        kept = window.release();
    }
}

ScreenshotTaker::ScreenshotTaker(const Options& options, engine::Engine& engine,
                                 engine::render::RenderSystem& renderer, bool runExpected)
    : path_(options.screenshotPath),
      at_(options.screenshotAt),
      runExpected_(runExpected),
      drawsItself_(options.headless),
      engine_(&engine),
      renderer_(&renderer) {
    if (path_.empty()) {
        return;
    }
    if (!runExpected && engine.options().fixedStep <= 0.0) {
        // Game time in whole steps: the frame at SECONDS is the same on a fast machine and a slow one.
        engine.setFixedStep(kShotStep);
    }
    if (drawsItself_) {
        // No window to show: of all the frames only the shot is drawn.
        renderer.detach();
    }
    // Render hooks run in the order they were added: this one sees the finished frame.
    token_ = engine.addStage(engine::FrameStage::Render, [this] { afterFrame(); });
}

ScreenshotTaker::~ScreenshotTaker() {
    if (token_ && engine::Engine::current() == engine_) {
        engine_->removeStage(token_);
    }
}

bool ScreenshotTaker::stalled(const std::optional<double>& clock) {
    const double now = engine::Time::unscaledTime();
    if (clock != lastClock_) {
        lastClock_ = clock;
        stillSince_ = now;
        return false;
    }
    if (now - stillSince_ < kShotStallLimit) {
        return false;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "screenshot not saved: the clock stood still for %.0f s before it reached %.3f s",
                  kShotStallLimit, at_);
    engine::Log::error(line);
    return true;
}

void ScreenshotTaker::save(double clock) {
    if (drawsItself_) {
        renderer_->renderFrame();
    }
    std::string error;
    if (renderer_->saveScreenshot(path_, error)) {
        saved_ = true;
        char line[96];
        std::snprintf(line, sizeof line, " at %.3f s (frame %llu)", clock,
                      static_cast<unsigned long long>(engine_->frameIndex()));
        engine::Log::info("screenshot saved to " + path_ + line);
    } else {
        failed_ = true;
        engine::Log::error("screenshot not saved: " + error);
    }
}

void ScreenshotTaker::afterFrame() {
    if (saved_ || failed_) {
        return;
    }
    // Sums of fixed steps come out a rounding error short of the step they land on.
    constexpr double kSlack = 1e-6;
    const std::optional<double> clock = shotClock(runExpected_);
    if (clock && *clock + kSlack >= at_) {
        save(*clock);
        engine_->requestQuit();
        return;
    }
    if (drawsItself_) {
        renderer_->skipFrame();
    }
    if (stalled(clock)) {
        failed_ = true;
        engine_->requestQuit();
    }
}

int ScreenshotTaker::exitStatus() const {
    if (path_.empty() || saved_) {
        return 0;
    }
    if (!failed_) {
        char line[96];
        std::snprintf(line, sizeof line, "%.3f s", at_);
        engine::Log::error(std::string("screenshot not saved: the program ended before the clock reached ") +
                           line);
    }
    return 1;
}

}  // namespace arcroll::app
