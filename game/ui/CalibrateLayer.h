#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"
#include "game/ui/OffsetCalibration.h"

namespace arcroll {

// The pad the player taps on the calibration screen: it reports the moment
// the finger goes down, not the click on release.
class CalibrateTapPad : public engine::Component, public engine::ui::PointerHandler {
public:
    CalibrateTapPad() = default;
    CalibrateTapPad(const CalibrateTapPad&) : engine::Component(), engine::ui::PointerHandler() {}

    std::function<void()> onTap;
    void onPointerDown(const engine::ui::PointerEvent&) override {
        if (onTap) {
            onTap();
        }
    }
};

// The timing calibration: a metronome clicks on a steady beat and the player
// taps along; the median of at least eight tap-to-beat differences becomes the
// stored audio offset. The visual offset is set by hand against the light that
// flashes on the beat (drawn that much ahead of the clock, as the level draws
// the ball). Both are shown in milliseconds and can be reset.
class CalibrateLayer : public LayerBase {
public:
    CalibrateLayer() = default;
    CalibrateLayer(const CalibrateLayer&);

    // Seconds between clicks (100 beats a minute).
    static constexpr double kBeatPeriod = 0.6;
    // How far one press of the visual buttons moves the visual offset.
    static constexpr float kVisualStepMs = 5.0f;

    engine::Ref<CalibrateTapPad> tapPad;
    // Lit for a moment on every beat.
    engine::Ref<engine::ui::Image> beatLight;
    engine::Ref<engine::ui::Text> text_taps;
    engine::Ref<engine::ui::Text> text_audioOffset;
    engine::Ref<engine::ui::Text> text_visualOffset;

    // The metronome's clock: where in its beat the click being heard now is, in seconds since it started.
    double clockNow() const;
    // A tap now.
    void onTap();
    // Both offsets back to 0 and the taps forgotten.
    void onClickReset();
    void onClickVisualMinus();
    void onClickVisualPlus();
    void onClickBack();

    const OffsetCalibration& calibration() const { return calibration_; }

    static void registerComponent();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void refreshTexts();
    void moveVisual(float byMs);

    OffsetCalibration calibration_{kBeatPeriod};
    engine::Ref<engine::AudioSource> metronome_;
    bool musicWasPlaying_ = false;
};

}  // namespace arcroll
