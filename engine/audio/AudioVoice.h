#pragma once

#include <memory>

namespace engine {

class AudioClip;
class Mixer;
namespace audio_detail {
struct VoiceState;
}

// One playable source. Main thread only. Made while no audio system runs it
// still keeps its settings and state, it just is not heard.
class AudioVoice {
public:
    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Sets the clip; the voice stops and goes back to 0.
    void setClip(std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioClip> clip() const;
    // Plays from the current position, or resumes after pause().
    void play();
    // Holds the position; play() goes on from there.
    void pause();
    // Stops and goes back to 0.
    void stop();
    // True while playing and not paused.
    bool isPlaying() const;
    // The position being heard now in seconds of the clip: smooth between device
    // callbacks, including the device's output latency, never backwards while playing.
    double time() const;
    // Moves the position (seconds); the next callback plays from there.
    void setTime(double seconds);
    bool loop() const;
    void setLoop(bool loop);
    float volume() const;
    void setVolume(float volume);
    // Playback speed; moves the pitch and the rate of the position together.
    float pitch() const;
    void setPitch(float pitch);
    bool mute() const;
    void setMute(bool mute);
    // Stops the voice when the audio clock reaches `dspTime` (sample-accurate).
    void setScheduledEndTime(double dspTime);

private:
    std::shared_ptr<Mixer> mixer_;
    std::shared_ptr<audio_detail::VoiceState> state_;
};

}  // namespace engine
