/*
 * Ties a layer's visible life to the layer manager. Enabling a layer lists it as open and then
 * records it through OnShow(); disabling it takes it off the list. The key handlers press a button
 * and report whether they did, which decides if the manager offers the key to another screen.
 */
#include "game/ui/LayerBase.h"

#include "engine/scene/GameObject.h"
#include "game/ui/LayerManager.h"

namespace arcroll {

void LayerBase::onEnable() {
    LayerManager::LayerOpened(*this);
    OnShow();
}

void LayerBase::onDisable() {
    LayerManager::LayerClosed(*this);
}

bool LayerBase::pressIfUsable(engine::ui::Button* button) {
    if (!button || !button->isActiveAndEnabled() || !button->isInteractable()) {
        return false;
    }
    button->press();
    return true;
}

bool LayerBase::OnConfirmKey() {
    return pressIfUsable(mainButton.get());
}

bool LayerBase::OnBackKey() {
    return pressIfUsable(backButton.get());
}

void LayerBase::OnShow() {
    // PopUp and Second layers change neither id.
    if (mOpenMode == eLayerOpen::Child) {
        LayerManager::childLayer = mLayer;
    } else if (mOpenMode == eLayerOpen::Normal) {
        LayerManager::curShowLayer = mLayer;
    }
}

void LayerBase::Close() {
    switch (mCloseMode) {
        case eLayerClose::Normal:
            LayerManager::curLastLayer = mLayer;
            // Forgotten before it is destroyed, so that ShowLayer() makes a new instance instead
            // of reviving this one.
            LayerManager::normalLayers.erase(mLayer);
            if (engine::GameObject* obj = gameObject(); obj && !obj->isDestroyed()) {
                engine::destroy(obj);
            }
            break;
        case eLayerClose::Hide:
            if (engine::GameObject* obj = gameObject()) {
                obj->setActive(false);
            }
            break;
        default:
            break;
    }
}

}  // namespace arcroll
