#pragma once

#include <memory>

#include "engine/audio/AudioVoice.h"
#include "engine/scene/Component.h"

namespace engine {

// A voice attached to a scene object: the component the game places its music
// and effect players on. Stops when its object is destroyed.
class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    // The voice behind the component.
    AudioVoice& voice() { return voice_; }
    const AudioVoice& voice() const { return voice_; }

    void setClip(std::shared_ptr<AudioClip> clip) { voice_.setClip(std::move(clip)); }
    std::shared_ptr<AudioClip> clip() const { return voice_.clip(); }
    void play() { voice_.play(); }
    void pause() { voice_.pause(); }
    void stop() { voice_.stop(); }
    bool isPlaying() const { return voice_.isPlaying(); }
    double time() const { return voice_.time(); }
    void setTime(double seconds) { voice_.setTime(seconds); }
    bool loop() const { return voice_.loop(); }
    void setLoop(bool loop) { voice_.setLoop(loop); }
    float volume() const { return voice_.volume(); }
    void setVolume(float volume) { voice_.setVolume(volume); }
    float pitch() const { return voice_.pitch(); }
    void setPitch(float pitch) { voice_.setPitch(pitch); }
    bool mute() const { return voice_.mute(); }
    void setMute(bool mute) { voice_.setMute(mute); }
    void setScheduledEndTime(double dspTime) { voice_.setScheduledEndTime(dspTime); }
    // Plays the clip as soon as the component wakes.
    bool playOnAwake = false;

protected:
    void awake() override;
    void onDestroy() override { voice_.stop(); }

private:
    AudioVoice voice_;
};

}  // namespace engine
