/*
 * Connects the level code to the screens. Registration makes the layer components known to the
 * template registry, so it has to come before layers are loaded from templates. During a run,
 * HudPort passes score, key and life events to the HUD, and LayerPort opens or closes whole
 * screens. EnterGameHost does the screen work of entering a level: it stops the song preview,
 * opens the loading layer and clears away the results and main screens.
 */
#include "game/ui/LevelScreens.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/audio/AudioScript.h"
#include "game/data/CustomFontImportor.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LocalizationText.h"
#include "game/gameplay/GameLayer.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/GameReliveLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/MainScreens.h"
#include "game/ui/MenuLayers.h"
#include "game/ui/SettingsScreens.h"
#include "game/ui/ToastScript.h"

namespace arcroll {

void registerUiLayers() {
    // The initialiser of a function-local static runs once, even if several threads call this
    // together; later calls find it done.
    static const bool done = [] {
        // Registered first, as layers such as LanguageLayer name it as their base and take over
        // its fields.
        engine::ComponentRegistry::instance()
            .add<LayerBase>("LayerBase")
            .field("mLayer", &LayerBase::mLayer)
            .field("mOpenMode", &LayerBase::mOpenMode)
            .field("mCloseMode", &LayerBase::mCloseMode)
            .field("mainButton", &LayerBase::mainButton)
            .field("backButton", &LayerBase::backButton);
        engine::ComponentRegistry::instance().add<ToastScript>("ToastScript");
        LocalizationText::registerComponent();
        CustomFontImportor::registerComponent();
        GameUILayer::registerComponent();
        GameReliveLayer::registerComponent();
        GameLoadLayer::registerComponent();
        registerMenuLayers();
        registerMainScreens();
        registerSettingsScreens();
        return true;
    }();
    (void)done;
}

// Like the other HudPort methods, this looks the HUD up on each call and keeps no pointer, since
// the HUD can open and close while the port lives on. An event that arrives without a HUD is
// dropped.
void HudPort::miss() {
    if (auto* hud = GameUILayer::Instance()) {
        hud->miss();
    }
}
void HudPort::HpDie() {
    if (auto* hud = GameUILayer::Instance()) {
        hud->HpDie();
    }
}
void HudPort::refreshScore(int value, int collisionLevel) {
    if (auto* hud = GameUILayer::Instance()) {
        hud->refreshScore(value, collisionLevel);
    }
}
void HudPort::AddKey() {
    if (auto* hud = GameUILayer::Instance()) {
        hud->AddKey();
    }
}
void HudPort::getStar(int index) {
    if (auto* hud = GameUILayer::Instance()) {
        hud->getStar(index);
    }
}
void HudPort::AddHp() {
    if (auto* hud = GameUILayer::Instance()) {
        hud->AddHp();
    }
}

void LayerPort::showGameUI() {
    LayerManager::ShowLayer(Consts::Layer::GameUILayer);
}
void LayerPort::closeGameUI() {
    if (auto* hud = GameUILayer::Instance()) {
        hud->Close();
    }
}
void LayerPort::showGuide() {
    LayerManager::ShowLayer(Consts::Layer::GuideLayer);
}
void LayerPort::showGameOver() {
    if (!LayerManager::ShowLayer(Consts::Layer::GameOverLayer)) {
        // Without its results screen the run cannot be settled; the player goes home, not to an empty canvas.
        engine::Log::error("GameOverLayer did not open: back to the main screen");
        LayerManager::ShowLayer(Consts::Layer::MainLayer);
    }
}
void LayerPort::showRelive() {
    LayerManager::ShowLayer(Consts::Layer::GameReliveLayer);
}
void LayerPort::showWelcome() {
    LayerManager::ShowLayer(Consts::Layer::WelComeLayer);
}
void LayerPort::toast(std::string_view text) {
    // Copied into a string of its own, since a string_view neither owns its text nor promises a
    // closing null.
    ToastScript::show(std::string(text));
}
void LayerPort::backToMain() {
    // The way home runs through the loading layer, so without one this does nothing.
    if (auto* loading = GameLoadLayer::Instance()) {
        loading->backToMain();
    }
}

void closeOpenLayers(Consts::Layer layer) {
    // These are the roots where the layer manager puts Normal, Second and PopUp layers. Only their
    // direct children are checked, so a Child layer nested deeper is not found.
    for (const char* rootPath : {"Canvas/SafeArea", "Canvas_High"}) {
        engine::GameObject* root = engine::GameObject::find(rootPath);
        if (!root) {
            continue;
        }
        // Collected first and closed afterwards, because Close() can destroy objects and so change
        // the child list while it is being walked.
        std::vector<LayerBase*> open;
        for (std::size_t i = 0; i < root->childCount(); ++i) {
            engine::GameObject* child = root->child(i);
            LayerBase* base = child && !child->isDestroyed() ? child->getComponent<LayerBase>() : nullptr;
            // An inactive layer is skipped: one with the Hide close mode stays under the root
            // after closing and needs no second Close().
            if (base && base->mLayer == layer && child->activeSelf()) {
                open.push_back(base);
            }
        }
        for (LayerBase* base : open) {
            base->Close();
        }
    }
}

namespace {

class EnterGameHost final : public IEnterGameHost {
public:
    void StopSongPreview() override { AudioScript::getAudioScript()->mIsPlayTryAudio = false; }
    // Either one counts: the loading layer covers the time before the level exists, the game layer
    // the run itself.
    bool IsLevelLoadingOrRunning() override { return GameLoadLayer::Instance() || GameLayer::Instance(); }
    void OpenLevelLoading(int songId, const std::string& from) override {
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::GameLoadLayer);
        // ShowLayer() returns the base type, so the loading component is fetched from the same
        // object. If the layer did not open, the song is not started.
        if (auto* loading = base ? base->gameObject()->getComponent<GameLoadLayer>() : nullptr) {
            loading->init(songId, from);
        }
    }
    void CloseResultsAndMainScreens() override {
        // Results go first, then the main screen; layers with other ids stay open.
        closeOpenLayers(Consts::Layer::GameOverLayer);
        closeOpenLayers(Consts::Layer::MainLayer);
    }
};

}  // namespace

void installEnterGameHost() {
    // The shared pointer hands the host over to GlobalFunc, so nothing here has to keep it alive.
    GlobalFunc::SetEnterGameHost(std::make_shared<EnterGameHost>());
}

}  // namespace arcroll
