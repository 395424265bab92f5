#pragma once

#include <vector>

#include "game/chart/Score.h"

namespace songgen {

constexpr int kSampleRate = 44100;

// Interleaved stereo float samples.
struct Stereo {
    int rate = kSampleRate;
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

// Renders every note of the score with the game's own instruments, mixes the
// buses (drums, bass, harmony with kick ducking, lead with echo, shared reverb)
// and masters to a peak of -1 dBFS. Sample 0 is time 0 of the score.
Stereo render(const Score& score);

}  // namespace songgen
