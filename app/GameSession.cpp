/*
 * Hooks the engine's modules into the given engine, wires the game's services, builds the first
 * scene and, on destruction, withdraws the autoplay input and shuts audio down. The session watch
 * is a member, so it is constructed before the constructor body attaches anything. Once running,
 * the session passes focus changes and the pause keys on to the game's layers and services.
 */
#include "app/GameSession.h"

#include <chrono>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/storage/Paths.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/startup/GameServices.h"
#include "game/startup/StartupScene.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/LayerKeys.h"

namespace arcroll::app {
namespace {
// Taken while the program is loaded, before main: the start of a cold start.
const std::chrono::steady_clock::time_point kLaunched = std::chrono::steady_clock::now();

SessionWatchOptions watchOptions(const Options& options) {
    SessionWatchOptions watch;
    watch.playSongId = options.playSongId;
    watch.exitAfterRun = options.exitAfterRun;
    // The watch learns that a script is in play, not which file it is.
    watch.scripted = !options.script.empty();
    watch.autoplay = options.autoplay;
    watch.launched = kLaunched;
    return watch;
}
}  // namespace

GameSession::GameSession(engine::Engine& engine, const Options& options, bool headless)
    : watch_(engine, watchOptions(options)) {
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
        // Input gets a plain pointer while autoplay_ keeps ownership, so the destructor has to
        // withdraw it.
        engine::input::Input::setSource(autoplay_.get());
    }
    createFirstScene(options.playSongId);
}

GameSession::~GameSession() {
    // Another source may have been installed over the autoplay, and that one is left alone.
    // Members are destroyed after this body, so the pointer is withdrawn while it is still valid.
    if (autoplay_ && engine::input::Input::source() == autoplay_.get()) {
        engine::input::Input::setSource(nullptr);
    }
    engine::AudioSystem::shutdown();
}

void GameSession::focusChanged(bool focused) {
    // Regaining focus does not resume the run; the player does that.
    if (!focused) {
        PauseRunningGame();
    }
    AdsManager::Instance()->OnApplicationFocus(focused);
    AnalyticHelper::OnApplicationPause(!focused);
}

void GameSession::togglePause() {
    // An existing pause layer means the game is paused, so the key acts as its back button.
    if (GamePauseLayer* paused = GamePauseLayer::Instance()) {
        paused->onClickBack();
        return;
    }
    PauseRunningGame();
}

}  // namespace arcroll::app
