/*
 * Polls the confirm and back keys and hands each press to the layer manager, confirm first when
 * both come in the same frame.
 */
#include "game/ui/LayerKeys.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "game/ui/LayerManager.h"

namespace arcroll {

void handleLayerKeys() {
    if (engine::input::Input::confirmPressed()) {
        LayerManager::ConfirmKey();
    }
    if (engine::input::Input::backPressed()) {
        LayerManager::BackKey();
    }
}

void attachLayerKeys(engine::Engine& engine) {
    engine.addStage(engine::FrameStage::Update, [] { handleLayerKeys(); });
}

}  // namespace arcroll
