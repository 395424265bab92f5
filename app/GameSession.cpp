#include "app/GameSession.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/GameLayer.h"
#include "game/startup/FirstScreenBoot.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/GameUILayer.h"

namespace arcroll::app {

std::string resultLine(const RunSummary& run) {
    return "{\"song\":" + std::to_string(run.song) + ",\"score\":" + std::to_string(run.score) +
           ",\"stars\":" + std::to_string(run.stars) + ",\"diamonds\":" + std::to_string(run.diamonds) +
           ",\"isEnd\":" + (run.isEnd ? "true" : "false") + ",\"misses\":" + std::to_string(run.misses) + "}";
}

GameSession::GameSession(engine::Engine& engine, const Options& options, bool headless)
    : engine_(engine), options_(options) {
    engine::Resources::setRoot(engine::Paths::assetsPath() / "Resources");
    engine::physics::attachToEngine(engine);
    engine::input::attachToEngine(engine);
    engine::tween::attachToEngine(engine);
    engine::ui::UiSystem::install(engine);
    engine::AudioSystem::initDefault(headless);
    engine::AudioSystem::driveFrom(engine);
    engine::ui::UiSystem::ensureRoots();
    FirstScreenBoot::wireServices();
    if (options.autoplay) {
        autoplay_ = std::make_unique<AutoplayInput>();
        engine::input::Input::setSource(autoplay_.get());
    }
    boot_ = FirstScreenBoot::begin(options.playSongId, "homepage");
}

GameSession::~GameSession() {
    if (autoplay_ && engine::input::Input::source() == autoplay_.get()) {
        engine::input::Input::setSource(nullptr);
    }
    engine::AudioSystem::shutdown();
}

bool GameSession::pause() {
    return PauseRunningGame();
}

void GameSession::togglePause() {
    if (GamePauseLayer* paused = GamePauseLayer::Instance()) {
        paused->onClickBack();
        return;
    }
    PauseRunningGame();
}

void GameSession::afterFrame() {
    if (const FirstScreenBoot* boot = boot_.get(); boot && !boot->error().empty()) {
        error_ = boot->error();
        return;
    }
    GameLayer* level = GameLayer::Instance();
    if (level) {
        sawLevel_ = true;
    }
    if (autoplay_ && level && level->gameState == GameLayer::GameState::WaitStart) {
        // The autoplay taps to play once the HUD has shown its ready panel for a frame.
        if (GameUILayer* hud = GameUILayer::Instance()) {
            if (hudSeenFrame_ == 0) {
                hudSeenFrame_ = engine_.frameIndex();
            } else if (engine_.frameIndex() >= hudSeenFrame_ + 2) {
                hud->StartGame();
            }
        }
    }
    if (sawLevel_ && !level && !finished_) {
        const RunResult& run = GameLayer::lastRun();
        summary_.song = run.songListData.id;
        summary_.score = run.score;
        summary_.stars = run.getStarCount;
        summary_.diamonds = run.getDiamondCount;
        summary_.isEnd = run.isEnd;
        summary_.misses = GameUILayer::missCount();
        finished_ = options_.exitAfterRun;
        sawLevel_ = false;
        hudSeenFrame_ = 0;
    }
}

}  // namespace arcroll::app
