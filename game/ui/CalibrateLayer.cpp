/*
 * Measures the player's audio offset from taps against a looping click and lets the visual offset
 * be stepped by hand. awake pauses the music, starts the metronome and hooks up the tap pad. Taps
 * and the beat light both read the metronome source's own time, so they share one clock. Results
 * go straight into TimingOffsets, and refreshTexts reads them back from there after each change;
 * closing the screen stops the clicks and resumes the music.
 */
#include "game/ui/CalibrateLayer.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Numbers.h"
#include "engine/ui/UiActions.h"
#include "game/audio/AudioScript.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TimingOffsets.h"

namespace arcroll {
namespace {

constexpr double kPi = 3.14159265358979323846;
// How long the beat light stays lit after each beat.
constexpr double kFlashSeconds = 0.12;

// One beat of the metronome: a short high click at its start, then silence. Played in a loop.
std::shared_ptr<engine::AudioClip> metronomeBeat() {
    // Built at the running audio system's sample rate, with 48000 as the fallback when audio is
    // not running.
    const int rate = engine::AudioSystem::running() ? engine::AudioSystem::format().sampleRate : 48000;
    // The clip is exactly one beat long, so looping it gives the steady tempo: at 48000 Hz, 0.6
    // seconds is 28800 frames, stored as 57600 interleaved left and right samples.
    const auto frames = static_cast<std::size_t>(CalibrateLayer::kBeatPeriod * rate);
    std::vector<float> stereo(frames * 2, 0.0f);
    const auto clickFrames = static_cast<std::size_t>(0.03 * rate);
    for (std::size_t i = 0; i < clickFrames && i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The decay brings the click down to about 3 percent of its starting level by 0.03
        // seconds, so the cut to silence is hardly heard.
        const auto v = static_cast<float>(0.8 * std::sin(2.0 * kPi * 1760.0 * t) * std::exp(-t * 120.0));
        stereo[i * 2] = v;
        stereo[i * 2 + 1] = v;
    }
    return engine::AudioClip::fromSamples("metronome", rate, std::move(stereo));
}

std::string ms(float value) {
    return engine::text::formatFixed(value, 0);
}

}  // namespace

// Copies only the base and the wired references. The taps, the metronome and the paused-music flag
// start fresh, as they belong to one open screen.
CalibrateLayer::CalibrateLayer(const CalibrateLayer& other)
    : LayerBase(other),
      tapPad(other.tapPad),
      beatLight(other.beatLight),
      text_taps(other.text_taps),
      text_audioOffset(other.text_audioOffset),
      text_visualOffset(other.text_visualOffset) {}

void CalibrateLayer::registerComponent() {
    engine::ComponentRegistry::instance().add<CalibrateTapPad>("CalibrateTapPad");
    engine::ComponentRegistry::instance()
        .add<CalibrateLayer>("CalibrateLayer")
        .inherits<LayerBase>()
        .field("tapPad", &CalibrateLayer::tapPad)
        .field("beatLight", &CalibrateLayer::beatLight)
        .field("text_taps", &CalibrateLayer::text_taps)
        .field("text_audioOffset", &CalibrateLayer::text_audioOffset)
        .field("text_visualOffset", &CalibrateLayer::text_visualOffset);
    // These names tie button actions to the methods, so a rename has to be made wherever the name
    // is used.
    engine::ui::UiActions::add("CalibrateLayer.onClickReset", &CalibrateLayer::onClickReset);
    engine::ui::UiActions::add("CalibrateLayer.onClickVisualMinus", &CalibrateLayer::onClickVisualMinus);
    engine::ui::UiActions::add("CalibrateLayer.onClickVisualPlus", &CalibrateLayer::onClickVisualPlus);
    engine::ui::UiActions::add("CalibrateLayer.onClickBack", &CalibrateLayer::onClickBack);
}

void CalibrateLayer::awake() {
    // The song preview would drown the clicks; it goes on when the screen closes.
    AudioScript* audio = AudioScript::getAudioScript();
    if (engine::AudioSource* music = audio->m_musicPlayer.get(); music && music->isPlaying()) {
        // Remembered only when music was really playing, so onDestroy does not start music that
        // was already silent.
        musicWasPlaying_ = true;
        audio->pauseMusic();
    }
    engine::GameObject* voice = engine::GameObject::create("metronome", gameObject());
    engine::AudioSource* source = voice->addComponent<engine::AudioSource>();
    // The clip holds a single beat, so without looping there would be one click and no rhythm.
    source->setLoop(true);
    source->setVolume(1.0f);
    source->setClip(metronomeBeat());
    source->play();
    metronome_ = source;
    if (CalibrateTapPad* pad = tapPad.get()) {
        engine::Ref<CalibrateLayer> self(this);
        pad->onTap = [self] {
            if (CalibrateLayer* me = self.get()) {
                me->onTap();
            }
        };
    }
    refreshTexts();
}

void CalibrateLayer::onDestroy() {
    // The source may already be gone while the screen is being torn down, so it is checked before
    // stopping.
    if (engine::AudioSource* source = metronome_.get()) {
        source->stop();
    }
    if (musicWasPlaying_) {
        if (AudioScript* audio = AudioScript::getAudioScript()) {
            audio->resumeMusic();
        }
    }
}

double CalibrateLayer::clockNow() const {
    const engine::AudioSource* source = metronome_.get();
    return source ? source->time() : 0.0;
}

void CalibrateLayer::update() {
    engine::ui::Image* light = beatLight.get();
    if (!light) {
        return;
    }
    // Drawn ahead of the clock by the visual offset, as the level draws the ball.
    const double seen = clockNow() + TimingOffsets::VisualOffsetMs() / 1000.0;
    // Gives the time since the last beat: 1.35 seconds is in beat 2, leaving 0.15, so the light is
    // dim, while 1.25 leaves 0.05 and lights it. Using floor also keeps a negative time in range:
    // -0.01 becomes 0.59.
    const double phase = seen - std::floor(seen / kBeatPeriod) * kBeatPeriod;
    const bool lit = phase < kFlashSeconds;
    // Only the alpha changes, so the light keeps its colour and stays faintly visible between
    // beats.
    light->color.a = lit ? 1.0f : 0.2f;
}

void CalibrateLayer::onTap() {
    calibration_.addTap(clockNow());
    // There is no offset until enough taps are in, so the stored value stays as it was until then;
    // after that each tap can update it.
    if (const auto offset = calibration_.offsetMs()) {
        TimingOffsets::SetAudioOffsetMs(static_cast<float>(*offset));
    }
    refreshTexts();
}

void CalibrateLayer::onClickReset() {
    AudioScript::getAudioScript()->playSound_btn();
    calibration_.reset();
    // Forgetting the taps does not touch the stored offsets, so both are zeroed separately.
    TimingOffsets::SetAudioOffsetMs(0.0f);
    TimingOffsets::SetVisualOffsetMs(0.0f);
    refreshTexts();
}

void CalibrateLayer::moveVisual(float byMs) {
    AudioScript::getAudioScript()->playSound_btn();
    // Steps from the stored value, so repeated presses add up: three presses of plus move it from
    // 0 to 15 ms.
    TimingOffsets::SetVisualOffsetMs(TimingOffsets::VisualOffsetMs() + byMs);
    refreshTexts();
}

void CalibrateLayer::onClickVisualMinus() {
    moveVisual(-kVisualStepMs);
}

void CalibrateLayer::onClickVisualPlus() {
    moveVisual(kVisualStepMs);
}

void CalibrateLayer::onClickBack() {
    AudioScript::getAudioScript()->playSound_btn();
    Close();
}

void CalibrateLayer::refreshTexts() {
    // The texts show the stored offsets, not local copies, so this has to run after any change to
    // the offsets or the taps.
    const LanguagesManager& texts = *LanguagesManager::Instance();
    if (engine::ui::Text* taps = text_taps.get()) {
        taps->setText(texts.Name("CalibrateTaps", calibration_.tapCount(), OffsetCalibration::kMinTaps));
    }
    if (engine::ui::Text* audio = text_audioOffset.get()) {
        audio->setText(texts.Name("CalibrateAudio", ms(TimingOffsets::AudioOffsetMs())));
    }
    if (engine::ui::Text* visual = text_visualOffset.get()) {
        visual->setText(texts.Name("CalibrateVisual", ms(TimingOffsets::VisualOffsetMs())));
    }
}

}  // namespace arcroll
