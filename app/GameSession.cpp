#include "app/GameSession.h"

#include <chrono>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/GameLayer.h"
#include "game/startup/GameServices.h"
#include "game/startup/InitComponent.h"
#include "game/startup/StartupScene.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/GuideLayer.h"
#include "game/ui/LayerKeys.h"
#include "game/ui/LoadLayer.h"

namespace arcroll::app {
namespace {
// Taken while the program is loaded, before main: the start of a cold start.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();
}  // namespace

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
    attachLayerKeys(engine);
    engine::tween::attachToEngine(engine);
    engine::ui::UiSystem::install(engine);
    engine::AudioSystem::initDefault(headless);
    engine::AudioSystem::driveFrom(engine);
    engine::ui::UiSystem::ensureRoots();
    wireGameServices();
    if (options.autoplay) {
        autoplay_ = std::make_unique<AutoplayInput>();
        engine::input::Input::setSource(autoplay_.get());
    }
    createFirstScene(options.playSongId);
}

GameSession::~GameSession() {
    if (autoplay_ && engine::input::Input::source() == autoplay_.get()) {
        engine::input::Input::setSource(nullptr);
    }
    engine::AudioSystem::shutdown();
}

void GameSession::focusChanged(bool focused) {
    if (!focused) {
        PauseRunningGame();
    }
    AdsManager::Instance()->OnApplicationFocus(focused);
    AnalyticHelper::OnApplicationPause(!focused);
}

void GameSession::togglePause() {
    if (GamePauseLayer* paused = GamePauseLayer::Instance()) {
        paused->onClickBack();
        return;
    }
    PauseRunningGame();
}

void GameSession::afterFrame() {
    if (const InitComponent* init = InitComponent::Instance(); init && !init->PlaySongError.empty()) {
        error_ = init->PlaySongError;
        return;
    }
    if (const InitComponent* init = InitComponent::Instance();
        options_.playSongId == 0 || (init && init->Finished)) {
        playSongLookedUp_ = true;
    }
    if (!firstScreenLogged_ && (LoadLayer::Instance() || GameLoadLayer::Instance())) {
        // The first screen a player sees: the loading screen, or the guide song's on a first launch.
        firstScreenLogged_ = true;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - kLaunched);
        engine::Log::info("first screen drawn on frame " + std::to_string(engine_.frameIndex()) + ", " +
                          std::to_string(ms.count()) + " ms after launch");
    }
    GameLayer* level = GameLayer::Instance();
    if (level) {
        sawLevel_ = true;
    }
    if (autoplay_ && GuideLayer::Instance()) {
        GuideLayer::Instance()->onClickOK();  // the autoplay has read the tip
    }
    if (autoplay_ && level && level->gameState == GameLayer::GameState::WaitStart) {
        // The autoplay taps to play once the HUD has shown its ready panel for a frame.
        // The skin carousel, when it opened instead, is left to the player (or the script).
        GameUILayer* hud = GameUILayer::Instance();
        if (hud && hud->readyPanel && hud->readyPanel->activeSelf()) {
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
        sawLevel_ = false;
        hudSeenFrame_ = 0;
        // The run counts once the results screen has stored it in the player's data,
        // which the screen does as it opens, in the frame the level ends.
        const GameOverLayer* results = GameOverLayer::Instance();
        if (!results) {
            loadFailed("the results screen of song " + std::to_string(summary_.song) + " did not open");
        } else if (!results->settlement().committed) {
            loadFailed("the results of song " + std::to_string(summary_.song) + " could not be stored");
        } else {
            finished_ = options_.exitAfterRun;
        }
    }
    if (std::string failure = GameLoadLayer::takeLastFailure(); !failure.empty()) {
        loadFailed(failure);
    }
}

void GameSession::loadFailed(const std::string& why) {
    if (loadFailure_.empty()) {
        loadFailure_ = why;
    }
    // A tool waiting for a run or a scenario would wait for ever: it ends here.
    if (options_.exitAfterRun || !options_.script.empty()) {
        error_ = why;
    }
}

}  // namespace arcroll::app
