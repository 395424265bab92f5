#include "game/startup/AutoplayTaps.h"

#include "game/gameplay/GameLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/GuideLayer.h"

namespace arcroll {

AutoplayTaps::AutoplayTaps(engine::Engine& engine) : engine_(engine) {
    token_ = engine.addStage(engine::FrameStage::Input, [this] { afterFrame(engine_.frameIndex() - 1); });
}

AutoplayTaps::~AutoplayTaps() {
    if (engine::Engine::current() == &engine_) {
        engine_.removeStage(token_);
    }
}

void AutoplayTaps::afterFrame(std::uint64_t frame) {
    if (GuideLayer* tip = GuideLayer::Instance()) {
        tip->onClickOK();
    }
    GameLayer* level = GameLayer::Instance();
    if (!level) {
        readySeenAfter_.reset();
        return;
    }
    GameUILayer* hud = GameUILayer::Instance();
    if (level->gameState != GameLayer::GameState::WaitStart || !hud || !hud->readyPanel ||
        !hud->readyPanel->activeSelf()) {
        return;
    }
    if (!readySeenAfter_) {
        readySeenAfter_ = frame;
    } else if (frame >= *readySeenAfter_ + 2) {
        hud->StartGame();
    }
}

}  // namespace arcroll
