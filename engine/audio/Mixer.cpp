/*
 * Resamples the playing voices to the device rate, sums them into one clamped stereo block and
 * works out which clip position is being heard. mix() runs mixVoice() on each voice, which draws
 * source frames through prime() and pullFrame() from memory or a stream and leaves a Snapshot of
 * the block. time() later matches those snapshots against the estimated heard frame. One mutex
 * guards the voices and the clock, and a voice's generation rises with each jump so that snapshots
 * from before it stop counting.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/StreamBuffer.h"

namespace engine {

using audio_detail::Snapshot;
using audio_detail::VoiceState;

namespace {
double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Mixer::Mixer(int sampleRate) : rate_(sampleRate), now_(steadyNow) {}

void Mixer::detachDevice() {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = steadyNow;
    clock_.reset();
    // From here on pullFrame() fills an empty stream itself instead of reporting an underrun at
    // once.
    decodeOnMix_ = true;
}

std::shared_ptr<VoiceState> Mixer::createVoice() {
    auto v = std::make_shared<VoiceState>();
    // Room for one full stereo chunk, reserved up front so the mixing thread need not allocate it.
    v->span.resize(StreamBuffer::kChunkFrames * 2);
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(v);
    return v;
}

void Mixer::releaseVoice(const std::shared_ptr<VoiceState>& voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::setOutputLatency(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    latency_ = std::max(0.0, seconds);
}

double Mixer::outputLatency() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latency_;
}

void Mixer::setTimeSource(std::function<double()> now) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty function is ignored, because calling it in now() or time() would throw.
    if (now)
        now_ = std::move(now);
}

double Mixer::now() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs with the lock held, so a time source must not call back into a mixer method that locks:
    // the mutex is not recursive.
    return now_();
}

// Hands out shared pointers, so a stream stays alive for the caller even if setClip() drops it
// from its voice after the lock is released.
std::vector<std::shared_ptr<StreamBuffer>> Mixer::activeStreams() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<StreamBuffer>> out;
    for (const auto& v : voices_)
        if (v->stream && v->playing)
            out.push_back(v->stream);
    return out;
}

void Mixer::mix(float* out, std::size_t frames, double callbackTime) {
    std::memset(out, 0, frames * 2 * sizeof(float));
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t blockStart = mixed_.load(std::memory_order_relaxed);
    clock_.onCallback(callbackTime, blockStart, static_cast<int>(frames), rate_);
    for (const auto& v : voices_)
        mixVoice(*v, out, frames, blockStart);
    // Clamped only after all voices are summed: two voices at 0.8 add up to 1.6 and leave as 1.0.
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Stored last, so framesMixed() counts a block only once its samples are written.
    mixed_.store(blockStart + static_cast<std::int64_t>(frames), std::memory_order_release);
}

// Yields the next source frame and its clip frame number. Memory clips wrap here when looping,
// while stream frames come out of span, which is refilled one chunk at a time. Underrun leaves the
// voice's read state as it was, so the same pull can be retried in a later block.
Mixer::Pull Mixer::pullFrame(VoiceState& v, float* dst, std::int64_t& frame) {
    if (v.pcm) {
        const std::int64_t len = v.pcm->lengthFrames();
        if (v.readFrame >= len) {
            // The zero length check keeps a looping empty clip from reading a sample that does not
            // exist.
            if (!v.loop || len == 0)
                return Pull::End;
            v.readFrame = 0;
        }
        const float* s = v.pcm->samples().data() + 2 * v.readFrame;
        dst[0] = s[0];
        dst[1] = s[1];
        frame = v.readFrame++;
        return Pull::Ok;
    }
    if (!v.stream)
        return Pull::End;
    if (v.spanIdx >= v.spanFrames) {
        std::size_t n = 0;
        std::int64_t start = 0;
        auto r = v.stream->pop(v.span.data(), n, start);
        if (r == StreamBuffer::Pop::Empty && decodeOnMix_) {
            v.stream->fill(StreamBuffer::kChunkFrames * 8);
            r = v.stream->pop(v.span.data(), n, start);
        }
        if (r == StreamBuffer::Pop::End)
            return Pull::End;
        if (r == StreamBuffer::Pop::Empty)
            return Pull::Underrun;
        v.spanFrames = n;
        v.spanIdx = 0;
        v.spanStart = start;
    }
    dst[0] = v.span[2 * v.spanIdx];
    dst[1] = v.span[2 * v.spanIdx + 1];
    frame = v.spanStart + static_cast<std::int64_t>(v.spanIdx);
    ++v.spanIdx;
    return Pull::Ok;
}

// The frame the cursor sits on, and the one after it for interpolation.
bool Mixer::prime(VoiceState& v) {
    if (v.primed == 0) {
        // Only a memory clip is positioned here; a stream was already moved to curFrame by
        // seekStream().
        if (v.pcm)
            v.readFrame = v.curFrame;
        std::int64_t frame = 0;
        Pull r = pullFrame(v, v.cur, frame);
        if (r == Pull::Underrun)
            return false;
        if (r == Pull::End) {
            finish(v);
            return false;
        }
        v.curFrame = frame;
        v.primed = 1;
    }
    // The primed count survives an underrun: if cur was read but nxt was not, the next block
    // resumes with nxt and loses no frame.
    if (v.primed == 1) {
        Pull r = pullFrame(v, v.nxt, v.nxtFrame);
        if (r == Pull::Underrun)
            return false;
        if (r == Pull::End) {
            // Silence stands in for the frame after the last one, so the last real frame is still
            // played, fading towards zero.
            v.nxt[0] = v.nxt[1] = 0;
            v.endPending = true;
        }
        v.primed = 2;
    }
    return true;
}

// Ends playback and rewinds to frame 0, so the next play() starts from the beginning. The
// scheduled end is cleared too, or it would cut that playback short. The caller holds the lock.
void Mixer::finish(VoiceState& v) {
    v.playing = false;
    v.paused = false;
    v.curFrame = 0;
    v.frac = 0;
    v.primed = 0;
    v.endPending = false;
    v.scheduledEnd = -1;
    v.spanFrames = v.spanIdx = 0;
    ++v.generation;
}

void Mixer::mixVoice(VoiceState& v, float* out, std::size_t frames, std::int64_t blockStart) {
    if (!v.playing || v.paused || v.seeking || !v.clip)
        return;
    std::size_t n = frames;
    bool endsHere = false;
    if (v.scheduledEnd >= 0) {
        if (v.scheduledEnd <= blockStart) {
            finish(v);
            return;
        }
        // A stop inside the block shortens it: with blockStart 1024, 512 frames and scheduledEnd
        // 1200, 176 frames are mixed. An end at exactly 1536 mixes the whole block, and the next
        // one finishes the voice.
        if (v.scheduledEnd < blockStart + static_cast<std::int64_t>(frames)) {
            n = static_cast<std::size_t>(v.scheduledEnd - blockStart);
            endsHere = true;
        }
    }
    if (v.primed < 2 && !prime(v))
        return;

    const double startPos = static_cast<double>(v.curFrame) + v.frac;
    const double startFrac = v.frac;
    // Clip frames per device frame: a 44100 Hz clip on a 48000 Hz device at pitch 1 moves 0.91875
    // each time. A negative pitch counts as 0, which holds the cursor still.
    const double step = std::max(0.0f, v.pitch) * static_cast<double>(v.clip->sampleRate()) / rate_;
    const float gain = v.mute ? 0.0f : v.volume;
    double advanced = 0;
    std::size_t i = 0;
    bool finished = false;
    for (; i < n; ++i) {
        // Moves the cursor on by whole clip frames until frac is below 1; a frac of 2.5 takes two
        // rounds and leaves 0.5. On an underrun frac stays at 1 or more and cur and nxt are
        // untouched, so the next block tries the same step again.
        while (v.frac >= 1.0) {
            if (v.endPending) {
                finished = true;
                break;
            }
            float next[2];
            std::int64_t nextFrame = 0;
            Pull r = pullFrame(v, next, nextFrame);
            if (r == Pull::Underrun)
                break;
            v.frac -= 1.0;
            v.cur[0] = v.nxt[0];
            v.cur[1] = v.nxt[1];
            v.curFrame = v.nxtFrame;
            v.nxtFrame = nextFrame;
            if (r == Pull::End) {
                v.nxt[0] = v.nxt[1] = 0;
                v.endPending = true;
            } else {
                v.nxt[0] = next[0];
                v.nxt[1] = next[1];
            }
            advanced += 1.0;
        }
        if (finished || v.frac >= 1.0)
            break;  // the end of the clip, or the decoder has fallen behind
        const float f = static_cast<float>(v.frac);
        out[2 * i] += (v.cur[0] + (v.nxt[0] - v.cur[0]) * f) * gain;
        out[2 * i + 1] += (v.cur[1] + (v.nxt[1] - v.cur[1]) * f) * gain;
        v.frac += step;
    }
    // What was heard of this block, for the position the game reads.
    Snapshot& s = v.snaps[(v.snapHead + 1) % v.snaps.size()];
    s.mixFrame = blockStart;
    s.srcPos = startPos;
    // Whole frames plus the change in frac: 10 steps with frac going from 0.25 to 0.75 give 10.5.
    // Subtracting curFrame values would fail where a loop wraps back to the start.
    s.advanced = advanced + (v.frac - startFrac);
    // Counts the frames really written, fewer than the block after an underrun or an end, so
    // time() spreads the advance over the audible part only.
    s.frames = i;
    s.generation = v.generation;
    v.snapHead = (v.snapHead + 1) % v.snaps.size();
    v.snapCount = std::min(v.snapCount + 1, v.snaps.size());
    if (finished || endsHere)
        finish(v);
}

// Drops everything read ahead from the old position, including the rest of the stream chunk, so
// the next block primes afresh from curFrame. The caller sets curFrame beforehand and holds the
// lock.
void Mixer::jumped(VoiceState& v) {
    ++v.generation;
    v.primed = 0;
    v.frac = 0;
    v.endPending = false;
    v.spanFrames = v.spanIdx = 0;
}

void Mixer::seekStream(VoiceState& v, std::unique_lock<std::mutex>& lock) {
    if (!v.stream)
        return;
    // Decoding the first chunk takes a moment; the mixer skips this voice meanwhile
    // instead of waiting for it.
    v.seeking = true;
    auto stream = v.stream;
    std::int64_t frame = v.curFrame;
    // The stream is told about looping because pullFrame() wraps only memory clips.
    stream->setLoop(v.loop);
    lock.unlock();
    stream->seek(frame);
    lock.lock();
    v.seeking = false;
}

void Mixer::setClip(VoiceState& v, std::shared_ptr<AudioClip> clip) {
    std::unique_lock<std::mutex> lock(mutex_);
    v.playing = v.paused = false;
    v.curFrame = 0;
    v.scheduledEnd = -1;
    jumped(v);
    v.clip = std::move(clip);
    v.pcm = nullptr;
    v.stream.reset();
    if (!v.clip)
        return;
    if (v.clip->isStreamed()) {
        auto stream = std::make_shared<StreamBuffer>(static_cast<const StreamedClip&>(*v.clip));
        // Without a usable stream the voice keeps its clip but has no source, so once played it
        // finishes at its first block.
        if (stream->ok())
            v.stream = std::move(stream);
    } else {
        // A plain pointer into the clip that v.clip keeps alive, so the two must change together
        // under the lock.
        v.pcm = static_cast<const PcmClip*>(v.clip.get());
    }
}

void Mixer::play(VoiceState& v) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!v.clip || (v.playing && !v.paused))
        return;
    // Resuming keeps the cursor, the primed frames and the stream chunk, so the sound goes on
    // where it was held.
    if (v.paused) {
        v.paused = false;
        ++v.generation;  // the heard position restarts from where it was held
        return;
    }
    v.playing = true;
    jumped(v);
    seekStream(v, lock);
}

void Mixer::pause(VoiceState& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (v.playing)
        v.paused = true;
}

void Mixer::stop(VoiceState& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    finish(v);
}

void Mixer::setTime(VoiceState& v, double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!v.clip)
        return;
    double rate = v.clip->sampleRate();
    std::int64_t frame = static_cast<std::int64_t>(std::llround(std::max(0.0, seconds) * rate));
    // A length of zero or less skips the limit. Otherwise 1.5 s at 44100 Hz is frame 66150, or the
    // clip's end if that comes sooner.
    if (v.clip->lengthFrames() > 0)
        frame = std::min(frame, v.clip->lengthFrames());
    v.curFrame = frame;
    jumped(v);
    seekStream(v, lock);
}

double Mixer::heardFrameAtLocked(double now) const {
    double head = clock_.ready() ? clock_.mixFrameAt(now) : static_cast<double>(mixed_.load());
    // Latency puts the heard frame behind the mix head: 0.02 s at 48000 Hz is 960 frames.
    return head - latency_ * rate_;
}

double Mixer::time(VoiceState& v) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!v.clip || v.clip->sampleRate() <= 0)
        return 0.0;
    const double clipRate = v.clip->sampleRate();
    // The mixing cursor is the answer for a stopped or paused voice, and the starting value for a
    // playing one that has no snapshot since its last jump.
    double pos = static_cast<double>(v.curFrame) + v.frac;
    if (v.playing && !v.paused) {
        const double h = heardFrameAtLocked(now_());
        const Snapshot* found = nullptr;
        const Snapshot* oldest = nullptr;
        // Walks from the newest snapshot back and stops at the first from before a jump. The one
        // found is the latest block that began at or before the heard frame.
        for (std::size_t k = 0; k < v.snapCount; ++k) {
            const Snapshot& s = v.snaps[(v.snapHead + v.snaps.size() - k) % v.snaps.size()];
            if (s.generation != v.generation)
                break;
            oldest = &s;
            if (!found && static_cast<double>(s.mixFrame) <= h)
                found = &s;
        }
        if (found) {
            double into = h - static_cast<double>(found->mixFrame);
            // At least 1, so a block that wrote nothing does not cause a division by zero.
            double frames = static_cast<double>(std::max<std::size_t>(1, found->frames));
            if (into <= frames) {
                // With srcPos 2000, advanced 256 and 512 frames, being 256 frames into the block
                // gives 2128.
                pos = found->srcPos + found->advanced * (into / frames);
            } else {
                double step = std::max(0.0f, v.pitch) * clipRate / rate_;
                // Past the end of that block the position runs on at the current pitch: 100 device
                // frames beyond it at step 0.5 add 50 clip frames.
                pos = found->srcPos + found->advanced + (into - frames) * step;
            }
        } else if (oldest) {
            pos = oldest->srcPos;  // nothing of the new position has reached the speakers yet
        }
        const double len = static_cast<double>(v.clip->lengthFrames());
        if (len > 0)
            pos = v.loop ? std::fmod(pos, len) : std::min(pos, len);
        // Never backwards while playing, except where a loop wraps round.
        if (v.lastReportedGen == v.generation && pos < v.lastReported &&
            !(v.loop && v.lastReported - pos > len / 2))
            pos = v.lastReported;
        v.lastReported = pos;
        v.lastReportedGen = v.generation;
    }
    return pos / clipRate;
}

}  // namespace engine
