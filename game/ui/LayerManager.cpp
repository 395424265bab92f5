/*
 * Creates layers from their templates, tracks which are open and routes the confirm and back keys
 * among them. ShowLayer() turns an id into a template name, then either re-activates a registered
 * instance or clones the template under the root for its open mode. Enabled and disabled layers
 * report back through LayerOpened() and LayerClosed(), so the open list stays in the order shown.
 * sendKey() reads that list to find who gets a key.
 */
#include "game/ui/LayerManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"

namespace arcroll {
namespace {

// Indexed by the value of Consts::Layer, so the order must match the enumeration. The names also
// form the template paths, so a changed name needs a matching template.
constexpr std::array<std::string_view, 23> kLayerNames = {
    "LoadLayer",      "MainLayer",       "ShopLayer",       "ShopGameLayer", "GameUILayer",
    "LanguageLayer",  "ReviewLayer",     "SetLayer",        "GameLoadLayer", "GameOverLayer",
    "GamePauseLayer", "GameReliveLayer", "ActivityLayer",   "SongLayer",     "SearchLayer",
    "RewardLayer",    "GuideLayer",      "AdiWaitingLayer", "RateLayer",     "DailyLoginLayer",
    "WelComeLayer",   "KeyCollectLayer", "CalibrateLayer",
};

bool isPopup(const LayerBase& layer) {
    return layer.mOpenMode == eLayerOpen::PopUp || layer.mOpenMode == eLayerOpen::Second;
}

engine::GameObject* rootFor(eLayerOpen mode, engine::Transform* parent) {
    switch (mode) {
        case eLayerOpen::Normal:
        case eLayerOpen::Second:
            return engine::GameObject::find("Canvas/SafeArea");
        case eLayerOpen::PopUp:
            return engine::GameObject::find("Canvas_High");
        // A Child layer goes under the caller's parent, or gets a null root when none is given.
        default:
            return parent ? parent->gameObject() : nullptr;
    }
}

}  // namespace

std::string_view LayerManager::LayerName(Consts::Layer layer) {
    // A negative value turns into a very large index here, so the one range check below rejects it
    // too.
    const auto index = static_cast<std::size_t>(layer);
    return index < kLayerNames.size() ? kLayerNames[index] : std::string_view{};
}

void LayerManager::Reset() {
    // Clears only the bookkeeping; no layer is closed or destroyed.
    normalLayers.clear();
    curShowLayer = Consts::Layer::MainLayer;
    childLayer = Consts::Layer::SongLayer;
    curLastLayer = Consts::Layer::MainLayer;
    openLayers_.clear();
}

void LayerManager::LayerOpened(LayerBase& layer) {
    // Removing the layer first avoids a duplicate and moves a layer shown again to the end, where
    // it counts as shown last.
    LayerClosed(layer);
    openLayers_.emplace_back(&layer);
}

void LayerManager::LayerClosed(LayerBase& layer) {
    // Entries whose layer no longer exists are dropped in the same pass.
    std::erase_if(openLayers_,
                  [&layer](const engine::Ref<LayerBase>& open) { return !open || open.get() == &layer; });
}

std::vector<LayerBase*> LayerManager::OpenLayers() {
    std::vector<LayerBase*> out;
    for (const engine::Ref<LayerBase>& ref : openLayers_) {
        if (LayerBase* layer = ref.get(); layer && layer->isActiveAndEnabled()) {
            out.push_back(layer);
        }
    }
    return out;
}

LayerBase* LayerManager::FocusedLayer() {
    const std::vector<LayerBase*> open = OpenLayers();
    // Searched from the end, so the latest popup wins, even over a screen shown after it: with a
    // normal layer, a popup and then a child layer open, the popup is chosen.
    const auto popup = std::find_if(open.rbegin(), open.rend(), [](LayerBase* l) { return isPopup(*l); });
    if (popup != open.rend()) {
        return *popup;
    }
    return open.empty() ? nullptr : open.back();
}

bool LayerManager::sendKey(bool (LayerBase::*handler)()) {
    LayerBase* focused = FocusedLayer();
    if (!focused) {
        return false;
    }
    if (isPopup(*focused)) {
        return (focused->*handler)();  // a popup keeps the key, whether or not it has a button for it
    }
    // A tab that does nothing with the key leaves it to the screen that holds it.
    const std::vector<LayerBase*> open = OpenLayers();
    // Walks from the latest screen back to the nearest Normal one, which is the last to be asked;
    // screens shown before that one do not get the key.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (((*it)->*handler)()) {
            return true;
        }
        if ((*it)->mOpenMode == eLayerOpen::Normal) {
            break;
        }
    }
    return false;
}

bool LayerManager::ConfirmKey() {
    return sendKey(&LayerBase::OnConfirmKey);
}

bool LayerManager::BackKey() {
    return sendKey(&LayerBase::OnBackKey);
}

LayerBase* LayerManager::ShowLayer(Consts::Layer layer, engine::Transform* parent) {
    const std::string_view name = LayerName(layer);
    if (name.empty()) {
        return nullptr;
    }
    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/" + std::string(name));
    LayerBase* base = tpl && tpl->root() ? tpl->root()->getComponent<LayerBase>() : nullptr;
    if (!base) {
        return nullptr;
    }
    // Written to the template before cloning, because OnShow() reads mLayer as soon as the new
    // instance is enabled.
    base->mLayer = layer;
    if (base->mOpenMode == eLayerOpen::Normal) {
        auto it = normalLayers.find(layer);
        if (it != normalLayers.end()) {
            if (LayerBase* live = it->second.get()) {
                live->gameObject()->setActive(true);
                return live;
            }
            // The registered layer is gone, so its entry is dropped and a new instance is made
            // below.
            normalLayers.erase(it);
        }
    }
    engine::GameObject* obj = engine::instantiate(*tpl, rootFor(base->mOpenMode, parent));
    return obj ? obj->getComponent<LayerBase>() : nullptr;
}

void LayerManager::layerShowAni(engine::Transform& aniTrans) {
    auto& tweens = engine::tween::TweenManager::global();
    // Set at once, because the first tween grows from the current scale; without this a layer at
    // full size would not pop in from nothing.
    aniTrans.setLocalScale(glm::vec3(0.0f));
    tweens.sequence()
        .append(engine::tween::scaleTo(tweens, aniTrans, glm::vec3(1.1f), 0.3f))
        .append(engine::tween::scaleTo(tweens, aniTrans, glm::vec3(1.0f), 0.1f));
}

void LayerManager::layerCloseAni(engine::Transform& aniTrans, std::function<void()> callback) {
    auto& tweens = engine::tween::TweenManager::global();
    tweens.sequence()
        .append(engine::tween::scaleTo(tweens, aniTrans, glm::vec3(1.2f), 0.1f))
        .append(engine::tween::scaleTo(tweens, aniTrans, glm::vec3(0.0f), 0.2f))
        .appendCallback(std::move(callback));
}

}  // namespace arcroll
