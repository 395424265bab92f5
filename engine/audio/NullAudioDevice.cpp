/*
 * Mixes audio into memory at the pace of advance() calls. open() settles the format and sizes the
 * block buffer, start() attaches the mixer and sets clock and block count back to zero, and
 * advance() then mixes the blocks that have come due.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>

#include "engine/audio/Mixer.h"

namespace engine {

bool NullAudioDevice::open(const DeviceFormat& wanted, DeviceFormat& got) {
    format_ = wanted;
    // Lower limits keep the rate and block size above zero, as both are used as divisors or loop
    // steps later.
    format_.sampleRate = std::max(8000, wanted.sampleRate);
    format_.bufferFrames = std::max(16, wanted.bufferFrames);
    // Like a double-buffered card: a block is heard once the one before it has played.
    format_.latency = static_cast<double>(format_.bufferFrames) / format_.sampleRate;
    got = format_;
    buffer_.assign(static_cast<std::size_t>(format_.bufferFrames) * 2, 0.0f);
    return true;
}

void NullAudioDevice::start(Mixer* mixer) {
    mixer_ = mixer;
    block_ = 0;
    time_ = 0;
}

void NullAudioDevice::setCallbackJitter(double seconds, std::uint32_t seed) {
    jitter_ = std::max(0.0, seconds);
    seed_ = seed ? seed : 1;
}

double NullAudioDevice::callbackTime(std::int64_t block) const {
    double nominal = static_cast<double>(block) * format_.bufferFrames / format_.sampleRate;
    if (jitter_ <= 0)
        return nominal;
    // A hash of the block number keeps the jitter reproducible whatever the frame pacing.
    std::uint64_t x = static_cast<std::uint64_t>(block) * 0x9E3779B97F4A7C15ull + seed_;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    double u = static_cast<double>(x % 1000001ull) / 1000000.0;  // 0..1
    // Maps 0..1 onto plus or minus the jitter: u 0.25 with 4 ms of jitter makes the callback 2 ms
    // early.
    return nominal + (2.0 * u - 1.0) * jitter_;
}

double NullAudioDevice::heardFrameAt(double t) const {
    return (t - format_.latency) * format_.sampleRate;
}

void NullAudioDevice::advance(double seconds) {
    time_ += std::max(0.0, seconds);
    if (!mixer_)
        return;
    // One long step can mix several blocks: with 480 frames at 48000 Hz and no jitter, a first
    // advance(0.025) mixes those due at 0, 0.01 and 0.02.
    while (callbackTime(block_) <= time_) {
        mixer_->mix(buffer_.data(), static_cast<std::size_t>(format_.bufferFrames), callbackTime(block_));
        if (capture_)
            captured_.insert(captured_.end(), buffer_.begin(), buffer_.end());
        ++block_;
    }
}

}  // namespace engine
