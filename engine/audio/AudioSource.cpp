/*
 * Copying a source gives the new one a voice of its own with the same clip and settings, but not
 * the playing state, position or scheduled end. awake() starts it if playOnAwake is set and there
 * is a clip.
 */
#include "engine/audio/AudioSource.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other) : Component(other), playOnAwake(other.playOnAwake) {
    voice_.setClip(other.clip());
    voice_.setLoop(other.loop());
    voice_.setVolume(other.volume());
    voice_.setPitch(other.pitch());
    voice_.setMute(other.mute());
}

void AudioSource::awake() {
    if (playOnAwake && voice_.clip())
        voice_.play();
}

}  // namespace engine
