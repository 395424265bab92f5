#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/PlaybackClock.h"

namespace engine {

class AudioClip;
class PcmClip;
class StreamBuffer;

namespace audio_detail {

// Where one voice was at the start of one mixed block, for the position the game reads.
struct Snapshot {
    std::int64_t mixFrame = 0;  // device frame at the start of the block
    double srcPos = 0;          // clip frame at that moment
    double advanced = 0;        // clip frames the block moved on
    std::size_t frames = 0;     // device frames in the block
    std::uint32_t generation = 0;
};

// Everything about one voice. Written by the main thread and read by the mixer,
// always under the mixer's lock.
struct VoiceState {
    std::shared_ptr<AudioClip> clip;
    const PcmClip* pcm = nullptr;
    std::shared_ptr<StreamBuffer> stream;
    bool playing = false;
    bool paused = false;
    bool seeking = false;  // the main thread is repositioning the stream; the mixer leaves the voice alone
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::int64_t scheduledEnd = -1;  // device frame at which the voice stops; -1 none

    // The resampling cursor: `cur` is clip frame curFrame, `nxt` the one after.
    std::int64_t curFrame = 0;
    double frac = 0;
    float cur[2] = {0, 0};
    float nxt[2] = {0, 0};
    std::int64_t nxtFrame = 0;
    int primed = 0;  // 0: nothing read, 1: cur read, 2: cur and nxt read
    bool endPending = false;
    std::int64_t readFrame = 0;  // next clip frame a memory clip hands out

    // The chunk taken from the stream.
    std::vector<float> span;
    std::size_t spanFrames = 0;
    std::size_t spanIdx = 0;
    std::int64_t spanStart = 0;

    std::uint32_t generation = 0;  // bumped by every jump in position
    std::array<Snapshot, 32> snaps{};
    std::size_t snapCount = 0;
    std::size_t snapHead = 0;  // index of the newest
    double lastReported = -1.0;
    std::uint32_t lastReportedGen = 0;
};

}  // namespace audio_detail

// Sums every playing voice into the device's buffer and keeps the audio clock:
// the count of frames actually mixed. Devices call mix() from their own thread;
// everything else is called from the main thread.
class Mixer {
public:
    explicit Mixer(int sampleRate);

    int sampleRate() const { return rate_; }
    // A new, silent voice.
    std::shared_ptr<audio_detail::VoiceState> createVoice();
    // Stops mixing a voice.
    void releaseVoice(const std::shared_ptr<audio_detail::VoiceState>& voice);

    // Device side: writes `frames` stereo frames into `out`; `callbackTime` is the device clock now, in
    // seconds.
    void mix(float* out, std::size_t frames, double callbackTime);

    // Frames mixed so far.
    std::int64_t framesMixed() const { return mixed_.load(std::memory_order_acquire); }
    // The audio clock: seconds of audio mixed so far.
    double dspTime() const { return static_cast<double>(framesMixed()) / rate_; }

    // Seconds from the moment a block is mixed to the moment it is heard.
    void setOutputLatency(double seconds);
    double outputLatency() const;
    // The clock the device's callback times are measured on.
    void setTimeSource(std::function<double()> now);
    double now() const;
    // The device is gone: back to the steady clock, and no callback timing to trust.
    void detachDevice();
    // With the null device the mixing thread is the main thread, so streams decode on demand inside mix().
    void setDecodeOnMixThread(bool on) { decodeOnMix_ = on; }
    bool decodeOnMixThread() const { return decodeOnMix_; }

    // The streams of every voice, for the decode worker.
    std::vector<std::shared_ptr<StreamBuffer>> activeStreams();
    // Frames a stream should be decoded ahead of the mix head.
    static constexpr std::size_t kDecodeAheadFrames = 32768;

    // Voice operations, main thread. Each takes the lock.
    void setClip(audio_detail::VoiceState& v, std::shared_ptr<AudioClip> clip);
    void play(audio_detail::VoiceState& v);
    void pause(audio_detail::VoiceState& v);
    void stop(audio_detail::VoiceState& v);
    void setTime(audio_detail::VoiceState& v, double seconds);
    // The position being heard now, in seconds of the clip.
    double time(audio_detail::VoiceState& v);
    // Runs `fn` with the lock held (simple setters and getters).
    template <class Fn>
    auto locked(Fn&& fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        return fn();
    }

private:
    enum class Pull { Ok, Underrun, End };
    void mixVoice(audio_detail::VoiceState& v, float* out, std::size_t frames, std::int64_t blockStart);
    Pull pullFrame(audio_detail::VoiceState& v, float* dst, std::int64_t& frame);
    bool prime(audio_detail::VoiceState& v);
    void finish(audio_detail::VoiceState& v);
    void jumped(audio_detail::VoiceState& v);
    double heardFrameAtLocked(double now) const;
    void seekStream(audio_detail::VoiceState& v, std::unique_lock<std::mutex>& lock);

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<audio_detail::VoiceState>> voices_;
    std::atomic<std::int64_t> mixed_{0};
    PlaybackClock clock_;
    double latency_ = 0;
    std::function<double()> now_;
    bool decodeOnMix_ = false;
};

}  // namespace engine
