/*
 * Keeps at most one welcome popup registered and handles its closing. awake claims the shared
 * reference or destroys the newcomer, start notes the music volume, and the close button's handler
 * puts that volume back before asking for a native ad. A bus message can also close the popup
 * while it is active.
 */
#include "game/ui/WelComeLayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/data/EMessageType.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {
// Set by the first popup's awake and cleared by its onDestroy.
engine::Ref<WelComeLayer> s_instance;

engine::AudioSource* musicVoice() {
    AudioScript* audio = AudioScript::getAudioScript();
    return audio ? audio->m_musicPlayer.get() : nullptr;
}

}  // namespace

WelComeLayer* WelComeLayer::Instance() {
    return s_instance.get();
}

void WelComeLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<WelComeLayer>("WelComeLayer")
        .inherits<LayerBase>()
        .field("closeBtn", &WelComeLayer::closeBtn);
    engine::ui::UiActions::add("WelComeLayer.OnClickClose", &WelComeLayer::OnClickClose);
}

void WelComeLayer::awake() {
    if (WelComeLayer* open = s_instance.get(); open && open != this) {
        // Already greeting the player: one popup is enough.
        engine::destroy(gameObject());
        // Returns before subscribing, so the duplicate's listener token stays 0.
        return;
    }
    s_instance = this;
    bindClick(closeBtn.get(), this, &WelComeLayer::OnClickClose);
    engine::Ref<WelComeLayer> self(this);
    closeListener_ =
        engine::MessageBus::shared().addListener(EMessageType::WelComeClose, [self](const std::any&) {
            // Only a popup on screen closes; a hidden one is left as it is.
            if (WelComeLayer* me = self.get(); me && me->gameObject()->activeSelf()) {
                me->Close();
            }
        });
}

void WelComeLayer::start() {
    if (engine::AudioSource* voice = musicVoice()) {
        // Without a music player the default of 1 stays.
        _volume = voice->volume();
    }
}

void WelComeLayer::OnClickClose() {
    Close();
    if (engine::AudioSource* voice = musicVoice()) {
        voice->setVolume(_volume);
    }
    // Comes after closing and restoring the volume, so both happen even with no ad bridge.
    AdnManager* bridge = AdsManager::adMgr.get();
    if (bridge && bridge->IsNativeReady()) {
        bridge->ShowNative("sleepNative", nullptr);
    }
}

void WelComeLayer::onDestroy() {
    engine::MessageBus::shared().removeListener(closeListener_);
    // A duplicate that awake destroyed also gets here and must not clear the reference to the
    // popup still open.
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
