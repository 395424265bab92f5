/*
 * Forwards the level run's music, sound and vibration calls to the audio service and Vibration,
 * keeping no state of its own. Each audio call goes through getAudioScript, which creates the
 * service if there is none yet.
 */
#include "game/audio/AudioMusicPlayer.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioScript.h"
#include "game/audio/Vibration.h"

namespace arcroll {

void AudioMusicPlayer::resumeMusic() {
    AudioScript::getAudioScript()->resumeMusic();
}
void AudioMusicPlayer::pauseMusic() {
    AudioScript::getAudioScript()->pauseMusic();
}
void AudioMusicPlayer::stopMusic() {
    AudioScript::getAudioScript()->stopMusic();
}

bool AudioMusicPlayer::isPlaying() const {
    auto* music = AudioScript::getAudioScript()->m_musicPlayer.get();
    return music && music->isPlaying();
}

// Without a music voice the clock reads 0, and setTime then does nothing.
double AudioMusicPlayer::getTime() const {
    auto* music = AudioScript::getAudioScript()->m_musicPlayer.get();
    return music ? music->time() : 0.0;
}

void AudioMusicPlayer::setTime(double seconds) {
    if (auto* music = AudioScript::getAudioScript()->m_musicPlayer.get())
        music->setTime(seconds);
}

void AudioMusicPlayer::playSound(std::string_view name) {
    AudioScript::getAudioScript()->playSound(std::string(name), 1.0f);
}

// Only 0 is replaced by 40; other values go through unchanged.
void AudioMusicPlayer::vibrate(int milliseconds) {
    Vibration::Vibrate(milliseconds == 0 ? 40 : milliseconds);
}

}  // namespace arcroll
