#include "game/ui/WelComeLayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {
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
        return;
    }
    s_instance = this;
    bindClick(closeBtn.get(), this, &WelComeLayer::OnClickClose);
}

void WelComeLayer::start() {
    if (engine::AudioSource* voice = musicVoice()) {
        _volume = voice->volume();
    }
}

void WelComeLayer::OnClickClose() {
    Close();
    if (engine::AudioSource* voice = musicVoice()) {
        voice->setVolume(_volume);
    }
    AdnManager* bridge = AdsManager::adMgr.get();
    if (bridge && bridge->IsNativeReady()) {
        bridge->ShowNative("sleepNative", nullptr);
    }
}

void WelComeLayer::onDestroy() {
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
