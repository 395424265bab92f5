/*
 * Runs in the input stage of each frame, looks at what the previous frame left on screen, and
 * closes tips or starts the waiting level by calling the UI's own handlers.
 */
#include "game/startup/AutoplayTaps.h"

#include "game/gameplay/GameLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/GuideLayer.h"

namespace arcroll {

AutoplayTaps::AutoplayTaps(engine::Engine& engine, bool answersCarousel)
    : engine_(engine), answersCarousel_(answersCarousel) {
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
        // Leaving the level forgets the sighting, so the next run waits its frames again.
        readySeenAfter_.reset();
        return;
    }
    GameUILayer* hud = GameUILayer::Instance();
    if (level->gameState != GameLayer::GameState::WaitStart || !hud) {
        return;
    }
    const bool ready = hud->readyPanel && hud->readyPanel->activeSelf();
    const bool carousel = answersCarousel_ && hud->tr_skinRoot && hud->tr_skinRoot->activeSelf();
    if (!ready && !carousel) {
        return;
    }
    if (!readySeenAfter_) {
        // Seen first after frame 10, the panel is left alone after frame 11 and the game started
        // after frame 12.
        readySeenAfter_ = frame;
    } else if (frame >= *readySeenAfter_ + 2) {
        if (carousel) {
            hud->OnSkinCancelBtnClick();
        }
        hud->StartGame();
    }
}

}  // namespace arcroll
