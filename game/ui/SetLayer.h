#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The settings screen: version, vibration switch, drag sensitivity, language,
// rating, timing calibration, and the privacy and terms pages. It is the main
// screen's settings tab and a popup of the main screen's gear and of the
// results screen.
class SetLayer : public LayerBase {
public:
    SetLayer() = default;
    SetLayer(const SetLayer&) = default;

    // The vibration switch's image; its first child is the knob.
    engine::Ref<engine::ui::Image> btn_vibrate;
    engine::Ref<engine::ui::Text> text_version;
    engine::Ref<engine::ui::Text> text_sensitivityValue;
    engine::Ref<engine::ui::Slider> slider_sensitivity;

    // The "set" atlas of the switch's looks.
    static constexpr const char* kAtlas = "set";
    // Where the knob sits when the switch is on; mirrored when off.
    static constexpr float kKnobX = 42.0f;

    // Flips the stored vibration setting and the switch.
    void onClickVibrate();
    // Shows the slider's value with one decimal.
    void onSliderChanged();
    // Stores the slider's sensitivity and closes.
    void onClickOK();
    // As a tab of the main screen the keys are the main screen's; as a popup, OK answers both.
    bool OnConfirmKey() override;
    bool OnBackKey() override;
    // This screen's own privacy and terms pages (settings "setLayerPrivacyUrl", "setLayerTermsUrl").
    void onClickYinSi();
    void onClickFuWu();
    // The game-wide privacy and terms pages.
    void OnClickPrivacy();
    void OnClickTermOfService();
    void OnClickLanguage();
    void OnClickRateUS();
    // Opens the timing calibration.
    void OnClickCalibrate();

    static void registerComponent();

protected:
    void awake() override;
    void start() override;

private:
    void refreshVibrate();
};

}  // namespace arcroll
