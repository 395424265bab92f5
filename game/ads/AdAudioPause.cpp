/*
 * Keeps one static record of the pause: a flag and the voices that were playing when it began.
 * PauseAll fills the list from AudioScript's music and sound players, and ResumeAll plays and
 * empties it.
 */
#include "game/ads/AdAudioPause.h"

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Ref.h"
#include "game/audio/AudioScript.h"

namespace arcroll {
namespace {

struct PauseState {
    bool paused = false;
    std::vector<engine::Ref<engine::AudioSource>> stopped;
};

PauseState& state() {
    static PauseState s;
    return s;
}

void pauseIfPlaying(const engine::Ref<engine::AudioSource>& voice) {
    engine::AudioSource* source = voice.get();
    if (source && source->isPlaying()) {
        source->pause();
        state().stopped.push_back(voice);
    }
}

}  // namespace

void AdAudioPause::PauseAll() {
    PauseState& s = state();
    // Set before the AudioScript check, so IsPaused() is true even when there is no audio to stop.
    s.paused = true;
    AudioScript* audio = AudioScript::getAudioScript();
    if (!audio) {
        return;
    }
    pauseIfPlaying(audio->m_musicPlayer);
    for (const auto& voice : audio->m_soundPlayer) {
        pauseIfPlaying(voice);
    }
}

void AdAudioPause::ResumeAll() {
    PauseState& s = state();
    s.paused = false;
    for (const auto& voice : s.stopped) {
        // A voice destroyed during the pause gives null here and is skipped.
        if (engine::AudioSource* source = voice.get()) {
            source->play();
        }
    }
    s.stopped.clear();
}

bool AdAudioPause::IsPaused() {
    return state().paused;
}

}  // namespace arcroll
