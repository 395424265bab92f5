/*
 * Connects the settings controls to the stored player settings and to other screens. On waking,
 * the slider takes the stored sensitivity; dragging it changes only the label, and the value is
 * written when OK is pressed. The vibration switch works the other way: each click stores the new
 * state at once and redraws the switch from what is stored. The remaining buttons open web pages
 * or other layers.
 */
#include "game/ui/SetLayer.h"

#include "engine/platform/Browser.h"
#include "engine/platform/Config.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Numbers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiActions.h"
#include "game/audio/AudioScript.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/LayerManager.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

void buttonSound() {
    AudioScript::getAudioScript()->playSound_btn();
}

// Opens the page whose address is in the named setting; an empty setting makes the button do
// nothing.
void openSetting(const char* name) {
    const std::string url = engine::Config::getString(name);
    if (!url.empty()) {
        engine::Browser::openUrl(url);
    }
}

}  // namespace

void SetLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<SetLayer>("SetLayer")
        .inherits<LayerBase>()
        .field("btn_vibrate", &SetLayer::btn_vibrate)
        .field("text_version", &SetLayer::text_version)
        .field("text_sensitivityValue", &SetLayer::text_sensitivityValue)
        .field("slider_sensitivity", &SetLayer::slider_sensitivity);
    engine::ui::UiActions::add("SetLayer.onClickVibrate", &SetLayer::onClickVibrate);
    engine::ui::UiActions::add("SetLayer.onClickOK", &SetLayer::onClickOK);
    engine::ui::UiActions::add("SetLayer.onClickYinSi", &SetLayer::onClickYinSi);
    engine::ui::UiActions::add("SetLayer.onClickFuWu", &SetLayer::onClickFuWu);
    engine::ui::UiActions::add("SetLayer.OnClickPrivacy", &SetLayer::OnClickPrivacy);
    engine::ui::UiActions::add("SetLayer.OnClickTermOfService", &SetLayer::OnClickTermOfService);
    engine::ui::UiActions::add("SetLayer.OnClickLanguage", &SetLayer::OnClickLanguage);
    engine::ui::UiActions::add("SetLayer.OnClickRateUS", &SetLayer::OnClickRateUS);
    engine::ui::UiActions::add("SetLayer.OnClickCalibrate", &SetLayer::OnClickCalibrate);
}

void SetLayer::awake() {
    // The slider starts where the player left it, so that moving it is what changes the feel.
    if (engine::ui::Slider* slider = slider_sensitivity.get()) {
        // Set silently and before the listener is added, so loading the stored value does not
        // count as a change.
        slider->setValueWithoutNotify(GameData::getSensitivity());
        // The listener holds a reference rather than `this`, so a change arriving after the layer
        // is gone is ignored.
        engine::Ref<SetLayer> self(this);
        slider->onValueChanged.addListener([self](float) {
            if (SetLayer* me = self.get()) {
                me->onSliderChanged();
            }
        });
    }
    // The silent set above fires no event, so the label is filled by hand here.
    onSliderChanged();
}

void SetLayer::start() {
    if (engine::ui::Text* version = text_version.get()) {
        version->setText("v " + engine::Config::getString("applicationVersion"));
    }
    refreshVibrate();
}

void SetLayer::refreshVibrate() {
    engine::ui::Image* sw = btn_vibrate.get();
    if (!sw) {
        return;
    }
    // Only the value 1 counts as on; anything else is drawn as off, and onClickVibrate then turns
    // it to 1.
    const bool on = GameData::getIsVibrate() == 1;
    showSprite(*sw, kAtlas, on ? "set_slider_vibrate_open" : "set_slider_vibrate_close",
               on ? engine::Color{0.22f, 0.95f, 1.0f, 1.0f} : engine::Color{0.3f, 0.32f, 0.45f, 1.0f});
    engine::GameObject* knob = sw->gameObject()->child(0);
    if (!knob) {
        return;
    }
    if (auto* image = knob->getComponent<engine::ui::Image>()) {
        showSprite(*image, kAtlas, on ? "set_btn_vibrate_open" : "set_btn_vibrate_close",
                   engine::Color::white());
    }
    // The knob is anchored at the switch's centre, so this is its local position once laid out.
    if (auto* rect = knob->getComponent<engine::ui::RectTransform>()) {
        // On puts the knob at x = 42, off at x = -42.
        rect->anchoredPosition = {on ? kKnobX : -kKnobX, 0.0f};
    }
}

void SetLayer::onClickVibrate() {
    buttonSound();
    GameData::setIsVibrate(GameData::getIsVibrate() == 1 ? 0 : 1);
    // Redraws from the stored value, so the store must be written first.
    refreshVibrate();
}

void SetLayer::onSliderChanged() {
    engine::ui::Slider* slider = slider_sensitivity.get();
    // Needs both controls; a screen without the slider keeps the label's own text.
    if (engine::ui::Text* label = text_sensitivityValue.get(); label && slider) {
        label->setText(engine::text::formatFixed(slider->value, 1));
    }
}

bool SetLayer::OnConfirmKey() {
    // As a child the test stops here and returns false, so LayerBase does not handle the key and
    // no OK is triggered from the tab.
    return mOpenMode != eLayerOpen::Child && LayerBase::OnConfirmKey();
}

bool SetLayer::OnBackKey() {
    return mOpenMode != eLayerOpen::Child && LayerBase::OnBackKey();
}

void SetLayer::onClickOK() {
    buttonSound();
    if (engine::ui::Slider* slider = slider_sensitivity.get()) {
        // The one place in this class that stores the sensitivity; it has to read the slider
        // before Close.
        GameData::setSensitivity(slider->value);
    }
    Close();
}

void SetLayer::onClickYinSi() {
    openSetting("setLayerPrivacyUrl");
}

void SetLayer::onClickFuWu() {
    openSetting("setLayerTermsUrl");
}

void SetLayer::OnClickPrivacy() {
    GlobalFunc::Privacy();
}

void SetLayer::OnClickTermOfService() {
    GlobalFunc::TermOfService();
}

void SetLayer::OnClickLanguage() {
    LayerManager::ShowLayer(Consts::Layer::LanguageLayer);
}

void SetLayer::OnClickRateUS() {
    LayerManager::ShowLayer(Consts::Layer::RateLayer);
}

void SetLayer::OnClickCalibrate() {
    buttonSound();
    LayerManager::ShowLayer(Consts::Layer::CalibrateLayer);
}

}  // namespace arcroll
