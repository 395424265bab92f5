#include "game/ui/LayerBase.h"

#include "engine/scene/GameObject.h"
#include "game/ui/LayerManager.h"

namespace arcroll {

void LayerBase::onEnable() {
    OnShow();
}

void LayerBase::OnShow() {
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
