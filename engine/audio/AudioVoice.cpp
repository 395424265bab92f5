/*
 * Gives the game a handle to one voice inside the mixer. Transport calls such as play() and
 * setTime() go straight to the mixer, while simple settings are read and written through its
 * locked() call, since mixing may run on another thread. The handle creates its voice state on
 * construction and releases it on destruction.
 */
#include "engine/audio/AudioVoice.h"

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/StreamBuffer.h"

namespace engine {

// mixer_ is declared before state_, so it is ready when createVoice() runs. The voice stays with
// this mixer for life, and the shared pointer keeps it alive after AudioSystem::shutdown().
AudioVoice::AudioVoice() : mixer_(AudioSystem::mixer()), state_(mixer_->createVoice()) {}

AudioVoice::~AudioVoice() {
    mixer_->releaseVoice(state_);
}

void AudioVoice::setClip(std::shared_ptr<AudioClip> clip) {
    mixer_->setClip(*state_, std::move(clip));
}

std::shared_ptr<AudioClip> AudioVoice::clip() const {
    return mixer_->locked([&] { return state_->clip; });
}

void AudioVoice::play() {
    mixer_->play(*state_);
}
void AudioVoice::pause() {
    mixer_->pause(*state_);
}
void AudioVoice::stop() {
    mixer_->stop(*state_);
}

bool AudioVoice::isPlaying() const {
    return mixer_->locked([&] { return state_->playing && !state_->paused; });
}

double AudioVoice::time() const {
    return mixer_->time(*state_);
}
void AudioVoice::setTime(double seconds) {
    mixer_->setTime(*state_, seconds);
}

bool AudioVoice::loop() const {
    return mixer_->locked([&] { return state_->loop; });
}
void AudioVoice::setLoop(bool loop) {
    mixer_->locked([&] {
        state_->loop = loop;
        // An open stream keeps a loop setting of its own, so it must be told as well; without a
        // stream, setting the state is enough.
        if (state_->stream)
            state_->stream->setLoop(loop);
    });
}

float AudioVoice::volume() const {
    return mixer_->locked([&] { return state_->volume; });
}
void AudioVoice::setVolume(float volume) {
    // Negative and non-finite values become 0; there is no upper limit here.
    mixer_->locked([&] { state_->volume = std::isfinite(volume) ? std::max(0.0f, volume) : 0.0f; });
}

float AudioVoice::pitch() const {
    return mixer_->locked([&] { return state_->pitch; });
}
void AudioVoice::setPitch(float pitch) {
    // A non-finite pitch falls back to normal speed, 1, while a negative one becomes 0.
    mixer_->locked([&] { state_->pitch = std::isfinite(pitch) ? std::max(0.0f, pitch) : 1.0f; });
}

bool AudioVoice::mute() const {
    return mixer_->locked([&] { return state_->mute; });
}
void AudioVoice::setMute(bool mute) {
    mixer_->locked([&] { state_->mute = mute; });
}

void AudioVoice::setScheduledEndTime(double dspTime) {
    const double rate = mixer_->sampleRate();
    mixer_->locked([&] {
        // Converts seconds on the audio clock to a whole frame: 2.5 s at 44100 Hz is frame 110250.
        // Times below 0 count as 0.
        state_->scheduledEnd = static_cast<std::int64_t>(std::llround(std::max(0.0, dspTime) * rate));
    });
}

}  // namespace engine
