#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"

namespace audiotest {

inline std::filesystem::path generated() {
    return ARCROLL_GENERATED_DIR;
}

// A null device running for the length of one test.
struct NullAudio {
    engine::NullAudioDevice* device = nullptr;
    explicit NullAudio(int bufferFrames = 512, bool capture = true) {
        auto d = std::make_unique<engine::NullAudioDevice>();
        device = d.get();
        device->setCapture(capture);
        engine::DeviceFormat want;
        want.bufferFrames = bufferFrames;
        engine::AudioSystem::init(std::move(d), want);
    }
    ~NullAudio() { engine::AudioSystem::shutdown(); }
    int rate() const { return device->format().sampleRate; }
};

// A stereo ramp clip whose sample value tells which frame it is (frame / 1e6).
inline std::shared_ptr<engine::AudioClip> rampClip(int rate, std::int64_t frames) {
    std::vector<float> s(static_cast<std::size_t>(frames) * 2);
    for (std::int64_t f = 0; f < frames; ++f)
        s[2 * f] = s[2 * f + 1] = static_cast<float>(f) * 1e-6f + 1e-6f;
    return engine::AudioClip::fromSamples("ramp", rate, std::move(s));
}

// Frequency of a stereo signal's left channel by counting rising zero crossings.
inline double measureFrequency(const std::vector<float>& stereo, int rate, std::size_t skipFrames = 2000) {
    std::size_t frames = stereo.size() / 2;
    std::size_t first = 0, last = 0;
    int crossings = 0;
    for (std::size_t f = skipFrames + 1; f + skipFrames < frames; ++f) {
        if (stereo[2 * (f - 1)] < 0 && stereo[2 * f] >= 0) {
            if (crossings == 0)
                first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

}  // namespace audiotest
